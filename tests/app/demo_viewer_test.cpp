// The viewer on the demo scene, driven as a user drives it: real program,
// real X server (a private Xvfb), real input through xdotool, and what the
// window shows read back from the X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/viewer_process.h"

namespace {

using Picture = ViewerProcess::Picture;

// The clear colour (0.1, 0.4, 0.6) as the window shows it.
constexpr int kBackground[3] = {26, 102, 153};

bool isBackground(const unsigned char* rgb)
{
    return std::abs(rgb[0] - kBackground[0]) <= 6 && std::abs(rgb[1] - kBackground[1]) <= 6 &&
           std::abs(rgb[2] - kBackground[2]) <= 6;
}

bool isBlack(const unsigned char* rgb)
{
    return rgb[0] < 24 && rgb[1] < 24 && rgb[2] < 24;
}

// What the figure covers and how it is drawn.
struct Figure {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    int area = 0;           // pixels that are not background
    int black = 0;          // outline pixels
    int gaps = 0;           // background pixels between two figure pixels of a row
    std::vector<bool> mask;
    std::vector<unsigned char> rgb;
    int width() const { return right < 0 ? 0 : right - left + 1; }
    int height() const { return bottom < 0 ? 0 : bottom - top + 1; }
};

Figure figureOf(const Picture& picture)
{
    Figure figure;
    figure.mask.assign(static_cast<size_t>(picture.width) * picture.height, false);
    figure.rgb = picture.rgb;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* rgb = picture.at(x, y);
            if (isBackground(rgb)) {
                continue;
            }
            figure.mask[static_cast<size_t>(y) * picture.width + x] = true;
            ++figure.area;
            figure.black += isBlack(rgb) ? 1 : 0;
            figure.left = std::min(figure.left, x);
            figure.right = std::max(figure.right, x);
            figure.top = std::min(figure.top, y);
            figure.bottom = std::max(figure.bottom, y);
        }
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 1; x + 1 < picture.width; ++x) {
            const size_t i = static_cast<size_t>(y) * picture.width + x;
            figure.gaps += (!figure.mask[i] && figure.mask[i - 1] && figure.mask[i + 1]) ? 1 : 0;
        }
    }
    return figure;
}

