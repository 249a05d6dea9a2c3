// Scripted platform for tests.
#include "platform/scripted_platform.h"

#include <cstring>

namespace {
// Each token exists only for its address, which gives four distinct, stable handles; the handle
// checks in destroyWindow, getDC, releaseDC, createContext and makeCurrent rely on telling them
// apart.
char instanceToken;
char windowToken;
char dcToken;
char contextToken;
}

// Static, so every instance hands out the same handles and a test can compare what the program
// passed without holding the platform object.
PlatformHandle ScriptedPlatform::instanceHandle() { return &instanceToken; }
PlatformHandle ScriptedPlatform::windowHandle() { return &windowToken; }
PlatformHandle ScriptedPlatform::dcHandle() { return &dcToken; }
PlatformHandle ScriptedPlatform::contextHandle() { return &contextToken; }

ScriptedPlatform::ScriptedPlatform() = default;

void ScriptedPlatform::queueMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, bool toWindow)
{
    PlatformMessage queued;
    // With toWindow false the message has no window, so dispatchMessage returns 0 without calling
    // the registered procedure.
    queued.window = toWindow ? windowHandle() : nullptr;
    queued.message = message;
    queued.wParam = wParam;
    queued.lParam = lParam;
    messages.push_back(queued);
}

void ScriptedPlatform::setKey(int virtualKey, bool down)
{
    // Masking with 0xFF keeps any code inside the 256-entry table, so 0x141 and 0x41 share a slot;
    // 0x8000 is the high bit that getAsyncKeyState returns for a key that is down.
    keyStates[virtualKey & 0xFF] = down ? static_cast<int16_t>(0x8000) : 0;
}

void ScriptedPlatform::queueClock(std::initializer_list<uint32_t> readings)
{
    for (uint32_t reading : readings) {
        clockReadings.push_back(reading);
    }
}

PlatformHandle ScriptedPlatform::getModuleHandle()
{
    calls.push_back("getModuleHandle");
    return instanceHandle();
}

int ScriptedPlatform::registerClass(const char* className, WindowProcedure classProcedure, PlatformHandle)
{
    calls.push_back(std::string("registerClass ") + className);
    // The call is recorded before the failure check, so a step made to fail still shows in calls.
    if (fails(PlatformStep::RegisterClass)) {
        return 0;
    }
    classRegistered = true;
    // dispatchMessage calls this procedure; it stays null until a registration succeeds.
    procedure = classProcedure;
    return 1;
}

int ScriptedPlatform::unregisterClass(const char* className, PlatformHandle)
{
    calls.push_back(std::string("unregisterClass ") + className);
    // Like the real thing, a class that is not registered cannot be unregistered.
    if (fails(PlatformStep::UnregisterClass) || !classRegistered) {
        return 0;
    }
    classRegistered = false;
    return 1;
}

int ScriptedPlatform::changeDisplayMode(int width, int height, int bits)
{
    calls.push_back("changeDisplayMode " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                    std::to_string(bits));
    lastDisplayWidth = width;
    lastDisplayHeight = height;
    lastDisplayBits = bits;
    // Success is 0 here and a scripted failure returns 1, the reverse of the other steps; the
    // requested mode is recorded either way.
    return fails(PlatformStep::ChangeDisplayMode) ? 1 : 0;
}

void ScriptedPlatform::restoreDisplayMode()
{
    calls.push_back("restoreDisplayMode");
}

void ScriptedPlatform::adjustWindowRect(PlatformRect& rect)
{
    calls.push_back("adjustWindowRect");
    // With the default frame {-8,-31,8,8}, a client rect {0,0,640,480} becomes {-8,-31,648,488}.
    rect.left += frame.left;
    rect.top += frame.top;
    rect.right += frame.right;
    rect.bottom += frame.bottom;
}

PlatformHandle ScriptedPlatform::createWindow(const char* className, const char* title, int x, int y, int width,
                                              int height, PlatformHandle)
{
    calls.push_back(std::string("createWindow ") + className + " " + title);
    // Kept as x, y, width and height rather than edges, and recorded even when creation is made to
    // fail.
    lastCreateRect = {x, y, width, height};
    if (fails(PlatformStep::CreateWindow)) {
        return nullptr;
    }
    // destroyWindow checks this flag, so a second destroy, or a destroy after a failed create,
    // returns 0.
    windowAlive = true;
    return windowHandle();
}

int ScriptedPlatform::destroyWindow(PlatformHandle window)
{
    calls.push_back("destroyWindow");
    if (fails(PlatformStep::DestroyWindow) || window != windowHandle() || !windowAlive) {
        return 0;
    }
    windowAlive = false;
    return 1;
}

void ScriptedPlatform::showWindow(PlatformHandle) { calls.push_back("showWindow"); }
void ScriptedPlatform::setForegroundWindow(PlatformHandle) { calls.push_back("setForegroundWindow"); }
void ScriptedPlatform::setFocus(PlatformHandle) { calls.push_back("setFocus"); }

int ScriptedPlatform::setWindowText(PlatformHandle, const char* text)
{
    // Titles go to their own list and not to calls.
    titles.emplace_back(text);
    return 1;
}

int ScriptedPlatform::showCursor(bool show)
{
    calls.push_back(show ? "showCursor" : "hideCursor");
    // A running counter from 0: one hide gives -1 and a later show gives 0 again; the new value is
    // returned.
    cursorCount += show ? 1 : -1;
    return cursorCount;
}

