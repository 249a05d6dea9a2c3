// The SDL2 implementation of the platform services, used by the viewer.
#pragma once

#include <string>

#include "platform/platform.h"

struct SDL_Window;

// How the SDL platform presents its window. The defaults are the interactive
// viewer's.
struct SdlPlatformSettings {
    // The window is never shown and a buffer swap leaves the back buffer as
    // drawn, so a picture is read from it after the frame. Asks for 8 bits a
    // colour channel and a 24-bit depth buffer, what a window on a true-colour
    // X server gets, so a picture equals that window's screenshot.
    bool hidden = false;
    // With no display (neither DISPLAY nor WAYLAND_DISPLAY set, and no driver
    // chosen in SDL_VIDEODRIVER), use SDL's offscreen driver: an EGL context
    // that needs no window system at all.
    bool offscreenWithoutDisplay = false;
    // Swap interval 0 (no wait for the vertical blank).
    bool noVsync = false;
};

// True when a window system is there to show a window on.
bool displayAvailable();

class SdlPlatform : public Platform {
public:
    SdlPlatform();
    explicit SdlPlatform(const SdlPlatformSettings& settings);
    ~SdlPlatform() override;

    PlatformHandle getModuleHandle() override;
    int registerClass(const char* className, WindowProcedure procedure, PlatformHandle instance) override;
    int unregisterClass(const char* className, PlatformHandle instance) override;
    int changeDisplayMode(int width, int height, int bits) override;
    void restoreDisplayMode() override;
    void adjustWindowRect(PlatformRect& rect) override;
    PlatformHandle createWindow(const char* className, const char* title, int x, int y, int width, int height,
                                PlatformHandle instance) override;
    int destroyWindow(PlatformHandle window) override;
    void showWindow(PlatformHandle window) override;
    void setForegroundWindow(PlatformHandle window) override;
    void setFocus(PlatformHandle window) override;
    int setWindowText(PlatformHandle window, const char* text) override;
    int showCursor(bool show) override;
    PlatformHandle getDC(PlatformHandle window) override;
    int releaseDC(PlatformHandle window, PlatformHandle dc) override;
    int choosePixelFormat(PlatformHandle dc, const PixelFormatDescriptor& pfd) override;
    int setPixelFormat(PlatformHandle dc, int format, const PixelFormatDescriptor& pfd) override;
    PlatformHandle createContext(PlatformHandle dc) override;
    int makeCurrent(PlatformHandle dc, PlatformHandle rc) override;
    int deleteContext(PlatformHandle rc) override;
    void* getProcAddress(const char* name) override;
    int swapBuffers(PlatformHandle dc) override;
    bool glContextCurrent() override;
    int peekMessage(PlatformMessage& message) override;
    void translateMessage(const PlatformMessage& message) override;
    intptr_t dispatchMessage(const PlatformMessage& message) override;
    void postQuitMessage(int exitCode) override;
    intptr_t defWindowProc(PlatformHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int16_t getAsyncKeyState(int virtualKey) override;
    int getCursorPos(PlatformPoint& point) override;
    int screenToClient(PlatformHandle window, PlatformPoint& point) override;
    int clientToScreen(PlatformHandle window, PlatformPoint& point) override;
    int setCursorPos(int x, int y) override;
    uint32_t timeGetTime() override;

private:
    // The drawing surface of a window: what the device-context handle points at.
    struct Surface {
        SDL_Window* window = nullptr;
        int pixelFormat = 0;
    };

    SdlPlatformSettings settings;
    bool videoReady = false;
    std::string className;
    WindowProcedure procedure = nullptr;
    bool fullscreenPending = false;
    int fullscreenWidth = 0;
    int fullscreenHeight = 0;
    SDL_Window* fullscreenWindow = nullptr;
    Surface surface;
    bool quitPosted = false;
    int cursorCount = 0;
};
