// Window and rendering context.
#include "video/window.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "base/log.h"
#include "textures/texture_registry.h"
#include "video/gl_caps.h"

VideoSettings videoSettings;

// killGLWindow tests each handle for null and sets it back to null once released, so it can tear
// down a window that was only partly built.
PlatformHandle hInstance = nullptr;
PlatformHandle hWnd = nullptr;
PlatformHandle hDC = nullptr;
PlatformHandle hRC = nullptr;

int32_t wheelState = 0;

namespace {
// The same name registers the class in createGLWindow and unregisters it in killGLWindow.
constexpr const char* kClassName = "OpenGL";
// The 32-bit float 0.1 widened to double, as the near plane.
constexpr double kNearPlane = static_cast<double>(0.1f);
constexpr double kFieldOfView = 45.0;
}

void resetVideoState()
{
    videoSettings = VideoSettings{};
    hInstance = nullptr;
    hWnd = nullptr;
    hDC = nullptr;
    hRC = nullptr;
    wheelState = 0;
}

// colorBits is narrowed to eight bits, so 16 or 32 pass unchanged. The depth buffer is always 16
// bits, with no stencil.
PixelFormatDescriptor videoPixelFormat()
{
    PixelFormatDescriptor pfd;
    pfd.size = 40;
    pfd.version = 1;
    pfd.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.pixelType = PFD_TYPE_RGBA;
    pfd.colorBits = static_cast<uint8_t>(videoSettings.colorBits);
    pfd.depthBits = 16;
    pfd.stencilBits = 0;
    pfd.auxBuffers = 0;
    pfd.layerType = PFD_MAIN_PLANE;
    return pfd;
}

// Undoes creation in reverse order: context, device context, window, then class. The first failing
// step logs, returns 0 and skips the rest. hRC keeps its handle on failure, while hDC and hWnd are
// cleared either way. The display mode and cursor are restored on every call.
int killGLWindow()
{
    Platform& services = platform();
    if (videoSettings.fullscreen != 0) {
        services.restoreDisplayMode();
    }
    services.showCursor(true);

    if (hRC != nullptr) {
        // The context is made not current before it is deleted.
        if (services.makeCurrent(nullptr, nullptr) == 0) {
            logPrint("^1Release Of DC And RC Failed");
            return 0;
        }
        if (services.deleteContext(hRC) == 0) {
            logPrint("^1Release Rendering Context Failed");
            return 0;
        }
        hRC = nullptr;
    }
    if (hDC != nullptr) {
        if (services.releaseDC(hWnd, hDC) == 0) {
            logPrint("^1Release Device Context Failed");
            hDC = nullptr;
            return 0;
        }
        // A released device context is gone: keeping the handle would make
        // the next teardown release it a second time.
        hDC = nullptr;
    }
    if (hWnd != nullptr) {
        if (services.destroyWindow(hWnd) == 0) {
            logPrint("^1Could Not Release hWnd");
            hWnd = nullptr;
            return 0;
        }
        hWnd = nullptr;  // likewise: a destroyed window is not destroyed twice
    }
    if (services.unregisterClass(kClassName, hInstance) == 0) {
        logPrint("^1Could Not Unregister Class");
        hInstance = nullptr;
        return 0;
    }
    return 1;
}