PlatformHandle ScriptedPlatform::getDC(PlatformHandle window)
{
    calls.push_back("getDC");
    if (fails(PlatformStep::GetDC) || window != windowHandle()) {
        return nullptr;
    }
    return dcHandle();
}

int ScriptedPlatform::releaseDC(PlatformHandle window, PlatformHandle dc)
{
    calls.push_back("releaseDC");
    // Nothing is released, so repeated releases succeed as long as both handles match.
    return (fails(PlatformStep::ReleaseDC) || window != windowHandle() || dc != dcHandle()) ? 0 : 1;
}

int ScriptedPlatform::choosePixelFormat(PlatformHandle, const PixelFormatDescriptor& pfd)
{
    calls.push_back("choosePixelFormat");
    // The descriptor is kept even on a scripted failure, so a test can check the format that was
    // requested.
    lastPixelFormat = pfd;
    return fails(PlatformStep::ChoosePixelFormat) ? 0 : 1;
}

int ScriptedPlatform::setPixelFormat(PlatformHandle, int format, const PixelFormatDescriptor&)
{
    calls.push_back("setPixelFormat " + std::to_string(format));
    return fails(PlatformStep::SetPixelFormat) ? 0 : 1;
}

PlatformHandle ScriptedPlatform::createContext(PlatformHandle dc)
{
    calls.push_back("createContext");
    if (fails(PlatformStep::CreateContext) || dc != dcHandle()) {
        return nullptr;
    }
    return contextHandle();
}

int ScriptedPlatform::makeCurrent(PlatformHandle dc, PlatformHandle rc)
{
    // A null context asks for no context to be current; only a scripted ReleaseCurrent failure
    // makes it fail, and dc is not checked.
    if (rc == nullptr) {
        calls.push_back("makeCurrent none");
        if (fails(PlatformStep::ReleaseCurrent)) {
            return 0;
        }
        contextCurrent = false;
        return 1;
    }
    calls.push_back("makeCurrent");
    if (fails(PlatformStep::MakeCurrent) || dc != dcHandle() || rc != contextHandle()) {
        return 0;
    }
    contextCurrent = true;
    return 1;
}

int ScriptedPlatform::deleteContext(PlatformHandle rc)
{
    calls.push_back("deleteContext");
    return (fails(PlatformStep::DeleteContext) || rc != contextHandle()) ? 0 : 1;
}

void* ScriptedPlatform::getProcAddress(const char* name)
{
    calls.push_back(std::string("getProcAddress ") + name);
    // Always null, so every function the program looks up through this platform is absent.
    return nullptr;
}

int ScriptedPlatform::swapBuffers(PlatformHandle)
{
    calls.push_back("swapBuffers");
    ++swapCount;
    return 1;
}

int ScriptedPlatform::peekMessage(PlatformMessage& message)
{
    if (beforePeek) {
        // The hook runs before the count goes up, so the first peek passes 0.
        beforePeek(*this, peekCount);
    }
    ++peekCount;
    // Queued messages come first: a posted quit is reported only after the queue is empty, and
    // once for each postQuitMessage.
    if (!messages.empty()) {
        message = messages.front();
        messages.pop_front();
        return 1;
    }
    if (quitPosted) {
        quitPosted = false;
        message = PlatformMessage{};
        message.message = WM_QUIT;
        return 1;
    }
    return 0;
}

void ScriptedPlatform::translateMessage(const PlatformMessage&)
{
}

intptr_t ScriptedPlatform::dispatchMessage(const PlatformMessage& message)
{
    calls.push_back("dispatchMessage " + std::to_string(message.message));
    if (message.window == nullptr || procedure == nullptr) {
        return 0;
    }
    return procedure(message.window, message.message, message.wParam, message.lParam);
}

void ScriptedPlatform::postQuitMessage(int)
{
    calls.push_back("postQuitMessage");
    quitPosted = true;
}

intptr_t ScriptedPlatform::defWindowProc(PlatformHandle, uint32_t message, uintptr_t, intptr_t)
{
    calls.push_back("defWindowProc " + std::to_string(message));
    return 0x5EED;  // a recognisable result: the caller must return it as it is
}

int16_t ScriptedPlatform::getAsyncKeyState(int virtualKey)
{
    // Uses the same mask as setKey, so reads and writes land in the same slot.
    return keyStates[virtualKey & 0xFF];
}

int ScriptedPlatform::getCursorPos(PlatformPoint& point)
{
    point = cursor;
    return 1;
}

int ScriptedPlatform::screenToClient(PlatformHandle, PlatformPoint& point)
{
    // With the default clientOrigin {100,50}, screen (300,200) becomes client (200,150);
    // clientToScreen undoes this exactly.
    point.x -= clientOrigin.x;
    point.y -= clientOrigin.y;
    return 1;
}

int ScriptedPlatform::clientToScreen(PlatformHandle, PlatformPoint& point)
{
    point.x += clientOrigin.x;
    point.y += clientOrigin.y;
    return 1;
}

int ScriptedPlatform::setCursorPos(int x, int y)
{
    cursor = {x, y};
    // The cursor itself moves too, so the next getCursorPos returns the new position.
    cursorMoves.push_back(cursor);
    return 1;
}

uint32_t ScriptedPlatform::timeGetTime()
{
    // When the queue is empty, the last value taken, or the one from setClock, repeats: after
    // queueClock({10,20}) the readings are 10, 20, 20.
    if (!clockReadings.empty()) {
        clock = clockReadings.front();
        clockReadings.pop_front();
    }
    return clock;
}
