// The real program in a real X server, driven with xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "support/log_capture.h"
#include "support/viewer_process.h"

namespace {

const std::vector<std::string> kVideoStart = {
    "starting vid...", "^1Could Not Unregister Class", "--old window killed--",
    "multiple textures extension supported", "--created new gl window--", "--video restarted at 640x480--",
    "Mesa/X.org llvmpipe", "video restarted",
};

// The vendor and renderer line carries the LLVM version: compare its start.
std::vector<std::string> normalised(std::vector<std::string> lines)
{
    for (std::string& line : lines) {
        if (line.rfind("Mesa/X.org llvmpipe", 0) == 0) {
            line = "Mesa/X.org llvmpipe";
        }
    }
    return lines;
}

class ViewerProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = makeTempDirectory("viewer");
        ASSERT_FALSE(directory.empty());
        ASSERT_TRUE(viewer.start(directory));
        ASSERT_FALSE(viewer.waitForWindow().empty()) << viewer.logText();
    }

    void TearDown() override
    {
        viewer.stop();
        std::filesystem::remove_all(directory);
    }

    std::string directory;
    ViewerProcess viewer;
};

TEST_F(ViewerProcessTest, StartsInAnEmptyFolderShowsTheCaptionAndQuitsOnEscape)
{
    const std::regex captionPattern(R"(\d+ fps - \d+\.\d{4} delta)");
    std::set<std::string> captions;
    for (int i = 0; i < 15; ++i) {
        const std::string caption = viewer.caption();
        EXPECT_TRUE(std::regex_match(caption, captionPattern)) << caption;
        captions.insert(caption);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_GE(captions.size(), 2u) << "the caption follows the frames";
    ASSERT_EQ(viewer.onDisplay("xdotool getwindowgeometry " + viewer.window + " | grep Geometry"),
              "  Geometry: 640x480");

    // A press and release: a key left down would stay down for every other
    // program on the display. The release may find the window gone already.
    viewer.xdotool("key --window " + viewer.window + " Escape");
    EXPECT_EQ(viewer.waitForExit(), 0);
    const std::vector<std::string> lines = normalised(viewer.logLines());
    std::vector<std::string> expected = kVideoStart;
    expected.push_back("killed video");
    EXPECT_TRUE(linesInOrder(lines, expected)) << viewer.logText();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "posted quit msg"), 0);
}

TEST_F(ViewerProcessTest, CloseRequestPostsQuitAndEndsTheSameWay)
{
    ASSERT_TRUE(viewer.requestClose());
    EXPECT_EQ(viewer.waitForExit(), 0);
    const std::vector<std::string> lines = viewer.logLines();
    EXPECT_TRUE(linesInOrder(lines, {"video restarted", "posted quit msg", "killed video"})) << viewer.logText();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "posted quit msg"), 1);
}

TEST_F(ViewerProcessTest, F9Quits)
{
    viewer.xdotool("key --window " + viewer.window + " F9");
    EXPECT_EQ(viewer.waitForExit(), 0);
    EXPECT_TRUE(linesInOrder(viewer.logLines(), {"video restarted", "killed video"})) << viewer.logText();
}

// On an X server without GLX no window can carry an OpenGL context. The
// video start still fails where the program looks for it, at the pixel
// format, and the program ends normally.
TEST(ViewerWithoutOpenGL, FailsAtThePixelFormatAndExitsWithZero)
{
    const std::string directory = makeTempDirectory("no-glx");
    ASSERT_FALSE(directory.empty());
    ViewerProcess viewer;
    ASSERT_TRUE(viewer.start(directory, {}, {"-extension", "GLX"}));
    EXPECT_EQ(viewer.waitForExit(), 0) << viewer.logText();
    // The log only: the program's own diagnostics on standard error begin
    // with its name and share the file.
    std::vector<std::string> logged;
    bool videoStarted = false;
    for (const std::string& line : viewer.logLines()) {
        videoStarted = videoStarted || line == "starting vid...";
        if (videoStarted && line.rfind("quolen: ", 0) != 0) {
            logged.push_back(line);
        }
    }
    const std::vector<std::string> expected = {
        "starting vid...", "^1Could Not Unregister Class", "--old window killed--",
        "^1cannot make a suitable pixelformat", "--created new gl window--", "^1video restart failed at 640x480",
        "video failed to start",
    };
    EXPECT_EQ(logged, expected) << viewer.logText();
    viewer.stop();
    std::filesystem::remove_all(directory);
}

}  // namespace
