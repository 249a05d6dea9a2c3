// Platform services: the one interface through which the program reaches the
// window system (window class and window, messages, key and button state by
// virtual-key code, cursor, millisecond clock, OpenGL context, buffer swap,
// GL entry points, caption). The viewer runs on the SDL2 implementation;
// tests run on the scripted one. Nothing outside this folder includes SDL.
#pragma once

#include <cstdint>

// An opaque handle to a window, drawing surface, rendering context or module.
// Null means "none".
using PlatformHandle = void*;

// Messages the program exchanges with its window procedure. The numbers are
// the classic window-message codes, so logs and tests read like the real thing.
enum : uint32_t {
    WM_NULL = 0x0000,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_SYSCOMMAND = 0x0112,
    WM_MOUSEWHEEL = 0x020A,
    // Window-system notifications the program does not handle itself (shown,
    // exposed, focus changes): they go to the default handler.
    WM_PLATFORM_OTHER = 0x0400,
};

// System commands carried in wParam of WM_SYSCOMMAND.
enum : uintptr_t {
    SC_MINIMIZE = 0xF020,
    SC_MOVE = 0xF010,
    SC_SCREENSAVE = 0xF140,
    SC_MONITORPOWER = 0xF170,
};

// Virtual-key codes that the program names.
enum : int {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_MBUTTON = 0x04,
    VK_XBUTTON1 = 0x05,
    VK_XBUTTON2 = 0x06,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SELECT = 0x29,
    VK_PRINT = 0x2A,
    VK_EXECUTE = 0x2B,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F9 = 0x78,
    VK_F12 = 0x7B,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA,       // semicolon
    VK_OEM_PLUS = 0xBB,    // equals
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,       // slash
    VK_OEM_3 = 0xC0,       // apostrophe on a UK keyboard
    VK_OEM_4 = 0xDB,       // left bracket
    VK_OEM_5 = 0xDC,       // backslash
    VK_OEM_6 = 0xDD,       // right bracket
    VK_OEM_7 = 0xDE,       // hash on a UK keyboard
    VK_OEM_8 = 0xDF,       // back quote on a UK keyboard
};

struct PlatformMessage {
    PlatformHandle window = nullptr;
    uint32_t message = WM_NULL;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

struct PlatformPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct PlatformRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Pixel format request, one for all creations.
enum : uint32_t {
    PFD_DRAW_TO_WINDOW = 0x04,
    PFD_SUPPORT_OPENGL = 0x20,
    PFD_DOUBLEBUFFER = 0x01,
};
enum : uint8_t { PFD_TYPE_RGBA = 0, PFD_MAIN_PLANE = 0 };

struct PixelFormatDescriptor {
    uint16_t size = 40;
    uint16_t version = 1;
    uint32_t flags = 0;
    uint8_t pixelType = PFD_TYPE_RGBA;
    uint8_t colorBits = 0;
    uint8_t depthBits = 0;
    uint8_t stencilBits = 0;
    uint8_t auxBuffers = 0;
    uint8_t layerType = PFD_MAIN_PLANE;
};

using WindowProcedure = intptr_t (*)(PlatformHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

class Platform {
public:
    virtual ~Platform() = default;

    // Module and window class.
    virtual PlatformHandle getModuleHandle() = 0;
    virtual int registerClass(const char* className, WindowProcedure procedure, PlatformHandle instance) = 0;
    virtual int unregisterClass(const char* className, PlatformHandle instance) = 0;  // 0 = failure

    // Display mode: 0 = accepted, nonzero = refused. restore goes back to the desktop.
    virtual int changeDisplayMode(int width, int height, int bits) = 0;
    virtual void restoreDisplayMode() = 0;

    // Window. adjustWindowRect grows the client rectangle by the frame of a
    // window of the program's style; createWindow returns null on failure.
    virtual void adjustWindowRect(PlatformRect& rect) = 0;
    virtual PlatformHandle createWindow(const char* className, const char* title, int x, int y, int width,
                                        int height, PlatformHandle instance) = 0;
    virtual int destroyWindow(PlatformHandle window) = 0;  // 0 = failure
    virtual void showWindow(PlatformHandle window) = 0;
    virtual void setForegroundWindow(PlatformHandle window) = 0;
    virtual void setFocus(PlatformHandle window) = 0;
    virtual int setWindowText(PlatformHandle window, const char* text) = 0;
    virtual int showCursor(bool show) = 0;  // returns the new display count

    // Drawing surface and OpenGL context.
    virtual PlatformHandle getDC(PlatformHandle window) = 0;                    // null = failure
    virtual int releaseDC(PlatformHandle window, PlatformHandle dc) = 0;         // 0 = failure
    virtual int choosePixelFormat(PlatformHandle dc, const PixelFormatDescriptor& pfd) = 0;  // 0 = failure
    virtual int setPixelFormat(PlatformHandle dc, int format, const PixelFormatDescriptor& pfd) = 0;  // 0 = failure
    virtual PlatformHandle createContext(PlatformHandle dc) = 0;                  // null = failure
    virtual int makeCurrent(PlatformHandle dc, PlatformHandle rc) = 0;            // 0 = failure
    virtual int deleteContext(PlatformHandle rc) = 0;                             // 0 = failure
    virtual void* getProcAddress(const char* name) = 0;
    virtual int swapBuffers(PlatformHandle dc) = 0;
    // True while an OpenGL context is current on the calling thread, whatever
    // the window system made it (GLX, EGL, ...).
    virtual bool glContextCurrent() = 0;

    // Messages. peekMessage takes at most one message for any window and
    // removes it; nonzero means one was taken.
    virtual int peekMessage(PlatformMessage& message) = 0;
    virtual void translateMessage(const PlatformMessage& message) = 0;
    virtual intptr_t dispatchMessage(const PlatformMessage& message) = 0;
    virtual void postQuitMessage(int exitCode) = 0;
    virtual intptr_t defWindowProc(PlatformHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;

    // Input. getAsyncKeyState sets the top bit (0x8000) while the key or
    // button of that virtual-key code is down.
    virtual int16_t getAsyncKeyState(int virtualKey) = 0;
    virtual int getCursorPos(PlatformPoint& point) = 0;
    virtual int screenToClient(PlatformHandle window, PlatformPoint& point) = 0;
    virtual int clientToScreen(PlatformHandle window, PlatformPoint& point) = 0;
    virtual int setCursorPos(int x, int y) = 0;

    // Unsigned 32-bit millisecond clock that wraps.
    virtual uint32_t timeGetTime() = 0;
};

// The platform the program talks to. Set once at start (or by a test).
Platform& platform();
void setPlatform(Platform* services);

// True when a platform is set and it reports a current OpenGL context; with
// none set (tools, loader tests) there is no context.
bool glContextIsCurrent();
