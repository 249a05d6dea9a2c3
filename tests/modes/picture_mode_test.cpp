// The picture and benchmark modes as a user runs them: the real program in
// a scratch copy of the demo scene, with no display at all (SDL's offscreen
// driver) or on a private X server, its PNG files read back and checked.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/viewer_process.h"

namespace {

// The clear colour (0.1, 0.4, 0.6) in 8 bits a channel.
constexpr unsigned char kBackground[3] = {26, 102, 153};

struct Png {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

Png readPng(const std::string& path)
{
    Png png;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
    if (pixels == nullptr) {
        return Png{};
    }
    png.rgb.assign(pixels, pixels + static_cast<size_t>(png.width) * png.height * 3);
    stbi_image_free(pixels);
    return png;
}

// What the demo figure shows of itself.
struct Look {
    int figure = 0;   // pixels that are not the clear colour
    int outline = 0;  // black
    int jacket = 0;   // the orange of the jacket texture
};

Look lookOf(const Png& png)
{
    Look look;
    for (size_t i = 0; i + 2 < png.rgb.size(); i += 3) {
        const unsigned char* p = &png.rgb[i];
        if (p[0] == kBackground[0] && p[1] == kBackground[1] && p[2] == kBackground[2]) {
            continue;
        }
        ++look.figure;
        look.outline += (p[0] < 24 && p[1] < 24 && p[2] < 24) ? 1 : 0;
        look.jacket += (p[0] > 200 && p[1] >= 100 && p[1] <= 190 && p[2] < 90) ? 1 : 0;
    }
    return look;
}

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class PictureModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = makeTempDirectory("picture");
        ASSERT_FALSE(directory.empty());
        const std::string maker = viewerBinary().substr(0, viewerBinary().size() - 6) + "make_demo_scene";
        ASSERT_EQ(std::system((maker + " " + directory + " > /dev/null").c_str()), 0);
    }

    void TearDown() override { std::filesystem::remove_all(directory); }

    // Runs quolen in the scene folder with no display at all.
    ProgramRun runHeadless(const std::vector<std::string>& arguments) const
    {
        std::string command = "cd " + quoted(directory) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                              quoted(viewerBinary());
        for (const std::string& argument : arguments) {
            command += " " + quoted(argument);
        }
        command += " > run.out 2> run.err";
        ProgramRun run;
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = fileText(directory + "/run.out");
        run.err = fileText(directory + "/run.err");
        return run;
    }

    // The files in the scene folder, so a test sees what a run left there.
    std::vector<std::string> pngFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
            if (entry.path().extension() == ".png") {
                names.push_back(entry.path().lexically_relative(directory).string());
            }
        }
        return names;
    }

    std::string directory;
};

