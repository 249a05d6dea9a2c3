// The animation keys on the scripted platform: picking torso and legs
// animations with wrapping, one action per press, the pause of the
// character's clock, the single step and the info panel switch.
#include <gtest/gtest.h>

#include <string>

#include "input/animation_controls.h"
#include "input/input.h"
#include "md3/animation.h"
#include "player/anim_config.h"
#include "player/player.h"
#include "player/scene_records.h"
#include "support/scripted_fixture.h"
#include "video/window.h"

namespace {

class AnimationControlsTest : public ScriptedTest {
protected:
    void SetUp() override
    {
        ScriptedTest::SetUp();
        hWnd = ScriptedPlatform::windowHandle();
        // Animation n: frames 10n to 10n + 3 at n + 1 fps, told apart by all three.
        for (int n = 0; n < MAX_ANIMATIONS; ++n) {
            player().animations[n] = AnimInfo{10 * n, 3, 3, n + 1};
        }
        setAnimation(player(), TORSO_STAND2);
        setAnimation(player(), LEGS_WALK);
        log->clear();
    }

    static PlayerModel& player() { return players[1]; }

    // One pass that samples the keys and acts on them at the clock reading nowMs.
    void pass(uint32_t nowMs = 0)
    {
        sampleInput();
        applyAnimationKeys(player(), nowMs);
    }

    // A key held for one pass and released in the next.
    void press(int virtualKey, uint32_t nowMs = 0)
    {
        scripted.setKey(virtualKey, true);
        pass(nowMs);
        scripted.setKey(virtualKey, false);
        pass(nowMs);
    }
};

struct PickCase {
    const char* name;
    int key;
    int startTorso;
    int startLegs;
    int torso;
    int legs;
    const char* line;
};

constexpr PickCase kPickCases[] = {
    {"up goes back one", VK_UP, TORSO_STAND2, LEGS_WALK, TORSO_STAND, LEGS_WALK,
     "torso: TORSO_STAND, frames 110 to 113 at 12 fps"},
    {"down wraps to the first, which sets both parts", VK_DOWN, TORSO_STAND2, LEGS_WALK, BOTH_DEATH1, BOTH_DEATH1,
     "torso and legs: BOTH_DEATH1, frames 0 to 3 at 1 fps"},
    {"up wraps to the last", VK_UP, BOTH_DEATH1, BOTH_DEATH1, TORSO_STAND2, BOTH_DEATH1,
     "torso: TORSO_STAND2, frames 120 to 123 at 13 fps"},
    {"down from the both-parts ones into the torso's own", VK_DOWN, BOTH_DEAD3, BOTH_DEAD3, TORSO_GESTURE,
     BOTH_DEAD3, "torso: TORSO_GESTURE, frames 60 to 63 at 7 fps"},
    {"left steps over the torso numbers", VK_LEFT, TORSO_STAND2, LEGS_WALKCR, BOTH_DEAD3, BOTH_DEAD3,
     "torso and legs: BOTH_DEAD3, frames 50 to 53 at 6 fps"},
    {"right steps over the torso numbers", VK_RIGHT, BOTH_DEAD3, BOTH_DEAD3, BOTH_DEAD3, LEGS_WALKCR,
     "legs: LEGS_WALKCR, frames 130 to 133 at 14 fps"},
    {"right wraps to the first", VK_RIGHT, TORSO_STAND2, LEGS_TURN, BOTH_DEATH1, BOTH_DEATH1,
     "torso and legs: BOTH_DEATH1, frames 0 to 3 at 1 fps"},
    {"left wraps to the last", VK_LEFT, BOTH_DEATH1, BOTH_DEATH1, BOTH_DEATH1, LEGS_TURN,
     "legs: LEGS_TURN, frames 240 to 243 at 25 fps"},
};

TEST_F(AnimationControlsTest, ArrowsPickTheNeighbouringAnimationWrappingRound)
{
    for (const PickCase& c : kPickCases) {
        SCOPED_TRACE(c.name);
        setAnimation(player(), c.startTorso);
        setAnimation(player(), c.startLegs);
        log->clear();

        press(c.key);

        EXPECT_EQ(player().torsoAnimation, c.torso);
        EXPECT_EQ(player().legsAnimation, c.legs);
        EXPECT_EQ(log->lines, std::vector<std::string>{c.line});
        // The parts hold the ranges the line names.
        for (const auto& [part, number] : {std::pair{&player().upper, c.torso}, std::pair{&player().lower, c.legs}}) {
            const AnimInfo& info = player().animations[number];
            EXPECT_EQ(part->startFrame, info.firstFrame);
            EXPECT_EQ(part->endFrame, info.firstFrame + info.numFrames);
            EXPECT_EQ(part->fps, info.framesPerSecond);
        }
    }
}

TEST_F(AnimationControlsTest, AHeldKeyActsOnceAndAgainAfterARelease)
{
    scripted.setKey(VK_UP, true);
    for (int passes = 0; passes < 5; ++passes) {
        pass();
    }
    EXPECT_EQ(player().torsoAnimation, TORSO_STAND);
    EXPECT_EQ(log->lines.size(), 1u);

    scripted.setKey(VK_UP, false);
    pass();
    scripted.setKey(VK_UP, true);
    pass();
    EXPECT_EQ(player().torsoAnimation, TORSO_RAISE);
    EXPECT_EQ(log->lines.size(), 2u);
}

TEST_F(AnimationControlsTest, RightArrowIsReadThoughItsTableSlotShowsTheApostropheKey)
{
    scripted.setKey(VK_OEM_3, true);
    pass();
    EXPECT_EQ(keys[VK_RIGHT], 0x80) << "the apostrophe key keeps the right arrow's slot";
    EXPECT_EQ(player().legsAnimation, LEGS_WALK);
    EXPECT_TRUE(log->lines.empty());
    scripted.setKey(VK_OEM_3, false);
    pass();

    scripted.setKey(VK_RIGHT, true);
    pass();
    EXPECT_EQ(keys[VK_RIGHT], 0) << "the right arrow still does not show in the table";
    EXPECT_EQ(player().legsAnimation, LEGS_RUN);
}

TEST_F(AnimationControlsTest, PauseHoldsTheAnimationTimeAndResumeGoesOnWithoutAJump)
{
    // Never paused: the clock reading itself, as the frame loop always used.
    for (const uint32_t now : {0u, 999u, 123457u, 4294967295u}) {
        EXPECT_EQ(animationSeconds(now), static_cast<float>(now / 1000.0)) << now;
    }

    press(VK_SPACE, 1500);
    EXPECT_EQ(animationControls.paused, 1);
    EXPECT_EQ(animationSeconds(1500), 1.5f);
    EXPECT_EQ(animationSeconds(9000), 1.5f);

    press(VK_SPACE, 4000);
    EXPECT_EQ(animationControls.paused, 0);
    EXPECT_EQ(animationSeconds(4000), 1.5f) << "resumes where it stood";
    EXPECT_EQ(animationSeconds(4500), 2.0f);

    // A second pause adds its own length.
    press(VK_SPACE, 5000);
    press(VK_SPACE, 5250);
    EXPECT_EQ(animationSeconds(6000), 3.25f);

    // A clock that wraps during a pause still gives the time held.
    resetAnimationControls();
    press(VK_SPACE, 0xFFFFFF00u);
    press(VK_SPACE, 0x100u);
    EXPECT_EQ(animationControls.heldMs, 0x200u);
    EXPECT_EQ(animationSeconds(0x100u + 1000u), static_cast<float>((0xFFFFFF00u + 1000u) / 1000.0));
}

TEST_F(AnimationControlsTest, PauseAndResumeLogTheFramesTheyStopAndGoOnFrom)
{
    player().lower.currentFrame = 141;
    player().upper.currentFrame = 121;
    press(VK_SPACE);
    press(VK_SPACE);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"animation paused at legs frame 141, torso frame 121",
                                                    "animation resumed at legs frame 141, torso frame 121"}));
}

