// Scripted platform for tests: key and button states, cursor, clock readings
// and queued messages come from the test; any step of window and context
// creation or teardown can be made to fail; what the program did (calls,
// titles, swaps, cursor moves) is recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

enum class PlatformStep {
    RegisterClass,
    UnregisterClass,
    ChangeDisplayMode,
    CreateWindow,
    DestroyWindow,
    GetDC,
    ReleaseDC,
    ChoosePixelFormat,
    SetPixelFormat,
    CreateContext,
    MakeCurrent,     // making a context current
    ReleaseCurrent,  // making no context current
    DeleteContext,
};

class ScriptedPlatform : public Platform {
public:
    ScriptedPlatform();

    // --- script ---
    void failStep(PlatformStep step) { failing.insert(step); }
    void queueMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0, bool toWindow = true);
    void setKey(int virtualKey, bool down);
    void setClock(uint32_t milliseconds) { clock = milliseconds; }
    void queueClock(std::initializer_list<uint32_t> readings);
    void setCursorScreen(int x, int y) { cursor = {x, y}; }
    void setCursorClient(int x, int y) { cursor = {x + clientOrigin.x, y + clientOrigin.y}; }

    // Runs at the start of every peekMessage with the number of the peek
    // (0 for the first), so a test can script input per pass.
    std::function<void(ScriptedPlatform&, int)> beforePeek;

    std::set<PlatformStep> failing;
    std::deque<PlatformMessage> messages;
    std::deque<uint32_t> clockReadings;  // taken one per timeGetTime; then `clock` holds
    uint32_t clock = 0;
    int16_t keyStates[256] = {};
    PlatformPoint cursor;                  // screen coordinates
    PlatformPoint clientOrigin{100, 50};   // screen position of the client area
    PlatformRect frame{-8, -31, 8, 8};     // what adjustWindowRect adds
    // What glContextCurrent answers. The scripted platform makes no real
    // context, so it is false unless the test made one of its own.
    bool realGlContext = false;

    // --- record ---
    std::vector<std::string> calls;
    std::vector<std::string> titles;
    std::vector<PlatformPoint> cursorMoves;
    int swapCount = 0;
    int peekCount = 0;
    int cursorCount = 0;
    bool quitPosted = false;
    bool classRegistered = false;
    bool windowAlive = false;
    bool contextCurrent = false;
    WindowProcedure procedure = nullptr;
    PlatformRect lastCreateRect;  // x, y, width, height of the last createWindow
    int lastDisplayWidth = 0;
    int lastDisplayHeight = 0;
    int lastDisplayBits = 0;
    PixelFormatDescriptor lastPixelFormat;

    // --- Platform ---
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
    bool glContextCurrent() override { return realGlContext; }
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

    // The handles the scripted platform gives out.
    static PlatformHandle instanceHandle();
    static PlatformHandle windowHandle();
    static PlatformHandle dcHandle();
    static PlatformHandle contextHandle();

private:
    bool fails(PlatformStep step) const { return failing.count(step) != 0; }
};
