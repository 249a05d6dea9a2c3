// The frame loop on the scripted platform: message handling, quit keys,
// timing, caption, and the program's start and end.
#include <gtest/gtest.h>

#include <string>

#include "app/frame_loop.h"
#include "base/log.h"
#include "input/input.h"
#include "support/scripted_fixture.h"
#include "video/window.h"

namespace {

// Runs the scripted base set-up first, then points the global hWnd at the scripted window and
// registers the "OpenGL" class with windowProc, so that messages queued on the scripted platform
// have a window procedure to reach.
class FrameLoopTest : public ScriptedTest {
protected:
    void SetUp() override
    {
        ScriptedTest::SetUp();
        hWnd = ScriptedPlatform::windowHandle();
        scripted.registerClass("OpenGL", windowProc, ScriptedPlatform::instanceHandle());
    }
};

TEST_F(FrameLoopTest, QuitKeysEndThePassBeforeAnythingElse)
{
    for (int quitKey : {VK_ESCAPE, VK_F9}) {
        // Each quit key gets one clean pass: the key is released and the clock readings cleared at
        // the end, so the next key starts from nothing.
        scripted.setKey(quitKey, true);
        scripted.queueClock({500});
        EXPECT_EQ(frameStep(), 0);
        EXPECT_EQ(scripted.swapCount, 0);
        EXPECT_TRUE(scripted.titles.empty());
        // The reading queued above is still there, which shows the pass returned before it read
        // the clock.
        EXPECT_EQ(scripted.clockReadings.size(), 1u) << "the clock must not be read";
        EXPECT_FALSE(log->contains("posted quit msg"));
        scripted.setKey(quitKey, false);
        scripted.clockReadings.clear();
    }
}

TEST_F(FrameLoopTest, CloseRequestEndsTheLoopOnALaterPassThatDrawsNothing)
{
    scripted.queueMessage(WM_CLOSE);
    // The close request is handled in this pass, which still draws. Only the next pass sees the
    // quit and returns 0 without a swap or a new caption.
    EXPECT_EQ(frameStep(), 1);
    EXPECT_TRUE(log->contains("posted quit msg"));
    EXPECT_EQ(scripted.swapCount, 1) << "the pass that dispatched the close request still draws";

    EXPECT_EQ(frameStep(), 0);
    EXPECT_EQ(scripted.swapCount, 1);
    EXPECT_EQ(scripted.titles.size(), 1u);
}

TEST_F(FrameLoopTest, QueuedMessagesAreWorkedOffOnePerPass)
{
    for (int i = 0; i < 3; ++i) {
        // Three queued messages take three passes. After pass p, 3 - p remain and p frames have
        // been swapped.
        scripted.queueMessage(WM_PLATFORM_OTHER, static_cast<uintptr_t>(i));
    }
    for (int pass = 1; pass <= 3; ++pass) {
        EXPECT_EQ(frameStep(), 1);
        EXPECT_EQ(scripted.messages.size(), static_cast<size_t>(3 - pass));
        EXPECT_EQ(scripted.swapCount, pass);
    }
}

TEST_F(FrameLoopTest, CaptionShowsLatchedFpsAndDelta)
{
    // Passes 14 ms apart: the running total first reaches a whole second
    // (1008 ms) on the 72nd pass, which latches the 71 frames drawn before it.
    frameClock.now = 0;
    // With now at 0 and a reading of 14, the delta is 14 x 0.014285714 = 0.2000. Nothing has
    // latched yet, so the caption shows 0 fps.
    scripted.queueClock({14});
    ASSERT_EQ(frameStep(), 1);
    EXPECT_EQ(scripted.titles.back(), "0 fps - 0.2000 delta");

    uint32_t clock = 14;
    int passesBeforeLatch = 0;
    // The first pass read 14, and loop pass k reads 14(k+1). The total reaches 1008 = 72 x 14 on
    // loop pass 71, the program's 72nd pass.
    while (frameClock.second == 0) {
        clock += 14;
        scripted.queueClock({clock});
        ASSERT_EQ(frameStep(), 1);
        ++passesBeforeLatch;
    }
    // The frame drawn in the latching pass counts towards the next second.
    EXPECT_EQ(passesBeforeLatch, 71);
    EXPECT_EQ(frameClock.fpsShown, 71);
    EXPECT_EQ(scripted.titles.back(), std::to_string(frameClock.fpsShown) + " fps - 0.2000 delta");
    EXPECT_EQ(frameClock.frameCount, 1);

    // Between latches the caption keeps the earlier value.
    const int shown = frameClock.fpsShown;
    // A 100 ms gap gives 100 x 0.014285714 = 1.4286 delta, while the fps stays at the latched
    // value.
    clock += 100;
    scripted.queueClock({clock});
    ASSERT_EQ(frameStep(), 1);
    EXPECT_EQ(scripted.titles.back(), std::to_string(shown) + " fps - 1.4286 delta");
}

TEST_F(FrameLoopTest, ClockWrapGivesTheSmallPositiveDifference)
{
    frameClock.now = 0xFFFFFFF0u;
    frameClock.total = 5000;
    // The unsigned subtraction 0x10 - 0xFFFFFFF0 wraps to 0x20 = 32 ms, so the total becomes 5000
    // + 32 = 5032.
    scripted.queueClock({0x00000010u});
    ASSERT_EQ(frameStep(), 1);
    EXPECT_EQ(frameClock.total, 5032u);
    EXPECT_FLOAT_EQ(frameDelta, 32.0f * 0.014285714f);
    // An offset of -0x20 from the reading 0x10 wraps back to 0xFFFFFFF0.
    EXPECT_EQ(getTimeMs(-0x20), 0xFFFFFFF0u);
}

TEST(LogPrintTest, CutsAt499CharactersAndIgnoresANullFormat)
{
    std::string captured;
    // The sink receives each line together with the user pointer, here the address of captured.
    setLogSink(
        [](const char* line, void* user) {
            *static_cast<std::string*>(user) = line;
        },
        &captured);
    const std::string longText(700, 'x');
    logPrint("%s", longText.c_str());
    EXPECT_EQ(captured.size(), 499u);

    // A null format must leave the sink uncalled, so the marker text has to survive.
    captured = "untouched";
    logPrint(nullptr);
    EXPECT_EQ(captured, "untouched");
    // With the sink cleared, the lines go to standard output, where the test captures them.
    setLogSink(nullptr, nullptr);

    // A null format writes nothing at all to standard output, not even a newline.
    testing::internal::CaptureStdout();
    logPrint(nullptr);
    logPrint("^1shown %d", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "^1shown 7\n");
}

class ProgramTest : public ScriptedTest {};

TEST_F(ProgramTest, NormalStartAndEscapeLogInOrderAndExitZero)
{
    // Escape goes down on the fourth pass.
    scripted.beforePeek = [](ScriptedPlatform& services, int peek) {
        // Peeks are numbered from 0, so Escape is down from the fourth peek on, and only three
        // passes swap.
        services.setKey(VK_ESCAPE, peek >= 3);
    };
    // The starting reading is taken before the loop, and the first pass reads the same value,
    // which gives a delta of 0.
    scripted.setClock(7000);
    EXPECT_EQ(quolenMain(0, nullptr, nullptr), 0);

    EXPECT_TRUE(log->containsInOrder({"---quolen---", "starting vid...", "^1Could Not Unregister Class",
                                      "--old window killed--", "--created new gl window--",
                                      "--video restarted at 640x480--", "video restarted", "killed video"}))
        << log->joined();
    EXPECT_EQ(scripted.swapCount, 3);
    ASSERT_FALSE(scripted.titles.empty());
    // The clock is read once before the loop, so the first pass has no elapsed time.
    EXPECT_EQ(scripted.titles.front(), "0 fps - 0.0000 delta");
    EXPECT_FALSE(scripted.windowAlive);
    EXPECT_FALSE(scripted.classRegistered);
}

TEST_F(ProgramTest, CloseRequestLogsPostedQuitThenKilledVideo)
{
    scripted.beforePeek = [](ScriptedPlatform& services, int peek) {
        // The close request is queued before the second peek, so two frames are drawn.
        if (peek == 1) {
            services.queueMessage(WM_CLOSE);
        }
    };
    EXPECT_EQ(quolenMain(0, nullptr, nullptr), 0);
    EXPECT_TRUE(log->containsInOrder({"video restarted", "posted quit msg", "killed video"})) << log->joined();
    EXPECT_EQ(log->count("posted quit msg"), 1);
    EXPECT_EQ(scripted.swapCount, 2);
}

TEST_F(ProgramTest, EscapeHeldAtStartDrawsNoFrame)
{
    // The video still starts and is torn down, but the first pass ends at once.
    scripted.setKey(VK_ESCAPE, true);
    EXPECT_EQ(quolenMain(0, nullptr, nullptr), 0);
    EXPECT_EQ(scripted.swapCount, 0);
    EXPECT_TRUE(log->containsInOrder({"video restarted", "killed video"}));
}

TEST_F(ProgramTest, NoPixelFormatMeansVideoFailedToStart)
{
    // When ChoosePixelFormat fails, quolenMain still returns 0, the loop never peeks, and there is
    // no video to kill.
    scripted.failStep(PlatformStep::ChoosePixelFormat);
    EXPECT_EQ(quolenMain(0, nullptr, nullptr), 0);
    EXPECT_TRUE(log->containsInOrder({"starting vid...", "^1cannot make a suitable pixelformat",
                                      "--created new gl window--", "^1video restart failed at 640x480",
                                      "video failed to start"}))
        << log->joined();
    EXPECT_FALSE(log->contains("video restarted"));
    EXPECT_FALSE(log->contains("killed video"));
    EXPECT_EQ(scripted.peekCount, 0);
}

TEST_F(ProgramTest, FailedTeardownAtTheEndStillExitsZero)
{
    scripted.setKey(VK_F9, true);
    scripted.beforePeek = [](ScriptedPlatform& services, int) {
        // Failing DestroyWindow before every peek makes the teardown after F9 fail, and the
        // program still exits 0.
        services.failStep(PlatformStep::DestroyWindow);
    };
    EXPECT_EQ(quolenMain(0, nullptr, nullptr), 0);
    EXPECT_TRUE(log->containsInOrder({"^1Could Not Release hWnd", "couldnt kill video"})) << log->joined();
}

}  // namespace