size_t lineCount(const std::string& text)
{
    size_t lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

TEST_F(PictureModeTest, WithNoDisplayWritesTheTexturedFigureWithOutlines)
{
    const ProgramRun run = runHeadless({"--output", "a.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The scene is set up and the video started as in the window.
    EXPECT_NE(run.out.find("---quolen---"), std::string::npos);
    EXPECT_NE(run.out.find("starting vid...\n"), std::string::npos);
    EXPECT_NE(run.out.find("video restarted\n"), std::string::npos);
    EXPECT_NE(run.out.find("killed video\n"), std::string::npos);

    const Png png = readPng(directory + "/a.png");
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);
    const unsigned char* corner = png.at(0, 0);
    EXPECT_EQ(std::vector<unsigned char>(corner, corner + 3), std::vector<unsigned char>(kBackground, kBackground + 3));
    const Look look = lookOf(png);
    EXPECT_GT(look.figure, 10000);
    EXPECT_GT(look.outline, 1000);
    // Textures uploaded under the offscreen (EGL) context: the jacket's
    // texture colour shows, and it is gone when the textures are off.
    EXPECT_GT(look.jacket, 1000);

    ASSERT_EQ(runHeadless({"--output", "plain.png", "--no-textures"}).exitCode, 0);
    const Look untextured = lookOf(readPng(directory + "/plain.png"));
    EXPECT_EQ(untextured.jacket, 0);
    EXPECT_EQ(untextured.figure, look.figure);
}

TEST_F(PictureModeTest, SizeCameraAndLookChangeThePicture)
{
    ASSERT_EQ(runHeadless({"--output", "small.png", "--size", "320x200"}).exitCode, 0);
    const Png small = readPng(directory + "/small.png");
    EXPECT_EQ(small.width, 320);
    EXPECT_EQ(small.height, 200);

    ASSERT_EQ(runHeadless({"--output", "start.png"}).exitCode, 0);
    ASSERT_EQ(runHeadless({"--output", "far.png", "--distance", "20"}).exitCode, 0);
    ASSERT_EQ(runHeadless({"--output", "plainlook.png", "--plain"}).exitCode, 0);
    const Look start = lookOf(readPng(directory + "/start.png"));
    const Look far = lookOf(readPng(directory + "/far.png"));
    const Look plain = lookOf(readPng(directory + "/plainlook.png"));
    // Twice as far: about a quarter of the area.
    EXPECT_LT(far.figure, start.figure / 3);
    EXPECT_GT(far.figure, start.figure / 6);
    // The plain look has no outlines.
    EXPECT_LT(plain.outline, start.outline / 10);
}

TEST_F(PictureModeTest, FramesFollowTheClockAndTheTurn)
{
    // The legs walk at 15 frames a second: pictures a third of a second
    // apart differ; a turntable of three pictures shows three sides.
    const ProgramRun run = runHeadless({"--output", "walk%d.png", "--frames", "3", "--step", "0.3333"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Png first = readPng(directory + "/walk0.png");
    const Png second = readPng(directory + "/walk1.png");
    const Png third = readPng(directory + "/walk2.png");
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(third.width, 640);
    EXPECT_NE(first.rgb, second.rgb);
    EXPECT_NE(second.rgb, third.rgb);

    // One picture at --time equals the picture of a strip at the same time.
    ASSERT_EQ(runHeadless({"--output", "one.png", "--time", "0.3333"}).exitCode, 0);
    EXPECT_EQ(readPng(directory + "/one.png").rgb, second.rgb);

    ASSERT_EQ(runHeadless({"--output", "turn%d.png", "--frames", "2", "--step", "0", "--turn", "90"}).exitCode, 0);
    ASSERT_EQ(runHeadless({"--output", "side.png", "--yaw", "90"}).exitCode, 0);
    EXPECT_EQ(readPng(directory + "/turn0.png").rgb, first.rgb);
    EXPECT_EQ(readPng(directory + "/turn1.png").rgb, readPng(directory + "/side.png").rgb);
    EXPECT_NE(first.rgb, readPng(directory + "/side.png").rgb);
}

struct BadUsageCase {
    const char* name;
    std::vector<std::string> arguments;
};

TEST_F(PictureModeTest, BadUsageExitsTwoWithTheFaultAndTheUsageAndWritesNothing)
{
    std::filesystem::create_directory(directory + "/locked");
    chmod((directory + "/locked").c_str(), 0555);
    const bool root = geteuid() == 0;  // root writes anywhere
    const std::vector<BadUsageCase> cases = {
        {"size 0", {"--output", "a.png", "--size", "0x480"}},
        {"negative size", {"--output", "a.png", "--size", "-640x480"}},
        {"size not a number", {"--output", "a.png", "--size", "widex480"}},
        {"side over 8192", {"--output", "a.png", "--size", "8193x480"}},
        {"folder missing", {"--output", "missing/a.png"}},
        {"frames 0", {"--output", "a%d.png", "--frames", "0"}},
        {"frames without %d", {"--output", "a.png", "--frames", "2"}},
        {"benchmark 0", {"--benchmark", "0"}},
    };
    for (const BadUsageCase& c : cases) {
        const ProgramRun run = runHeadless(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.name;
        // The line naming the fault, then the usage line.
        EXPECT_EQ(lineCount(run.err), 2u) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.rfind("quolen: ", 0), 0u) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("\nUsage: quolen"), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
    if (!root) {
        const ProgramRun run = runHeadless({"--output", "locked/a.png"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(lineCount(run.err), 2u) << run.err;
    }
    EXPECT_EQ(pngFiles(), std::vector<std::string>{});
}

TEST_F(PictureModeTest, AFailedWriteExitsOneWithOneLine)
{
    // A folder where the file should be, and a device that is always full.
    std::filesystem::create_directory(directory + "/taken.png");
    const std::vector<std::string> targets = {"taken.png", "/dev/full"};
    for (const std::string& target : targets) {
        const ProgramRun run = runHeadless({"--output", target});
        EXPECT_EQ(run.exitCode, 1) << target;
        EXPECT_EQ(lineCount(run.err), 1u) << target << ": " << run.err;
        EXPECT_NE(run.err.find("cannot write '" + target + "'"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_directory(directory + "/taken.png"));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

TEST_F(PictureModeTest, BenchmarkPrintsItsLine)
{
    const ProgramRun run = runHeadless({"--benchmark", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::regex line(R"(benchmark: (\d+) frames in [0-9.]+ s at 640x480, [0-9.]+ fps, frame time p50 [0-9.]+ ms, )"
                          R"(p95 [0-9.]+ ms, p99 [0-9.]+ ms\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.out, match, line)) << run.out;
    EXPECT_GT(std::stoi(match[1].str()), 0);
}

// The window and the picture draw the same frame through the same renderer;
// the only difference the two contexts could make (a GLX window on the X
// server, an EGL one with no display) must not show. The animation is held
// still (every rate 0), since the window runs on the wall clock.
TEST_F(PictureModeTest, HeadlessPictureEqualsTheWindowScreenshot)
{
    const std::string config = directory + "/sonic/animation.cfg";
    std::string held;
    {
        std::ifstream in(config);
        std::string line;
        const std::regex rate(R"(^(\s*\d+\s+\d+\s+\d+\s+)\d+)");
        while (std::getline(in, line)) {
            held += std::regex_replace(line, rate, "${1}0") + "\n";
        }
    }
    std::ofstream(config) << held;

    ASSERT_EQ(runHeadless({"--output", "still.png", "--time", "2.5"}).exitCode, 0);
    const Png picture = readPng(directory + "/still.png");
    ASSERT_EQ(picture.width, 640);

    ViewerProcess viewer;
    ASSERT_TRUE(viewer.start(directory));
    ASSERT_FALSE(viewer.waitForWindow(30.0).empty()) << viewer.logText();
    // Wait for a drawn frame: the clear colour in the corner and the figure
    // on it (a window not yet drawn shows black or nothing).
    ViewerProcess::Picture shot;
    for (int attempt = 0; attempt < 100; ++attempt) {
        shot = viewer.screenshot();
        if (shot.width == 640 && shot.height == 480 && std::equal(kBackground, kBackground + 3, shot.at(0, 0)) &&
            lookOf(Png{shot.width, shot.height, shot.rgb}).figure > 10000) {
            break;
        }
    }
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    int differing = 0;
    for (size_t i = 0; i < shot.rgb.size(); i += 3) {
        differing += (shot.rgb[i] != picture.rgb[i] || shot.rgb[i + 1] != picture.rgb[i + 1] ||
                      shot.rgb[i + 2] != picture.rgb[i + 2]) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lookOf(picture).figure, 10000);
}

}  // namespace
