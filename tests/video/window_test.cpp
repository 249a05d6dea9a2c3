// Window creation, teardown, video restart and the window procedure on the
// scripted platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_fixture.h"
#include "video/gl_caps.h"
#include "video/window.h"

namespace {

using Lines = std::vector<std::string>;

// Uses the ScriptedTest fixture; its scripted platform records calls and can be made to fail at a
// chosen step.
class WindowTest : public ScriptedTest {};

struct CreationFailureCase {
    PlatformStep step;
    Lines expected;  // what restartVideo logs, in order
};

// Every row expects the same five lines, in this order. Tearing down the window that never existed
// logs the unregister failure and "--old window killed--". Then comes the failing step's own
// message, then "--created new gl window--", which is logged even on failure, and last the restart
// failure.
const CreationFailureCase kCreationFailures[] = {
    {PlatformStep::RegisterClass,
     {"^1Could Not Unregister Class", "--old window killed--", "^1failed to register window class",
      "--created new gl window--", "^1video restart failed at 640x480"}},
    {PlatformStep::CreateWindow,
     {"^1Could Not Unregister Class", "--old window killed--", "^1could not create window",
      "--created new gl window--", "^1video restart failed at 640x480"}},
    {PlatformStep::GetDC,
     {"^1Could Not Unregister Class", "--old window killed--", "^1cannot create DC", "--created new gl window--",
      "^1video restart failed at 640x480"}},
    {PlatformStep::ChoosePixelFormat,
     {"^1Could Not Unregister Class", "--old window killed--", "^1cannot make a suitable pixelformat",
      "--created new gl window--", "^1video restart failed at 640x480"}},
    {PlatformStep::SetPixelFormat,
     {"^1Could Not Unregister Class", "--old window killed--", "^1cannot set pixelformat",
      "--created new gl window--", "^1video restart failed at 640x480"}},
    {PlatformStep::CreateContext,
     {"^1Could Not Unregister Class", "--old window killed--", "^1cannot create gl rendering context",
      "--created new gl window--", "^1video restart failed at 640x480"}},
    {PlatformStep::MakeCurrent,
     {"^1Could Not Unregister Class", "--old window killed--", "^1cannot activate gl rendering context",
      "--created new gl window--", "^1video restart failed at 640x480"}},
};

TEST_F(WindowTest, EveryCreationFailureIsLoggedInOrderAndTornDown)
{
    for (const CreationFailureCase& failure : kCreationFailures) {
        // Entry 2 is the line that differs between the rows.
        SCOPED_TRACE(failure.expected[2]);
        // A fresh platform for each case keeps windows and classes from carrying over between
        // cases. The fixture's platform is set back after the loop.
        ScriptedPlatform fresh;
        setPlatform(&fresh);
        resetVideoState();
        log->clear();
        fresh.failStep(failure.step);

        EXPECT_EQ(restartVideo(), 0);
        EXPECT_EQ(log->lines, failure.expected);
        // What was made before the failing step is gone again.
        EXPECT_FALSE(fresh.windowAlive);
        EXPECT_FALSE(fresh.contextCurrent);
        // The class flag is not checked for the case where registering the class is the step that
        // fails.
        if (failure.step != PlatformStep::RegisterClass) {
            EXPECT_FALSE(fresh.classRegistered);
        }
        EXPECT_EQ(hWnd, nullptr);
        EXPECT_EQ(hDC, nullptr);
        EXPECT_EQ(hRC, nullptr);
    }
    setPlatform(&scripted);
}

struct TeardownFailureCase {
    PlatformStep step;
    const char* message;
    bool contextKept;  // hRC stays set after the failure
    bool windowAlive;  // the window was left as it was
};

// The first two failures leave hRC set; from ReleaseDC onward it is cleared. Only the
// UnregisterClass failure comes after the window is destroyed.
const TeardownFailureCase kTeardownFailures[] = {
    {PlatformStep::ReleaseCurrent, "^1Release Of DC And RC Failed", true, true},
    {PlatformStep::DeleteContext, "^1Release Rendering Context Failed", true, true},
    {PlatformStep::ReleaseDC, "^1Release Device Context Failed", false, true},
    {PlatformStep::DestroyWindow, "^1Could Not Release hWnd", false, true},
    {PlatformStep::UnregisterClass, "^1Could Not Unregister Class", false, false},
};

TEST_F(WindowTest, TeardownStopsAtTheFirstFailingStep)
{
    for (const TeardownFailureCase& failure : kTeardownFailures) {
        SCOPED_TRACE(failure.message);
        ScriptedPlatform fresh;
        setPlatform(&fresh);
        resetVideoState();
        ASSERT_EQ(createGLWindow(), 1);
        // The log is cleared after creation, so only teardown output is compared.
        log->clear();
        fresh.failStep(failure.step);

        EXPECT_EQ(killGLWindow(), 0);
        // Exactly one line is logged, which shows that teardown stops at the first failing step.
        EXPECT_EQ(log->lines, Lines{failure.message});
        EXPECT_EQ(hRC != nullptr, failure.contextKept);
        EXPECT_EQ(fresh.windowAlive, failure.windowAlive);
    }
    setPlatform(&scripted);
}

TEST_F(WindowTest, CreationAsksForTheFixedWindowAndPixelFormat)
{
    ASSERT_EQ(createGLWindow(), 1);
    // The window is sized from the rectangle grown by the frame.
    EXPECT_EQ(scripted.lastCreateRect.left, 0);
    EXPECT_EQ(scripted.lastCreateRect.top, 0);
    // The recorded rectangle is 656 by 519.
    EXPECT_EQ(scripted.lastCreateRect.right, 640 + 16);
    EXPECT_EQ(scripted.lastCreateRect.bottom, 480 + 39);
    // Registering the class is the second recorded platform call.
    EXPECT_EQ(scripted.calls[1], "registerClass OpenGL");
    EXPECT_TRUE(scripted.contextCurrent);
    EXPECT_EQ(scripted.lastPixelFormat.size, 40);
    EXPECT_EQ(scripted.lastPixelFormat.version, 1);
    EXPECT_EQ(scripted.lastPixelFormat.flags, 0x25u);
    EXPECT_EQ(scripted.lastPixelFormat.colorBits, 16);
    EXPECT_EQ(scripted.lastPixelFormat.depthBits, 16);
    EXPECT_EQ(scripted.lastPixelFormat.stencilBits, 0);
    EXPECT_EQ(killGLWindow(), 1);
    // A successful create and teardown log nothing.
    EXPECT_TRUE(log->lines.empty()) << log->joined();
}

TEST_F(WindowTest, HeightZeroIsRaisedToOne)
{
    videoSettings.height = 0;
    ASSERT_EQ(createGLWindow(), 1);
    EXPECT_EQ(videoSettings.height, 1);
}

TEST_F(WindowTest, RefusedFullscreenModeKeepsCursorAndClass)
{
    videoSettings.fullscreen = 1;
    // A refused display mode makes creation return 0. The class stays registered, no window is
    // made, and the cursor count is left at 0.
    scripted.failStep(PlatformStep::ChangeDisplayMode);
    EXPECT_EQ(createGLWindow(), 0);
    EXPECT_EQ(log->lines, Lines{"^1fullscreen mode not supported"});
    EXPECT_EQ(scripted.cursorCount, 0) << "the cursor stays visible";
    EXPECT_TRUE(scripted.classRegistered);
    EXPECT_FALSE(scripted.windowAlive);
}

TEST_F(WindowTest, FullscreenChangesTheModeAndRestoresItAtTeardown)
{
    videoSettings.fullscreen = 1;
    ASSERT_EQ(createGLWindow(), 1);
    EXPECT_EQ(scripted.lastDisplayWidth, 640);
    EXPECT_EQ(scripted.lastDisplayHeight, 480);
    EXPECT_EQ(scripted.lastDisplayBits, 16);
    EXPECT_EQ(scripted.cursorCount, -1);
    // Calls are cleared, so teardown's first two calls must be restoring the display mode and then
    // showing the cursor, in that order.
    scripted.calls.clear();
    EXPECT_EQ(killGLWindow(), 1);
    ASSERT_GE(scripted.calls.size(), 2u);
    EXPECT_EQ(scripted.calls[0], "restoreDisplayMode");
    EXPECT_EQ(scripted.calls[1], "showCursor");
}

TEST_F(WindowTest, RestartAfterARunningWindowReplacesIt)
{
    ASSERT_EQ(restartVideo(), 1);
    log->clear();
    ASSERT_EQ(restartVideo(), 1);
    // The old window's teardown comes first in the log, and no error line comes before it.
    EXPECT_EQ(log->lines.front(), "--old window killed--") << "a clean teardown logs nothing";
    EXPECT_TRUE(scripted.windowAlive);
}

struct WindowProcCase {
    uint32_t message;
    uintptr_t wParam;
    intptr_t result;
    int wheelState;      // after the call
    bool quitRequested;
    bool defaultHandler;
};

// Handled messages return 0, while defaulted ones expect 0x5EED back. The wheel delta is read from
// the high word: 120 gives 1, -120 gives 2 and 0 gives 2. The low word's key flags are ignored.
// SC_SCREENSAVE | 1 falls to the default handler, so the command is compared exactly.
const WindowProcCase kWindowProcCases[] = {
    {WM_CLOSE, 0, 0, 0, true, false},
    {WM_SYSCOMMAND, SC_SCREENSAVE, 0, 0, false, false},
    {WM_SYSCOMMAND, SC_MONITORPOWER, 0, 0, false, false},
    {WM_SYSCOMMAND, SC_MINIMIZE, 0x5EED, 0, false, true},
    {WM_SYSCOMMAND, SC_MOVE, 0x5EED, 0, false, true},
    {WM_SYSCOMMAND, SC_SCREENSAVE | 1, 0x5EED, 0, false, true},
    {WM_MOUSEWHEEL, static_cast<uintptr_t>(120) << 16, 0, 1, false, false},
    {WM_MOUSEWHEEL, static_cast<uintptr_t>(0xFF88) << 16, 0, 2, false, false},  // -120
    {WM_MOUSEWHEEL, 0, 0, 2, false, false},
    {WM_MOUSEWHEEL, (static_cast<uintptr_t>(240) << 16) | 0x8, 0, 1, false, false},  // low word: key flags
    {WM_PLATFORM_OTHER, 7, 0x5EED, 0, false, true},
};

TEST_F(WindowTest, WindowProcedureTable)
{
    for (const WindowProcCase& c : kWindowProcCases) {
        SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.wParam));
        // Resets the wheel state, the quit flag, the calls and the log before each case, so each
        // row is judged on its own.
        wheelState = 0;
        scripted.quitPosted = false;
        scripted.calls.clear();
        log->clear();
        EXPECT_EQ(windowProc(ScriptedPlatform::windowHandle(), c.message, c.wParam, 0), c.result);
        EXPECT_EQ(wheelState, c.wheelState);
        EXPECT_EQ(scripted.quitPosted, c.quitRequested);
        EXPECT_EQ(log->contains("posted quit msg"), c.quitRequested);
        // A case counts as defaulted when the last recorded call starts with "defWindowProc".
        EXPECT_EQ(!scripted.calls.empty() && scripted.calls.back().rfind("defWindowProc", 0) == 0,
                  c.defaultHandler);
    }
}

