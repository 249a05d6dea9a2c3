// The animation clock of pictures: posing the scene at a time gives the pose
// the frame loop reaches when it runs a pass every millisecond.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/frame_loop.h"
#include "app/scene_clock.h"
#include "player/scene_records.h"
#include "support/scripted_fixture.h"
#include "video/window.h"

namespace {

struct Pose {
    int32_t currentFrame;
    int32_t nextFrame;
    float lastTime;
    float currentTime;
    bool operator==(const Pose&) const = default;
};

std::vector<Pose> poseOfScene()
{
    std::vector<Pose> pose;
    for (const PlayerModel& player : players) {
        for (const Md3Model* model : {&player.lower, &player.upper, &player.head}) {
            pose.push_back({model->currentFrame, model->nextFrame, model->lastTime, model->currentTime});
        }
    }
    return pose;
}

// Legs walking at 15 frames a second over frames 11..22, the torso standing
// at 6 over 1..10, the head at a rate that is no whole number of milliseconds.
void startAnimations()
{
    const auto start = [](Md3Model& model, int fps, int first, int last) {
        model.fps = fps;
        model.startFrame = first;
        model.endFrame = last;
        model.currentFrame = first;
        model.nextFrame = first + 1;
    };
    start(players[1].lower, 15, 11, 22);
    start(players[1].upper, 6, 1, 10);
    start(players[1].head, 7, 0, 3);
}

class SceneClockTest : public ScriptedTest {
protected:
    void SetUp() override
    {
        ScriptedTest::SetUp();
        hWnd = ScriptedPlatform::windowHandle();
        scripted.registerClass("OpenGL", windowProc, ScriptedPlatform::instanceHandle());
    }
};

TEST_F(SceneClockTest, PoseAtATimeIsTheFrameLoopsPoseAtOnePassAMillisecond)
{
    constexpr uint32_t kEndMs = 2345;
    startAnimations();
    std::vector<std::vector<Pose>> loopPoses(kEndMs + 1);
    for (uint32_t ms = 0; ms <= kEndMs; ++ms) {
        scripted.setClock(ms);
        ASSERT_EQ(frameStep(), 1);
        loopPoses[ms] = poseOfScene();
    }

    for (uint32_t ms : {0u, 1u, 67u, 400u, 1000u, 1234u, kEndMs}) {
        resetScene();
        resetSceneClock();
        startAnimations();
        poseSceneAt(static_cast<float>(ms / 1000.0));
        EXPECT_EQ(poseOfScene(), loopPoses[ms]) << "at " << ms << " ms";
    }
    // The frames really moved on, so the comparison means something.
    EXPECT_NE(loopPoses[kEndMs][0].currentFrame, 11);
}

TEST_F(SceneClockTest, LaterPosesGoOnFromTheLastOne)
{
    startAnimations();
    poseSceneAt(0.5f);
    poseSceneAt(1.75f);
    const std::vector<Pose> stepped = poseOfScene();

    resetScene();
    resetSceneClock();
    startAnimations();
    poseSceneAt(1.75f);
    EXPECT_EQ(poseOfScene(), stepped);
}

}  // namespace
