// SDL2 implementation of the platform services.
#include "platform/sdl_platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char moduleToken;

void reportSdlError(const char* what)
{
    std::fprintf(stderr, "quolen: %s: %s\n", what, SDL_GetError());
}

// Scancodes for virtual-key codes. A code may stand for two keys (Ctrl on
// either side); codes without a key here are never down.
struct KeyBinding {
    SDL_Scancode first = SDL_SCANCODE_UNKNOWN;
    SDL_Scancode second = SDL_SCANCODE_UNKNOWN;
};

struct KeyTable {
    KeyBinding bindings[256];

    KeyTable()
    {
        for (int i = 0; i < 26; ++i) {
            bindings['A' + i].first = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
        }
        bindings[static_cast<int>('0')].first = SDL_SCANCODE_0;
        bindings[VK_NUMPAD0].first = SDL_SCANCODE_KP_0;
        for (int i = 1; i <= 9; ++i) {
            bindings['0' + i].first = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i - 1);
            bindings[VK_NUMPAD0 + i].first = static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i - 1);
        }
        for (int i = 0; i < 12; ++i) {
            bindings[VK_F1 + i].first = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i);
            bindings[VK_F1 + 12 + i].first = static_cast<SDL_Scancode>(SDL_SCANCODE_F13 + i);
        }
        bind(VK_BACK, SDL_SCANCODE_BACKSPACE);
        bind(VK_TAB, SDL_SCANCODE_TAB);
        bind(VK_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER);
        bind(VK_SHIFT, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
        bind(VK_CONTROL, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
        bind(VK_MENU, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
        bind(VK_PAUSE, SDL_SCANCODE_PAUSE);
        bind(VK_CAPITAL, SDL_SCANCODE_CAPSLOCK);
        bind(VK_ESCAPE, SDL_SCANCODE_ESCAPE);
        bind(VK_SPACE, SDL_SCANCODE_SPACE);
        bind(VK_PRIOR, SDL_SCANCODE_PAGEUP);
        bind(VK_NEXT, SDL_SCANCODE_PAGEDOWN);
        bind(VK_END, SDL_SCANCODE_END);
        bind(VK_HOME, SDL_SCANCODE_HOME);
        bind(VK_LEFT, SDL_SCANCODE_LEFT);
        bind(VK_UP, SDL_SCANCODE_UP);
        bind(VK_RIGHT, SDL_SCANCODE_RIGHT);
        bind(VK_DOWN, SDL_SCANCODE_DOWN);
        bind(VK_SELECT, SDL_SCANCODE_SELECT);
        bind(VK_EXECUTE, SDL_SCANCODE_EXECUTE);
        bind(VK_SNAPSHOT, SDL_SCANCODE_PRINTSCREEN);
        bind(VK_INSERT, SDL_SCANCODE_INSERT);
        bind(VK_DELETE, SDL_SCANCODE_DELETE);
        bind(VK_HELP, SDL_SCANCODE_HELP);
        bind(VK_LWIN, SDL_SCANCODE_LGUI);
        bind(VK_RWIN, SDL_SCANCODE_RGUI);
        bind(VK_APPS, SDL_SCANCODE_APPLICATION);
        bind(VK_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY);
        bind(VK_ADD, SDL_SCANCODE_KP_PLUS);
        bind(VK_SEPARATOR, SDL_SCANCODE_KP_COMMA);
        bind(VK_SUBTRACT, SDL_SCANCODE_KP_MINUS);
        bind(VK_DECIMAL, SDL_SCANCODE_KP_PERIOD);
        bind(VK_DIVIDE, SDL_SCANCODE_KP_DIVIDE);
        bind(VK_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR);
        bind(VK_SCROLL, SDL_SCANCODE_SCROLLLOCK);
        bind(VK_LSHIFT, SDL_SCANCODE_LSHIFT);
        bind(VK_RSHIFT, SDL_SCANCODE_RSHIFT);
        bind(VK_LCONTROL, SDL_SCANCODE_LCTRL);
        bind(VK_RCONTROL, SDL_SCANCODE_RCTRL);
        bind(VK_LMENU, SDL_SCANCODE_LALT);
        bind(VK_RMENU, SDL_SCANCODE_RALT);
        // Sign keys by their place on a United Kingdom keyboard.
        bind(VK_OEM_1, SDL_SCANCODE_SEMICOLON);
        bind(VK_OEM_PLUS, SDL_SCANCODE_EQUALS);
        bind(VK_OEM_COMMA, SDL_SCANCODE_COMMA);
        bind(VK_OEM_MINUS, SDL_SCANCODE_MINUS);
        bind(VK_OEM_PERIOD, SDL_SCANCODE_PERIOD);
        bind(VK_OEM_2, SDL_SCANCODE_SLASH);
        bind(VK_OEM_3, SDL_SCANCODE_APOSTROPHE);
        bind(VK_OEM_4, SDL_SCANCODE_LEFTBRACKET);
        bind(VK_OEM_5, SDL_SCANCODE_NONUSBACKSLASH);
        bind(VK_OEM_6, SDL_SCANCODE_RIGHTBRACKET);
        bind(VK_OEM_7, SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH);
        bind(VK_OEM_8, SDL_SCANCODE_GRAVE);
    }

    void bind(int code, SDL_Scancode first, SDL_Scancode second = SDL_SCANCODE_UNKNOWN)
    {
        bindings[code] = {first, second};
    }
};

const KeyTable keyTable;

uint32_t mouseMaskFor(int virtualKey)
{
    switch (virtualKey) {
    case VK_LBUTTON:
        return SDL_BUTTON_LMASK;
    case VK_RBUTTON:
        return SDL_BUTTON_RMASK;
    case VK_MBUTTON:
        return SDL_BUTTON_MMASK;
    case VK_XBUTTON1:
        return SDL_BUTTON_X1MASK;
    case VK_XBUTTON2:
        return SDL_BUTTON_X2MASK;
    default:
        return 0;
    }
}

int virtualKeyForButton(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return VK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return VK_MBUTTON;
    case SDL_BUTTON_X1:
        return VK_XBUTTON1;
    case SDL_BUTTON_X2:
        return VK_XBUTTON2;
    default:
        return 0;
    }
}

