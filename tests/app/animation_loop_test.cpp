// The animation keys inside the frame loop on the scripted platform: without
// them the character follows the wall clock as it always did; Space holds its
// clock while the camera goes on working, and a second Space lets it go on
// from where it stood.
#include <gtest/gtest.h>

#include "app/frame_loop.h"
#include "input/animation_controls.h"
#include "input/camera.h"
#include "md3/animation.h"
#include "player/anim_config.h"
#include "player/player.h"
#include "player/scene_records.h"
#include "support/scripted_fixture.h"
#include "video/window.h"

namespace {

// The animation table of the character and of its copy: numbers 0 to 24
// from frame 10n, four frames each, at 7 to 31 fps.
void fillAnimations(PlayerModel& player)
{
    for (int n = 0; n < MAX_ANIMATIONS; ++n) {
        player.animations[n] = AnimInfo{10 * n, 3, 3, n + 7};
    }
    setAnimation(player, TORSO_STAND2);
    setAnimation(player, LEGS_WALK);
}

struct PartState {
    int currentFrame;
    int nextFrame;
    float lastTime;
    bool operator==(const PartState&) const = default;
};

PartState stateOf(const Md3Model& part)
{
    return PartState{part.currentFrame, part.nextFrame, part.lastTime};
}

class AnimationLoopTest : public ScriptedTest {
protected:
    void SetUp() override
    {
        ScriptedTest::SetUp();
        hWnd = ScriptedPlatform::windowHandle();
        scripted.registerClass("OpenGL", windowProc, ScriptedPlatform::instanceHandle());
        fillAnimations(players[1]);
        log->clear();
    }

    void passAt(uint32_t nowMs)
    {
        scripted.queueClock({nowMs});
        ASSERT_EQ(frameStep(), 1);
    }
};

TEST_F(AnimationLoopTest, WithoutTheKeysTheCharacterFollowsTheWallClock)
{
    PlayerModel reference;
    fillAnimations(reference);
    for (uint32_t now = 0; now < 3000; now += 17) {
        passAt(now);
        animatePlayer(reference, static_cast<float>(now / 1000.0));
        ASSERT_EQ(stateOf(players[1].lower), stateOf(reference.lower)) << now;
        ASSERT_EQ(stateOf(players[1].upper), stateOf(reference.upper)) << now;
    }
    EXPECT_TRUE(log->lines.empty()) << log->joined();
}

TEST_F(AnimationLoopTest, SpaceHoldsTheCharacterWhileTheCameraTurnsAndGoesOnWithoutAJump)
{
    for (uint32_t now = 0; now <= 1000; now += 20) {
        passAt(now);
    }
    scripted.setKey(VK_SPACE, true);
    passAt(1020);
    scripted.setKey(VK_SPACE, false);
    ASSERT_EQ(animationControls.paused, 1);
    const PartState legs = stateOf(players[1].lower);
    const PartState torso = stateOf(players[1].upper);
    const float heldTime = players[1].lower.currentTime;

    // Two seconds of a left drag: the view turns, the character stands still.
    const Camera before = camera;
    scripted.setKey(VK_LBUTTON, true);
    scripted.setCursorClient(330, 250);
    for (uint32_t now = 1040; now <= 3040; now += 20) {
        passAt(now);
        scripted.setCursorClient(330, 250);
        ASSERT_EQ(stateOf(players[1].lower), legs) << now;
        ASSERT_EQ(stateOf(players[1].upper), torso) << now;
    }
    scripted.setKey(VK_LBUTTON, false);
    EXPECT_NE(camera.rotZ, before.rotZ) << "the camera keeps working while paused";
    EXPECT_NE(camera.rotX, before.rotX);

    // Resumed: the clock goes on from the held time, not from the wall clock.
    scripted.setKey(VK_SPACE, true);
    passAt(3060);
    scripted.setKey(VK_SPACE, false);
    ASSERT_EQ(animationControls.paused, 0);
    passAt(3100);
    EXPECT_FLOAT_EQ(players[1].lower.currentTime, heldTime + 0.04f);
    for (uint32_t now = 3120; now <= 4000; now += 20) {
        passAt(now);
    }
    EXPECT_NE(stateOf(players[1].lower), legs) << "playing again";
    EXPECT_EQ(log->count("animation paused at legs frame " + std::to_string(legs.currentFrame) + ", torso frame " +
                         std::to_string(torso.currentFrame)),
              1)
        << log->joined();
}

}  // namespace
