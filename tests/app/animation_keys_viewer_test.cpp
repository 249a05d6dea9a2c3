// The animation keys and the info panel of the real viewer on the demo scene,
// under its own X server, driven with xdotool. Every key is held until the
// log shows the viewer acted on it, then let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/viewer_process.h"

namespace {

using Picture = ViewerProcess::Picture;
using namespace std::chrono_literals;

// The demo scene's animation table as the viewer plays it: the torso's
// animations on frames 1 to 10, the walks on legs frames 1 to 12.
constexpr int kLastTorsoFrame = 10;
constexpr int kLastLegsFrame = 12;

struct PartFrames {
    int legs = -1;
    int torso = -1;
};

// The frames a "... legs frame L, torso frame T" line names.
PartFrames framesOf(const std::string& line)
{
    PartFrames frames;
    const size_t at = line.find("legs frame ");
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, "legs frame %d, torso frame %d", &frames.legs, &frames.torso) != 2) {
        return PartFrames{};
    }
    return frames;
}

bool samePicture(const Picture& a, const Picture& b)
{
    return a.width > 0 && a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

class AnimationKeysViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = makeTempDirectory("anim");
        ASSERT_FALSE(directory.empty());
        const std::string maker = viewerBinary().substr(0, viewerBinary().size() - 6) + "make_demo_scene";
        ASSERT_EQ(std::system((maker + " " + directory + " > /dev/null").c_str()), 0);
        ASSERT_TRUE(viewer.start(directory));
        ASSERT_FALSE(viewer.waitForWindow(30.0).empty()) << viewer.logText();
        ASSERT_TRUE(viewer.waitForLogLine("video restarted")) << viewer.logText();
    }

    // QUOLEN_KEEP_SHOTS keeps the folder with the screenshots for a look.
    void TearDown() override
    {
        viewer.stop();
        if (std::getenv("QUOLEN_KEEP_SHOTS") == nullptr) {
            std::filesystem::remove_all(directory);
        }
    }

    std::vector<std::string> linesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : viewer.logLines()) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    // Holds the key down until a new log line beginning with `prefix`
    // appears, then lets it go; the line, or "" after 20 seconds. Should a
    // frame have missed the let-go of an earlier press of the same key, the
    // key is let go and pressed again.
    std::string hold(const std::string& key, const std::string& prefix)
    {
        const size_t before = linesStartingWith(prefix).size();
        for (int attempt = 0; attempt < 5; ++attempt) {
            viewer.xdotool("keydown --window " + viewer.window + " " + key);
            const auto deadline = std::chrono::steady_clock::now() + 4s;
            while (std::chrono::steady_clock::now() < deadline) {
                const std::vector<std::string> lines = linesStartingWith(prefix);
                if (lines.size() > before) {
                    viewer.xdotool("keyup --window " + viewer.window + " " + key);
                    EXPECT_EQ(lines.size(), before + 1) << "one line for one press of " << key;
                    return lines[before];
                }
                std::this_thread::sleep_for(50ms);
            }
            viewer.xdotool("keyup --window " + viewer.window + " " + key);
            std::this_thread::sleep_for(300ms);
        }
        ADD_FAILURE() << "no line \"" << prefix << "...\" after " << key << "\n" << viewer.logText();
        return "";
    }

    Picture shot(const std::string& name)
    {
        const Picture picture = viewer.screenshot(directory + "/" + name + ".png");
        EXPECT_EQ(picture.width, 640);
        EXPECT_EQ(picture.height, 480);
        return picture;
    }

    // Takes screenshots until one stands in the relation `wanted` to `reference`.
    template <typename Wanted>
    Picture shotUntil(const std::string& name, Wanted wanted, double timeoutSeconds = 15.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        Picture picture = shot(name);
        while (!wanted(picture) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(100ms);
            picture = shot(name);
        }
        return picture;
    }

    // The picture once two screenshots in a row agree: the line of a pause
    // is logged before the pass draws its frame, so the first screenshot
    // after it may still show the frame before.
    Picture settledShot(const std::string& name)
    {
        Picture previous = shot(name);
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(100ms);
            Picture next = shot(name);
            if (samePicture(next, previous)) {
                return next;
            }
            previous = next;
        }
        ADD_FAILURE() << "the picture did not hold still";
        return previous;
    }

    void quit()
    {
        viewer.xdotool("keydown --window " + viewer.window + " Escape");
        EXPECT_EQ(viewer.waitForExit(), 0);
    }

    std::string directory;
    ViewerProcess viewer;
};

