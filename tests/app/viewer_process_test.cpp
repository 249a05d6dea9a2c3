// The real program in a real X server, driven with xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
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
    for (int frame = 0; frame < 5; ++frame) {
        const std::string caption = viewer.caption();
        EXPECT_TRUE(std::regex_match(caption, captionPattern)) << caption;
        ASSERT_TRUE(viewer.waitForFrames(1)) << "the caption follows the frames; it stays " << caption;
    }
    ASSERT_EQ(viewer.onDisplay("xdotool getwindowgeometry " + viewer.window + " | grep Geometry"),
              "  Geometry: 640x480");

    // The key stays down until the program has seen it and ended: the X
    // server is this test's own, so no other program sees it held.
    ASSERT_TRUE(viewer.xdotool("keydown --window " + viewer.window + " Escape"));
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
    ASSERT_TRUE(viewer.xdotool("keydown --window " + viewer.window + " F9"));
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

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// No display at all: the video cannot start, which the program says on
// stderr and in its log, and it still ends with 0. Held to X11 (as on a
// desktop), and with SDL left to choose, where it would fall back to a
// driver without windows and run unseen for ever.
TEST(ViewerWithoutDisplay, SaysVideoFailedToStartAndExitsZero)
{
    for (const std::string driver : {"SDL_VIDEODRIVER=x11", "-u SDL_VIDEODRIVER"}) {
        const std::string directory = makeTempDirectory("no-display");
        ASSERT_FALSE(directory.empty());
        const std::string status = commandOutput("cd '" + directory + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                                 driver + " timeout 60 " + viewerBinary() +
                                                 " > out.log 2> err.log; echo $?");
        const std::string log = readText(directory + "/out.log");
        const std::string errors = readText(directory + "/err.log");
        std::filesystem::remove_all(directory);

        EXPECT_EQ(status, "0") << driver << "\n" << log << errors;
        EXPECT_TRUE(linesInOrder(linesOf(log), {"starting vid...", "video failed to start"})) << driver << log;
        EXPECT_EQ(log.find("video restarted\n"), std::string::npos) << driver << log;
        EXPECT_EQ(log.find("killed video"), std::string::npos) << driver << ": no frame loop without video";
        EXPECT_NE(errors.find("quolen: cannot start the video subsystem: "), std::string::npos) << driver << errors;
    }
}

}  // namespace