// Share of the figure's pixels that look clearly different in the other
// picture (another colour, or background), counted in the rows above
// `lastRow`: the walking legs below it change with the animation alone.
double changed(const Figure& a, const Figure& b, int lastRow)
{
    int differing = 0;
    int covered = 0;
    const size_t end = std::min({a.mask.size(), b.mask.size(), static_cast<size_t>(lastRow) * 640});
    for (size_t i = 0; i < end; ++i) {
        if (!a.mask[i] && !b.mask[i]) {
            continue;
        }
        ++covered;
        const int distance = std::abs(a.rgb[3 * i] - b.rgb[3 * i]) + std::abs(a.rgb[3 * i + 1] - b.rgb[3 * i + 1]) +
                             std::abs(a.rgb[3 * i + 2] - b.rgb[3 * i + 2]);
        differing += distance > 90 ? 1 : 0;
    }
    return static_cast<double>(differing) / std::max(1, covered);
}

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class DemoViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = makeTempDirectory("demo");
        ASSERT_FALSE(directory.empty());
        const std::string maker = viewerBinary().substr(0, viewerBinary().size() - 6) + "make_demo_scene";
        ASSERT_EQ(std::system((maker + " " + directory + " > /dev/null").c_str()), 0);
        ASSERT_TRUE(viewer.start(directory));
        ASSERT_FALSE(viewer.waitForWindow(30.0).empty()) << viewer.logText();
        pause(1500);
    }

    // QUOLEN_KEEP_SHOTS keeps the folder with the screenshots for a look.
    void TearDown() override
    {
        viewer.stop();
        if (std::getenv("QUOLEN_KEEP_SHOTS") == nullptr) {
            std::filesystem::remove_all(directory);
        }
    }

    // Keys are polled once a frame: hold a key long enough to be seen.
    void press(const std::string& key)
    {
        viewer.xdotool("keydown --window " + viewer.window + " " + key);
        pause(400);
        viewer.xdotool("keyup --window " + viewer.window + " " + key);
        pause(400);
    }

    // Drags with a mouse button from the window centre, in small steps so
    // that each frame sees some movement.
    void drag(int button, int stepX, int stepY, int steps)
    {
        viewer.xdotool("mousemove --window " + viewer.window + " 320 240");
        pause(200);
        viewer.xdotool("mousedown " + std::to_string(button));
        pause(300);
        for (int i = 0; i < steps; ++i) {
            viewer.xdotool("mousemove_relative -- " + std::to_string(stepX) + " " + std::to_string(stepY));
            pause(60);
        }
        viewer.xdotool("mouseup " + std::to_string(button));
        pause(500);
    }

    // Ctrl held while a button is clicked resets what that button drags.
    void ctrlClick(int button)
    {
        viewer.xdotool("keydown --window " + viewer.window + " Control_L");
        pause(200);
        viewer.xdotool("mousedown " + std::to_string(button));
        pause(400);
        viewer.xdotool("mouseup " + std::to_string(button));
        pause(200);
        viewer.xdotool("keyup --window " + viewer.window + " Control_L");
        pause(500);
    }

    // The frame delta the caption shows, averaged over a few readings.
    double captionDelta()
    {
        double sum = 0.0;
        int readings = 0;
        for (int i = 0; i < 6; ++i) {
            const std::string caption = viewer.caption();
            const size_t dash = caption.find(" - ");
            if (dash != std::string::npos) {
                sum += std::atof(caption.c_str() + dash + 3);
                ++readings;
            }
            pause(100);
        }
        return readings > 0 ? sum / readings : 0.0;
    }

    int pixelsForDegrees(double degrees)
    {
        const double perPixel = 10.0 * std::max(captionDelta(), 0.01);
        return std::clamp(static_cast<int>(degrees / perPixel + 0.5), 2, 80);
    }

    Figure look(const char* name)
    {
        const Picture picture = viewer.screenshot(directory + "/" + name + ".png");
        EXPECT_EQ(picture.width, 640);
        EXPECT_EQ(picture.height, 480);
        if (picture.width != 640 || picture.height != 480) {
            return Figure{};
        }
        return figureOf(picture);
    }

    void quitWith(const std::string& key)
    {
        viewer.xdotool("keydown --window " + viewer.window + " " + key);
        EXPECT_EQ(viewer.waitForExit(), 0);
        EXPECT_TRUE(viewer.waitForLogLine("killed video", 1.0)) << viewer.logText();
    }

    std::string directory;
    ViewerProcess viewer;
};

TEST_F(DemoViewerTest, StartsWithTheWholeSequenceAndShowsTheOutlinedFigure)
{
    const Picture picture = viewer.screenshot(directory + "/start.png");
    ASSERT_EQ(picture.width, 640);
    // The clear colour all round, the figure in the middle.
    for (const auto& corner : {std::pair{2, 2}, std::pair{637, 2}, std::pair{2, 477}, std::pair{637, 477}}) {
        EXPECT_TRUE(isBackground(picture.at(corner.first, corner.second))) << corner.first << "," << corner.second;
    }
    const Figure figure = figureOf(picture);
    EXPECT_GT(figure.area, 10000);
    EXPECT_LT(figure.left, 320);
    EXPECT_GT(figure.right, 320);
    EXPECT_GT(figure.height(), 150);
    EXPECT_GT(figure.black, 1000) << "black outlines";

    const std::vector<std::string> lines = viewer.logLines();
    const std::vector<std::string> expected = {
        "---quolen---", "texture blank.tga loaded", "texture 1d.tga loaded",
        "loading skin file sonic\\lower_sonic.skin ....", "loading anim file sonic\\animation.cfg ....",
        "md3 model loaded", "mesh 0: w_plasma01", "texture plasma\\plasma.tga loaded",
        "texture plasma\\plasma_glo.tga loaded", "starting vid...", "^1Could Not Unregister Class",
        "--old window killed--", "multiple textures extension supported", "--created new gl window--",
        "--video restarted at 640x480--", "texture blank.tga loaded", "loadtex() true", "video restarted"};
    auto position = lines.begin();
    for (const std::string& want : expected) {
        position = std::find(position, lines.end(), want);
        ASSERT_NE(position, lines.end()) << "missing in order: " << want << "\n" << viewer.logText();
    }
    // The torso's meshes take the slots from 18 on, so the weapon's textures
    // land further along the probe: the four meshes still get them.
    int weaponMeshes = 0;
    for (const std::string& line : lines) {
        weaponMeshes += line.rfind("mesh w_plasma0", 0) == 0 && line.find(" set to texture ") != std::string::npos;
    }
    EXPECT_EQ(weaponMeshes, 4);
    for (const std::string& line : lines) {
        if (line.rfind("^1", 0) == 0) {
            EXPECT_EQ(line, "^1Could Not Unregister Class") << "the demo scene loads without errors";
        }
    }
    quitWith("Escape");
}

