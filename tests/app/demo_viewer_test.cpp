// The viewer on the demo scene, driven as a user drives it: real program,
// real X server (a private Xvfb), real input through xdotool, and what the
// window shows read back from the X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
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

// Mean brightness and mean saturation (max - min channel) of the figure's
// pixels that are not outline.
struct Shades {
    double brightness = 0.0;
    double saturation = 0.0;
};

Shades shadesOf(const Figure& figure)
{
    Shades shades;
    int counted = 0;
    for (size_t i = 0; i < figure.mask.size(); ++i) {
        const unsigned char* rgb = &figure.rgb[3 * i];
        if (!figure.mask[i] || isBlack(rgb)) {
            continue;
        }
        shades.brightness += (rgb[0] + rgb[1] + rgb[2]) / 3.0;
        shades.saturation += std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]});
        ++counted;
    }
    if (counted > 0) {
        shades.brightness /= counted;
        shades.saturation /= counted;
    }
    return shades;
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
        ASSERT_FALSE(viewer.waitForWindow().empty()) << viewer.logText();
        ASSERT_TRUE(viewer.waitForFrames(4)) << "the viewer draws frames";
    }

    // QUOLEN_KEEP_SHOTS keeps the folder with the screenshots for a look.
    void TearDown() override
    {
        viewer.stop();
        if (std::getenv("QUOLEN_KEEP_SHOTS") == nullptr) {
            std::filesystem::remove_all(directory);
        }
    }

    // Keys are sampled once a frame: each is held until a whole frame has
    // seen it down, then up.
    void press(const std::string& key) { ASSERT_TRUE(viewer.holdKey(key)) << key; }

    // Runs an xdotool command, then waits for two frames so that the viewer
    // has taken what it did.
    void send(const std::string& arguments)
    {
        ASSERT_TRUE(viewer.xdotool(arguments)) << "xdotool " << arguments;
        ASSERT_TRUE(viewer.waitForFrames(2)) << "after xdotool " << arguments;
    }

    // The frame delta of the caption, or 0 when it shows none.
    double shownDelta()
    {
        const std::string caption = viewer.caption();
        const size_t dash = caption.find(" - ");
        return dash == std::string::npos ? 0.0 : std::atof(caption.c_str() + dash + 3);
    }

    // Drags with a mouse button from the window centre, a step at a time,
    // until about `amount` is reached. Each pixel moves the camera by
    // `perPixel` x the delta of the frame that takes it, and frames take
    // longer or shorter as the machine's load changes, so each step waits
    // for the frames that take it and counts the largest delta they show:
    // the drag never goes much beyond `amount`.
    void drag(int button, int stepX, int stepY, double perPixel, double amount)
    {
        send("mousemove --window " + viewer.window + " 320 240");
        send("mousedown " + std::to_string(button));
        const double pixelsPerStep = std::abs(stepX) + std::abs(stepY);
        double moved = 0.0;
        for (int step = 0; step < 400 && moved < amount; ++step) {
            ASSERT_TRUE(viewer.xdotool("mousemove_relative -- " + std::to_string(stepX) + " " + std::to_string(stepY)));
            double delta = shownDelta();
            for (int frame = 0; frame < 2; ++frame) {
                ASSERT_TRUE(viewer.waitForFrames(1));
                delta = std::max(delta, shownDelta());
            }
            moved += pixelsPerStep * perPixel * std::max(delta, 0.001);
        }
        EXPECT_GE(moved, amount) << "the drag did not get there in 400 steps";
        send("mouseup " + std::to_string(button));
    }

    // Ctrl held while a button is clicked resets what that button drags.
    void ctrlClick(int button)
    {
        send("keydown --window " + viewer.window + " Control_L");
        send("mousedown " + std::to_string(button));
        send("mouseup " + std::to_string(button));
        send("keyup --window " + viewer.window + " Control_L");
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

    // The key stays down until the viewer has ended (the X server is this
    // test's own).
    void quitWith(const std::string& key)
    {
        ASSERT_TRUE(viewer.xdotool("keydown --window " + viewer.window + " " + key));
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

// What each of the other feature keys changes in the start-up (cel-shaded)
// look, and the same key again brings the picture back.
struct ToggleCase {
    const char* key;
    const char* change;
    bool (*shows)(const Figure& before, const Figure& after);
};

const ToggleCase kToggleCases[] = {
    {"F2", "lighting also lights the outlines: far fewer black pixels",
     [](const Figure& before, const Figure& after) { return after.black * 4 < before.black * 3; }},
    {"F3", "no skin textures: grey bands, brighter and without colour",
     [](const Figure& before, const Figure& after) {
         return shadesOf(after).saturation * 3 < shadesOf(before).saturation &&
                shadesOf(after).brightness > shadesOf(before).brightness + 40;
     }},
    {"F5", "no shading ramp: the flat skin colours, brighter than the bands",
     [](const Figure& before, const Figure& after) {
         return shadesOf(after).brightness > shadesOf(before).brightness + 12;
     }},
};

TEST_F(DemoViewerTest, F2F3AndF5EachChangeTheCelLookAndBack)
{
    for (const ToggleCase& c : kToggleCases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.change);
        const Figure before = look((std::string(c.key) + "-before").c_str());
        press(c.key);
        const Figure after = look((std::string(c.key) + "-on").c_str());
        EXPECT_GT(after.area, before.area / 2) << "the figure is still there";
        EXPECT_TRUE(c.shows(before, after))
            << "black " << before.black << " -> " << after.black << ", brightness " << shadesOf(before).brightness
            << " -> " << shadesOf(after).brightness << ", saturation " << shadesOf(before).saturation << " -> "
            << shadesOf(after).saturation;
        press(c.key);
        const Figure back = look((std::string(c.key) + "-off").c_str());
        EXPECT_FALSE(c.shows(before, back)) << "the same key again turns it off";
    }
    quitWith("Escape");
}

TEST_F(DemoViewerTest, LeftDragTurnsAndTiltsTheFigureAndCtrlWithTheLeftButtonResets)
{
    // The walk and the breath alone, about 0.3 s of the animation clock
    // apart (and at least two frames). Much further apart, the breath alone
    // would change the upper body about as much as the turn below does.
    std::vector<Figure> still;
    for (const char* name : {"still-1", "still-2", "still-3"}) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        still.push_back(look(name));
        ASSERT_TRUE(viewer.waitForFrames(2));
        std::this_thread::sleep_until(next);
    }
    const int upperRows = (still[0].top + still[0].bottom) / 2;
    double walk = 0.0;
    for (size_t i = 1; i < still.size(); ++i) {
        walk = std::max(walk, changed(still[0], still[i], 480));
    }
    std::cout << "[ measured ] animation alone changes " << walk << " of the figure\n";
    EXPECT_GT(walk, 0.03) << "the figure walks";

    // The breath moves the upper body about as much as a small turn: pause
    // the character, so only the camera changes the picture from here on.
    press("space");
    const auto pausedLogged = [this] {
        for (const std::string& line : viewer.logLines()) {
            if (line.rfind("animation paused at", 0) == 0) {
                return true;
            }
        }
        return false;
    };
    for (int wait = 0; wait < 600 && !pausedLogged(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(pausedLogged()) << viewer.logText();
    ASSERT_TRUE(viewer.waitForFrames(2));
    const Figure paused = look("paused");

    // A pixel of drag turns the view by 10 x frameDelta degrees: about a
    // third of a turn.
    drag(1, 1, 0, 10.0, 120.0);
    const Figure turned = look("turned");
    const double turn = changed(paused, turned, upperRows);
    EXPECT_GT(turn, 0.15) << "the turn changes the upper body";

    // Dragging up tilts the view down until it looks straight down, where
    // the figure at the origin lies out of sight below the view.
    drag(1, 0, -5, 1.0, 60.0);
    const Figure fromAbove = look("from-above");
    EXPECT_LT(fromAbove.area, paused.area / 4);

    ctrlClick(1);
    const Figure reset = look("reset");
    EXPECT_NEAR(reset.top, paused.top, 12) << "back to the start view";
    EXPECT_LT(changed(paused, reset, upperRows), turn / 4) << "nearer the start view than the turned one";
    quitWith("Escape");
}

TEST_F(DemoViewerTest, RightDragZoomsCtrlResetsAndTheWheelLeavesTheView)
{
    const Figure start = look("start");
    // A pixel of drag moves the camera by half the frame delta: drag from
    // distance 10 to about 20, short of where the far plane cuts the figure.
    drag(3, 0, 2, 0.5, 10.0);
    const Figure away = look("away");
    EXPECT_GT(away.area, 0) << "still in view";
    EXPECT_LT(away.height() * 10, start.height() * 9) << "dragging down moves the camera away";

    ctrlClick(3);
    const Figure back = look("back");
    // The head stays put while the legs walk: compare the top of the figure.
    EXPECT_NEAR(back.top, start.top, 12) << "Ctrl with the right button: distance 10 again";
    EXPECT_NEAR(back.area, start.area, start.area / 5);

    // The wheel is recorded, but no control uses it: the view stays.
    send("click --repeat 3 --delay 100 4");
    send("click --repeat 3 --delay 100 5");
    const Figure afterWheel = look("wheel");
    EXPECT_NEAR(afterWheel.top, back.top, 12);
    EXPECT_NEAR(afterWheel.area, back.area, start.area / 5);
    quitWith("F9");
}

}  // namespace