// Event types the program never takes as messages: key, button and mouse
// state are polled, so these would only fill the queue that the loop drains
// one message per pass. SDL keeps its keyboard and mouse state current all
// the same while it pumps events. Key and button presses are not among them:
// the event filter notes each one and drops it before it is queued.
constexpr uint32_t kIgnoredEvents[] = {
    SDL_KEYUP, SDL_TEXTEDITING, SDL_TEXTINPUT, SDL_KEYMAPCHANGED, SDL_MOUSEMOTION,
    SDL_MOUSEBUTTONUP, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION,
    SDL_QUIT,  // the window's own close event is the close request
};

}  // namespace

bool displayAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

SdlPlatform::SdlPlatform() : SdlPlatform(SdlPlatformSettings{}) {}

SdlPlatform::SdlPlatform(const SdlPlatformSettings& chosen) : settings(chosen)
{
    // Ctrl-C in the console ends the program at once, as for any console program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (settings.offscreenWithoutDisplay && !displayAvailable() && (driver == nullptr || driver[0] == '\0')) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
}

SdlPlatform::~SdlPlatform()
{
    if (videoReady) {
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// A key or button that goes down and up again between two samples would
// never show in the key state: the press is noted here, when SDL pumps the
// window system's events, and getAsyncKeyState reports it once. Auto-repeat
// presses of a held key are not new presses.
int SdlPlatform::notePress(void* self, SDL_Event* event)
{
    auto* services = static_cast<SdlPlatform*>(self);
    if (event->type == SDL_KEYDOWN) {
        const SDL_Scancode scancode = event->key.keysym.scancode;
        if (event->key.repeat == 0 && scancode != SDL_SCANCODE_UNKNOWN) {
            for (int code = 0; code < 256; ++code) {
                const KeyBinding& binding = keyTable.bindings[code];
                if (binding.first == scancode || binding.second == scancode) {
                    services->pressedSinceRead[code] = true;
                }
            }
        }
        return 0;
    }
    if (event->type == SDL_MOUSEBUTTONDOWN) {
        if (const int code = virtualKeyForButton(event->button.button); code != 0) {
            services->pressedSinceRead[code] = true;
        }
        return 0;
    }
    return 1;
}

PlatformHandle SdlPlatform::getModuleHandle()
{
    return &moduleToken;
}

int SdlPlatform::registerClass(const char* name, WindowProcedure classProcedure, PlatformHandle)
{
    if (!className.empty()) {
        return 0;  // registered already
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reportSdlError("cannot start the video subsystem");
        return 0;
    }
    // With no display SDL falls back to a driver without windows; the viewer
    // would then run where nobody sees it and never end. Only the picture
    // modes, or a user who names the driver, draw that way.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    const char* current = SDL_GetCurrentVideoDriver();
    const bool windowless = current != nullptr && (std::strcmp(current, "offscreen") == 0 ||
                                                   std::strcmp(current, "dummy") == 0);
    if (windowless && !settings.offscreenWithoutDisplay && (requested == nullptr || requested[0] == '\0')) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (!displayAvailable()) {
            std::fprintf(stderr, "quolen: cannot start the video subsystem: no display (DISPLAY is not set)\n");
            return 0;
        }
        // A display is named but its driver did not start (a server still
        // busy accepting clients): ask for that driver again, a few times.
        const char* x11 = std::getenv("DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 != nullptr && x11[0] != '\0' ? "x11" : "wayland");
        bool started = false;
        for (int attempt = 0; attempt < 20 && !started; ++attempt) {
            started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (!started) {
                SDL_Delay(250);
            }
        }
        if (!started) {
            reportSdlError("cannot start the video subsystem");
            return 0;
        }
    }
    videoReady = true;
    for (uint32_t type : kIgnoredEvents) {
        SDL_EventState(type, SDL_IGNORE);
    }
    SDL_EventState(SDL_KEYDOWN, SDL_ENABLE);
    SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_ENABLE);
    for (bool& pressed : pressedSinceRead) {
        pressed = false;
    }
    SDL_SetEventFilter(notePress, this);
    className = name;
    procedure = classProcedure;
    return 1;
}

int SdlPlatform::unregisterClass(const char* name, PlatformHandle)
{
    if (className.empty() || className != name || surface.window != nullptr) {
        return 0;
    }
    className.clear();
    procedure = nullptr;
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoReady = false;
    cursorCount = 0;
    return 1;
}

int SdlPlatform::changeDisplayMode(int width, int height, int bits)
{
    if (!videoReady) {
        return 1;
    }
    const int modes = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < modes; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height &&
            static_cast<int>(SDL_BITSPERPIXEL(mode.format)) >= bits) {
            fullscreenPending = true;
            fullscreenWidth = width;
            fullscreenHeight = height;
            return 0;
        }
    }
    return 1;
}