TEST_F(AnimationKeysViewerTest, ArrowsPickAnimationsSpacePausesNStepsAndSpaceResumes)
{
    EXPECT_EQ(hold("Up", "torso"), "torso: TORSO_STAND, frames 1 to 10 at 6 fps");
    EXPECT_EQ(hold("Left", "legs"), "legs: LEGS_WALKCR, frames 1 to 12 at 10 fps");

    // Paused, the picture holds still.
    const PartFrames paused = framesOf(hold("space", "animation paused at"));
    EXPECT_GE(paused.legs, 1);
    EXPECT_LE(paused.legs, kLastLegsFrame);
    EXPECT_GE(paused.torso, 1);
    EXPECT_LE(paused.torso, kLastTorsoFrame);
    const Picture held = settledShot("paused-1");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(samePicture(shot("paused-2"), held)) << "two pictures 0.5 s apart while paused";

    // N: one frame on, and held there.
    const PartFrames stepped = framesOf(hold("n", "animation stepped to"));
    EXPECT_GE(stepped.legs, 1);
    EXPECT_LE(stepped.legs, kLastLegsFrame);
    EXPECT_GE(stepped.torso, 1);
    EXPECT_LE(stepped.torso, kLastTorsoFrame);
    const Picture step = shotUntil("stepped-1", [&](const Picture& p) { return !samePicture(p, held); });
    EXPECT_FALSE(samePicture(step, held)) << "N moves the figure";
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(samePicture(shot("stepped-2"), step)) << "still paused after the step";

    // The both-parts animation holds both parts on its one frame.
    EXPECT_EQ(hold("Down", "torso"), "torso: TORSO_STAND2, frames 1 to 10 at 6 fps");
    EXPECT_EQ(hold("Down", "torso"), "torso and legs: BOTH_DEATH1, frames 0 to 0 at 10 fps");
    hold("n", "animation stepped to");
    EXPECT_EQ(hold("n", "animation stepped to"), "animation stepped to legs frame 0, torso frame 0");

    // Both lists wrap round from the first number to their last.
    EXPECT_EQ(hold("Left", "legs"), "legs: LEGS_TURN, frames 1 to 12 at 15 fps");
    EXPECT_EQ(hold("Up", "torso"), "torso: TORSO_STAND2, frames 1 to 10 at 6 fps");

    EXPECT_EQ(hold("space", "animation resumed at"), "animation resumed at legs frame 0, torso frame 0");
    const Picture playing = shot("playing-1");
    EXPECT_FALSE(samePicture(shotUntil("playing-2", [&](const Picture& p) { return !samePicture(p, playing); }),
                             playing))
        << "the figure moves again";
    quit();
}

TEST_F(AnimationKeysViewerTest, HShowsThePanelInTheCornerAndHAgainLeavesThePictureAsBefore)
{
    hold("space", "animation paused at");
    const Picture scene = settledShot("scene");

    EXPECT_EQ(hold("h", "info panel"), "info panel shown");
    const Picture panel = shotUntil("panel", [&](const Picture& p) { return !samePicture(p, scene); });
    int left = 640;
    int top = 480;
    int right = -1;
    int bottom = -1;
    int text = 0;
    for (int y = 0; y < panel.height; ++y) {
        for (int x = 0; x < panel.width; ++x) {
            const unsigned char* now = panel.at(x, y);
            if (std::equal(now, now + 3, scene.at(x, y))) {
                continue;
            }
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
            text += now[0] > 200 && now[1] > 200 && now[2] > 200 ? 1 : 0;
        }
    }
    EXPECT_EQ(left, 0) << "the panel starts at the top-left corner";
    EXPECT_EQ(top, 0);
    EXPECT_GT(right, 200);
    EXPECT_LT(right, 639);
    EXPECT_GT(bottom, 80);
    EXPECT_LT(bottom, 240);
    EXPECT_GT(text, 1000) << "white text";
    const unsigned char* backing = panel.at(1, 1);
    EXPECT_LT(backing[0] + backing[1] + backing[2], 160) << "a dark backing";
    EXPECT_GT(backing[0] + backing[1] + backing[2], 0) << "translucent";

    EXPECT_EQ(hold("h", "info panel"), "info panel hidden");
    EXPECT_TRUE(samePicture(shotUntil("hidden", [&](const Picture& p) { return samePicture(p, scene); }), scene))
        << "the picture as before the panel";
    quit();
}

}  // namespace