TEST_F(AnimationControlsTest, StepMovesBothPartsOneFrameOnlyWhilePaused)
{
    // The parts as the clock left them: halfway to their next frames.
    animatePlayer(player(), 10.0f);
    animatePlayer(player(), 10.04f);
    ASSERT_EQ(player().lower.currentFrame, 140);
    ASSERT_EQ(player().upper.currentFrame, 120);

    press('N');
    EXPECT_EQ(player().lower.currentFrame, 140) << "no step while playing";
    EXPECT_TRUE(log->lines.empty());

    press(VK_SPACE, 10040);
    log->clear();
    // Legs: 141, 142, 143, then back to 140; the torso likewise from 121.
    const int expectedLegs[] = {141, 142, 143, 140};
    for (const int legsFrame : expectedLegs) {
        press('N', 10040);
        EXPECT_EQ(player().lower.currentFrame, legsFrame);
        EXPECT_EQ(player().upper.currentFrame, legsFrame - 20);
        EXPECT_EQ(log->lines.back(), "animation stepped to legs frame " + std::to_string(legsFrame) +
                                         ", torso frame " + std::to_string(legsFrame - 20));
        // The tags stand on the new frame, and the held clock moves nothing.
        EXPECT_EQ(player().lower.lastTime, player().lower.currentTime);
        animatePlayer(player(), animationSeconds(20000));
        EXPECT_EQ(player().lower.currentFrame, legsFrame);
    }
    EXPECT_EQ(log->lines.size(), 4u);
}

TEST_F(AnimationControlsTest, HShowsAndHidesThePanel)
{
    press('H');
    EXPECT_EQ(animationControls.panelShown, 1);
    press('H');
    EXPECT_EQ(animationControls.panelShown, 0);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"info panel shown", "info panel hidden"}));
    EXPECT_EQ(player().torsoAnimation, TORSO_STAND2) << "the panel changes no animation";
    EXPECT_EQ(animationControls.paused, 0);
}

}  // namespace