TEST_F(DemoViewerTest, F4SwitchesToThePlainLookAndF1ShowsItsWireframe)
{
    const Figure cel = look("cel");
    press("F4");
    const Figure plain = look("plain");
    EXPECT_GT(plain.area, cel.area / 2) << "the figure is still there";
    EXPECT_LT(plain.black * 4, cel.black) << "no outline pass in the plain look";

    press("F1");
    const Figure wireframe = look("wireframe");
    EXPECT_GT(wireframe.gaps, 20 * (plain.gaps + 10)) << "lines only: the background shows between them";

    press("F1");
    press("F4");
    const Figure celAgain = look("cel-again");
    EXPECT_GT(celAgain.black, cel.black / 2) << "the outlines are back";
    quitWith("F9");
}

TEST_F(DemoViewerTest, LeftDragTurnsAndTiltsTheFigureAndCtrlWithTheLeftButtonResets)
{
    // The walk and the breath alone, over a second.
    std::vector<Figure> still;
    for (const char* name : {"still-1", "still-2", "still-3"}) {
        still.push_back(look(name));
        pause(300);
    }
    const int upperRows = (still[0].top + still[0].bottom) / 2;
    double animation = 0.0;
    for (size_t i = 1; i < still.size(); ++i) {
        animation = std::max(animation, changed(still[0], still[i], upperRows));
    }

    // A pixel of drag turns the view by 10 x frameDelta degrees, so on a
    // slow or busy machine a fixed drag may turn it a whole circle. The
    // caption tells the frame time: drag by one pixel a frame for about a
    // third of a turn.
    drag(1, 1, 0, pixelsForDegrees(120.0));
    const Figure turned = look("turned");
    double turn = 1.0;
    for (const Figure& reference : still) {
        turn = std::min(turn, changed(reference, turned, upperRows));
    }
    EXPECT_GT(turn, animation + 0.15) << "the turn changes the upper body more than the animation does";

    // Dragging up tilts the view down until it looks straight down, where
    // the figure at the origin lies out of sight below the view.
    drag(1, 0, -20, 15);
    const Figure fromAbove = look("from-above");
    EXPECT_LT(fromAbove.area, still[0].area / 4);

    ctrlClick(1);
    const Figure reset = look("reset");
    // The head stays put while the legs walk: compare the top of the figure.
    EXPECT_NEAR(reset.top, still[0].top, 12) << "back to the start view";
    double back = 1.0;
    for (const Figure& reference : still) {
        back = std::min(back, changed(reference, reset, upperRows));
    }
    EXPECT_LT(back, (animation + turn) / 2) << "nearer the start view than the turned one";
    quitWith("Escape");
}

TEST_F(DemoViewerTest, RightDragZoomsCtrlResetsAndTheWheelLeavesTheView)
{
    const Figure start = look("start");
    // A pixel of drag moves the camera by half the frame delta: drag from
    // distance 10 to about 20, short of where the far plane cuts the figure.
    const int pixels = std::clamp(static_cast<int>(10.0 / (std::max(captionDelta(), 0.01) / 2.0)), 4, 400);
    drag(3, 0, std::max(1, pixels / 10), 10);
    const Figure away = look("away");
    EXPECT_GT(away.area, 0) << "still in view";
    EXPECT_LT(away.height() * 10, start.height() * 9) << "dragging down moves the camera away";

    ctrlClick(3);
    const Figure back = look("back");
    // The head stays put while the legs walk: compare the top of the figure.
    EXPECT_NEAR(back.top, start.top, 12) << "Ctrl with the right button: distance 10 again";
    EXPECT_NEAR(back.area, start.area, start.area / 5);

    // The wheel is recorded, but no control uses it: the view stays.
    viewer.xdotool("click --repeat 3 --delay 100 4");
    viewer.xdotool("click --repeat 3 --delay 100 5");
    pause(500);
    const Figure afterWheel = look("wheel");
    EXPECT_NEAR(afterWheel.top, back.top, 12);
    EXPECT_NEAR(afterWheel.area, back.area, start.area / 5);
    quitWith("F9");
}

}  // namespace