void SdlPlatform::restoreDisplayMode()
{
    if (fullscreenWindow != nullptr) {
        SDL_SetWindowFullscreen(fullscreenWindow, 0);
        fullscreenWindow = nullptr;
    }
    fullscreenPending = false;
}

void SdlPlatform::adjustWindowRect(PlatformRect&)
{
    // SDL sizes a window by its drawable area; the window manager adds the frame.
}

PlatformHandle SdlPlatform::createWindow(const char* name, const char* title, int x, int y, int width, int height,
                                         PlatformHandle)
{
    if (!videoReady || className != name || surface.window != nullptr) {
        return nullptr;
    }
    // On X11 the visual is chosen when the window is made, so the buffer
    // attributes go here: double buffering, a 16-bit depth buffer, at least
    // 16 colour bits, and the default (compatibility) context that keeps the
    // fixed-function pipeline.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    if (settings.hidden) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    } else {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullscreenPending) {
        flags |= SDL_WINDOW_FULLSCREEN;
        width = fullscreenWidth;
        height = fullscreenHeight;
    }
    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (window == nullptr) {
        // No visual fits the OpenGL request (a display without GLX, or
        // without a matching configuration). A plain window is made instead,
        // so that the failure shows where the program expects it: no pixel
        // format can be chosen for that window.
        reportSdlError("cannot create an OpenGL window");
        window = SDL_CreateWindow(title, x, y, width, height, flags & ~SDL_WINDOW_OPENGL);
    }
    if (window == nullptr) {
        reportSdlError("cannot create the window");
        return nullptr;
    }
    if (fullscreenPending) {
        fullscreenWindow = window;
    }
    surface = Surface{};
    return window;
}