TEST_F(WindowTest, WheelStateStaysUntilTheNextWheelMessage)
{
    windowProc(ScriptedPlatform::windowHandle(), WM_MOUSEWHEEL, static_cast<uintptr_t>(120) << 16, 0);
    windowProc(ScriptedPlatform::windowHandle(), WM_CLOSE, 0, 0);
    windowProc(ScriptedPlatform::windowHandle(), WM_PLATFORM_OTHER, 0, 0);
    // Neither WM_CLOSE nor the defaulted message resets the wheel state set by the earlier wheel
    // message.
    EXPECT_EQ(wheelState, 1);
}

struct ExtensionCase {
    const char* list;
    const char* name;
    bool found;
};

// A match needs a whole newline-separated entry with the same case. Prefixes, suffixes, different
// case, partial names and an empty list all fail, while empty entries and a trailing newline are
// tolerated.
const ExtensionCase kExtensionCases[] = {
    {"GL_ARB_multitexture\nGL_EXT_texture_env_combine", "GL_EXT_texture_env_combine", true},
    {"GL_EXT_texture_env_combine\nGL_ARB_multitexture", "GL_ARB_multitexture", true},
    {"GL_ARB_multitexture_extra\nGL_X", "GL_ARB_multitexture", false},
    {"GL_X_GL_ARB_multitexture", "GL_ARB_multitexture", false},
    {"GL_ARB_MULTITEXTURE", "GL_ARB_multitexture", false},
    {"GL_ARB_multi", "GL_ARB_multitexture", false},
    {"", "GL_ARB_multitexture", false},
    {"a\n\nGL_ARB_multitexture\n", "GL_ARB_multitexture", true},
};

TEST(ExtensionTest, MatchesWholeEntriesOnly)
{
    for (const ExtensionCase& c : kExtensionCases) {
        EXPECT_EQ(hasExtension(c.list, c.name), c.found) << "list \"" << c.list << "\" name " << c.name;
    }
}

}  // namespace