int createGLWindow()
{
    Platform& services = platform();
    PlatformRect rect{0, 0, videoSettings.width, videoSettings.height};
    hInstance = services.getModuleHandle();

    if (services.registerClass(kClassName, windowProc, hInstance) == 0) {
        logPrint("^1failed to register window class");
        return 0;
    }

    if (videoSettings.fullscreen != 0) {
        // Here a nonzero result means failure, unlike the other platform calls, where 0 does.
        if (services.changeDisplayMode(videoSettings.width, videoSettings.height, videoSettings.colorBits) != 0) {
            logPrint("^1fullscreen mode not supported");
            return 0;
        }
        services.showCursor(false);
    }

    // The window is created at the size rect holds after adjustWindowRect, which need not be width
    // by height.
    services.adjustWindowRect(rect);
    hWnd = services.createWindow(kClassName, "quolen", 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                                 hInstance);
    // From here on, each failure calls killGLWindow to release what was already built before
    // returning 0.
    if (hWnd == nullptr) {
        killGLWindow();
        logPrint("^1could not create window");
        return 0;
    }
    hDC = services.getDC(hWnd);
    if (hDC == nullptr) {
        killGLWindow();
        logPrint("^1cannot create DC");
        return 0;
    }
    const PixelFormatDescriptor pfd = videoPixelFormat();
    const int pixelFormat = services.choosePixelFormat(hDC, pfd);
    if (pixelFormat == 0) {
        killGLWindow();
        logPrint("^1cannot make a suitable pixelformat");
        return 0;
    }
    if (services.setPixelFormat(hDC, pixelFormat, pfd) == 0) {
        killGLWindow();
        logPrint("^1cannot set pixelformat");
        return 0;
    }
    hRC = services.createContext(hDC);
    if (hRC == nullptr) {
        killGLWindow();
        logPrint("^1cannot create gl rendering context");
        return 0;
    }
    if (services.makeCurrent(hDC, hRC) == 0) {
        killGLWindow();
        logPrint("^1cannot activate gl rendering context");
        return 0;
    }

    services.showWindow(hWnd);
    services.setForegroundWindow(hWnd);
    services.setFocus(hWnd);

    // Guards the aspect division below: 640 by 0 becomes 640 by 1, an aspect of 640. The change
    // stays in videoSettings.
    if (videoSettings.height == 0) {
        videoSettings.height = 1;
    }
    glViewport(0, 0, videoSettings.width, videoSettings.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // At the defaults, 640/480 gives an aspect of about 1.33, with the far plane taken from
    // videoSettings; the field of view is in degrees.
    gluPerspective(kFieldOfView,
                   static_cast<double>(videoSettings.width) / static_cast<double>(videoSettings.height),
                   kNearPlane, videoSettings.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // initGL comes last so that it runs with a current context and the identity modelview just
    // loaded.
    if (initGL() == 0) {
        killGLWindow();
        logPrint("^1cannot init opengl");
        return 0;
    }
    return 1;
}

int restartVideo()
{
    // The teardown's result is ignored, so creation is tried even when killGLWindow fails.
    killGLWindow();
    logPrint("--old window killed--");
    const int created = createGLWindow();
    logPrint("--created new gl window--");
    if (created != 1) {
        logPrint("^1video restart failed at %dx%d", videoSettings.width, videoSettings.height);
        return 0;
    }
    logPrint("--video restarted at %dx%d--", videoSettings.width, videoSettings.height);
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logPrint("%s %s", vendor != nullptr ? vendor : "", renderer != nullptr ? renderer : "");
    // Textures belonged to the deleted context, so every occupied slot, slot 0 included, is loaded
    // again into the new one.
    for (int slot = 0; slot < kTextureSlots; ++slot) {
        TextureEntry* entry = textureSlot(slot);
        if (entry != nullptr) {
            loadtex(entry);
        }
    }
    return 1;
}

int requestQuit()
{
    logPrint("posted quit msg");
    platform().postQuitMessage(0);
    return 1;
}

intptr_t windowProc(PlatformHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    // Returning 0 keeps the default handler from destroying the window; the frame loop stops on
    // the quit message, and teardown is left to killGLWindow.
    case WM_CLOSE:
        requestQuit();
        return 0;
    case WM_SYSCOMMAND:
        // Swallowing these two commands keeps the screensaver and monitor power-down from
        // starting; other system commands go to the default handler.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) {
            return 0;
        }
        break;
    case WM_MOUSEWHEEL: {
        // The signed delta sits in the high word of wParam. 0x00780000 gives 120 and state 1;
        // 0xFF880000 gives -120 and state 2. A zero delta also gives 2.
        const int16_t delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
        wheelState = delta > 0 ? 1 : 2;
        return 0;
    }
    default:
        break;
    }
    return platform().defWindowProc(window, message, wParam, lParam);
}