int SdlPlatform::destroyWindow(PlatformHandle window)
{
    if (window == nullptr || SDL_GetWindowID(static_cast<SDL_Window*>(window)) == 0) {
        return 0;
    }
    if (fullscreenWindow == window) {
        fullscreenWindow = nullptr;
    }
    if (surface.window == window) {
        surface = Surface{};
    }
    SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    return 1;
}

void SdlPlatform::showWindow(PlatformHandle window)
{
    if (window != nullptr && !settings.hidden) {
        SDL_ShowWindow(static_cast<SDL_Window*>(window));
    }
}

void SdlPlatform::setForegroundWindow(PlatformHandle window)
{
    if (window != nullptr && !settings.hidden) {
        SDL_RaiseWindow(static_cast<SDL_Window*>(window));
    }
}

void SdlPlatform::setFocus(PlatformHandle window)
{
    if (window != nullptr && !settings.hidden) {
        SDL_SetWindowInputFocus(static_cast<SDL_Window*>(window));
    }
}

int SdlPlatform::setWindowText(PlatformHandle window, const char* text)
{
    if (window == nullptr) {
        return 0;
    }
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window), text);
    return 1;
}

int SdlPlatform::showCursor(bool show)
{
    cursorCount += show ? 1 : -1;
    if (videoReady) {
        SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return cursorCount;
}

PlatformHandle SdlPlatform::getDC(PlatformHandle window)
{
    if (window == nullptr || SDL_GetWindowID(static_cast<SDL_Window*>(window)) == 0) {
        return nullptr;
    }
    if (surface.window != nullptr && surface.window != window) {
        return nullptr;
    }
    surface.window = static_cast<SDL_Window*>(window);
    return &surface;
}

int SdlPlatform::releaseDC(PlatformHandle window, PlatformHandle dc)
{
    if (dc != &surface || surface.window == nullptr || surface.window != window) {
        return 0;
    }
    // The pixel format belongs to the window and stays with it.
    return 1;
}

int SdlPlatform::choosePixelFormat(PlatformHandle dc, const PixelFormatDescriptor& pfd)
{
    if (dc != &surface || surface.window == nullptr) {
        return 0;
    }
    const uint32_t needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if ((pfd.flags & needed) != needed || pfd.pixelType != PFD_TYPE_RGBA) {
        return 0;
    }
    // A plain window, made when no OpenGL visual fitted, has no format to offer.
    if ((SDL_GetWindowFlags(surface.window) & SDL_WINDOW_OPENGL) == 0) {
        return 0;
    }
    // One format: the window's own, chosen when it was made.
    return 1;
}

int SdlPlatform::setPixelFormat(PlatformHandle dc, int format, const PixelFormatDescriptor&)
{
    if (dc != &surface || surface.window == nullptr || format != 1) {
        return 0;
    }
    // A window's pixel format is set once.
    if (surface.pixelFormat != 0 && surface.pixelFormat != format) {
        return 0;
    }
    surface.pixelFormat = format;
    return 1;
}

PlatformHandle SdlPlatform::createContext(PlatformHandle dc)
{
    if (dc != &surface || surface.window == nullptr || surface.pixelFormat == 0) {
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(surface.window);
    if (context == nullptr) {
        reportSdlError("cannot create the OpenGL context");
    }
    return context;
}

int SdlPlatform::makeCurrent(PlatformHandle dc, PlatformHandle rc)
{
    if (rc == nullptr) {
        return SDL_GL_MakeCurrent(surface.window, nullptr) == 0 ? 1 : 0;
    }
    if (dc != &surface || surface.window == nullptr) {
        return 0;
    }
    if (SDL_GL_MakeCurrent(surface.window, static_cast<SDL_GLContext>(rc)) != 0) {
        reportSdlError("cannot make the OpenGL context current");
        return 0;
    }
    if (settings.noVsync) {
        SDL_GL_SetSwapInterval(0);
    }
    return 1;
}

int SdlPlatform::deleteContext(PlatformHandle rc)
{
    if (rc == nullptr) {
        return 0;
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(rc));
    return 1;
}

void* SdlPlatform::getProcAddress(const char* name)
{
    return videoReady ? SDL_GL_GetProcAddress(name) : nullptr;
}

int SdlPlatform::swapBuffers(PlatformHandle dc)
{
    if (dc != &surface || surface.window == nullptr) {
        return 0;
    }
    if (!settings.hidden) {
        SDL_GL_SwapWindow(surface.window);
    }
    return 1;
}

bool SdlPlatform::glContextCurrent()
{
    return videoReady && SDL_GL_GetCurrentContext() != nullptr;
}

int SdlPlatform::peekMessage(PlatformMessage& message)
{
    SDL_Event event;
    while (videoReady && SDL_PollEvent(&event) != 0) {
        message = PlatformMessage{};
        switch (event.type) {
        case SDL_WINDOWEVENT:
            message.window = SDL_GetWindowFromID(event.window.windowID);
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                message.message = WM_CLOSE;
            } else {
                message.message = WM_PLATFORM_OTHER;
                message.wParam = event.window.event;
            }
            return 1;
        case SDL_MOUSEWHEEL: {
            const int sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            // A turn with no vertical part is sideways scrolling (tilting the
            // wheel, a touchpad swipe): its own message, not a backward turn.
            const bool sideways = event.wheel.y == 0;
            const int delta = sign * (sideways ? event.wheel.x : event.wheel.y);
            // One notch is 120 units; the delta rides in the high 16 bits.
            const auto units = static_cast<uint16_t>(static_cast<int16_t>(delta * 120));
            message.window = SDL_GetWindowFromID(event.wheel.windowID);
            message.message = sideways ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
            message.wParam = static_cast<uintptr_t>(units) << 16;
            return 1;
        }
        default:
            // Anything else the window system reports (display, clipboard,
            // render events) goes to the default handler.
            message.message = WM_PLATFORM_OTHER;
            message.wParam = event.type;
            return 1;
        }
    }
    if (quitPosted) {
        quitPosted = false;
        message = PlatformMessage{};
        message.message = WM_QUIT;
        return 1;
    }
    return 0;
}

void SdlPlatform::translateMessage(const PlatformMessage&)
{
    // Characters are never read: there is nothing to translate.
}

intptr_t SdlPlatform::dispatchMessage(const PlatformMessage& message)
{
    if (message.window == nullptr || procedure == nullptr) {
        return 0;
    }
    return procedure(message.window, message.message, message.wParam, message.lParam);
}

void SdlPlatform::postQuitMessage(int)
{
    quitPosted = true;
}

intptr_t SdlPlatform::defWindowProc(PlatformHandle, uint32_t, uintptr_t, intptr_t)
{
    return 0;
}

int16_t SdlPlatform::getAsyncKeyState(int virtualKey)
{
    if (!videoReady || virtualKey < 0 || virtualKey > 255) {
        return 0;
    }
    bool down = pressedSinceRead[virtualKey];
    pressedSinceRead[virtualKey] = false;
    if (const uint32_t mask = mouseMaskFor(virtualKey); mask != 0) {
        down = down || (SDL_GetGlobalMouseState(nullptr, nullptr) & mask) != 0;
    } else {
        const Uint8* state = SDL_GetKeyboardState(nullptr);
        const KeyBinding& binding = keyTable.bindings[virtualKey];
        down = down || (binding.first != SDL_SCANCODE_UNKNOWN && state[binding.first] != 0) ||
               (binding.second != SDL_SCANCODE_UNKNOWN && state[binding.second] != 0);
    }
    return down ? static_cast<int16_t>(0x8000) : 0;
}

int SdlPlatform::getCursorPos(PlatformPoint& point)
{
    if (!videoReady) {
        return 0;
    }
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    point = {x, y};
    return 1;
}

int SdlPlatform::screenToClient(PlatformHandle window, PlatformPoint& point)
{
    if (window == nullptr) {
        return 0;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(window), &x, &y);
    point.x -= x;
    point.y -= y;
    return 1;
}

int SdlPlatform::clientToScreen(PlatformHandle window, PlatformPoint& point)
{
    if (window == nullptr) {
        return 0;
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(window), &x, &y);
    point.x += x;
    point.y += y;
    return 1;
}

int SdlPlatform::setCursorPos(int x, int y)
{
    if (!videoReady) {
        return 0;
    }
    return SDL_WarpMouseGlobal(x, y) == 0 ? 1 : 0;
}

uint32_t SdlPlatform::timeGetTime()
{
    return SDL_GetTicks();
}
