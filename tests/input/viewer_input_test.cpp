// The real viewer under its own X server, driven with xdotool: the mouse
// capture holds the cursor at the client centre while a button is down, and
// Escape ends the program cleanly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/x_session.h"

namespace {

using xsession::Child;
using xsession::Clock;
using namespace std::chrono_literals;

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

class ViewerUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quolen-input-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        workDir = pattern;

        display = xserver.start((workDir / "xvfb.log").string());
        ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << readFile(workDir / "xvfb.log");

        ASSERT_TRUE(viewer.start({std::string(QUOLEN_BINARY_DIR) + "/quolen"}, {"DISPLAY=" + display},
                                 workDir.string(), logPath().string()));
        const auto deadline = Clock::now() + 60s;
        while (window.empty() && Clock::now() < deadline) {
            std::this_thread::sleep_for(100ms);
            std::istringstream found(xdotool("search --name 'fps - '"));
            found >> window;
        }
        ASSERT_FALSE(window.empty()) << "the viewer's window did not appear; log:\n" << readFile(logPath());

        std::istringstream geometry(xdotool("getwindowgeometry --shell " + window));
        for (std::string line; std::getline(geometry, line);) {
            if (line.rfind("X=", 0) == 0) {
                windowOrigin.x = std::stoi(line.substr(2));
            } else if (line.rfind("Y=", 0) == 0) {
                windowOrigin.y = std::stoi(line.substr(2));
            }
        }
    }

    void TearDown() override
    {
        viewer.stop();
        xserver.stop();
        std::error_code ignored;
        std::filesystem::remove_all(workDir, ignored);
    }

    std::filesystem::path logPath() const { return workDir / "quolen.log"; }

    // Runs xdotool on this display and returns what it printed.
    std::string xdotool(const std::string& arguments) const
    {
        const std::string command = "DISPLAY=" + display + " timeout 10 xdotool " + arguments + " 2>/dev/null";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
                output += buffer;
            }
            pclose(pipe);
        }
        return output;
    }

    // Runs xdotool on this display; false when it fails.
    bool xdotoolSucceeds(const std::string& arguments) const
    {
        const std::string command = "DISPLAY=" + display + " timeout 10 xdotool " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    Point cursor() const
    {
        Point p;
        std::istringstream location(xdotool("getmouselocation --shell"));
        for (std::string line; std::getline(location, line);) {
            if (line.rfind("X=", 0) == 0) {
                p.x = std::stoi(line.substr(2));
            } else if (line.rfind("Y=", 0) == 0) {
                p.y = std::stoi(line.substr(2));
            }
        }
        return p;
    }

    // Waits until the caption has changed `changes` times: after two changes
    // the viewer has run a whole frame (and read the cursor) since the call.
    bool waitForFrames(int changes) const
    {
        const auto deadline = Clock::now() + 60s;
        std::string last = xdotool("getwindowname " + window);
        for (int seen = 0; seen < changes;) {
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(5ms);
            const std::string now = xdotool("getwindowname " + window);
            if (!now.empty() && now != last) {
                ++seen;
                last = now;
            }
        }
        return true;
    }

    // Polls until the cursor is at `where`, or the timeout passes.
    bool cursorReaches(Point where, std::chrono::milliseconds timeout = 30000ms) const
    {
        const auto deadline = Clock::now() + timeout;
        do {
            if (cursor() == where) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < deadline);
        return false;
    }

    void moveInWindow(int x, int y) const
    {
        xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
    }

    // Puts the cursor at a screen point and waits until it is there. The
    // viewer reads the cursor and then puts it back at the centre; a move
    // that lands between the two is undone, so the move is repeated.
    bool placeCursor(Point where) const
    {
        const auto deadline = Clock::now() + 60s;
        do {
            xdotool("mousemove " + std::to_string(where.x) + " " + std::to_string(where.y));
            if (cursorReaches(where, 500ms)) {
                return true;
            }
        } while (Clock::now() < deadline);
        return false;
    }

    // The cursor is at `where` and stays there while the viewer runs two
    // whole frames.
    void expectCursorStays(Point where) const
    {
        ASSERT_TRUE(waitForFrames(2));
        EXPECT_EQ(cursor(), where);
    }

    std::filesystem::path workDir;
    std::string display;
    std::string window;
    Point windowOrigin;
    xsession::PrivateXServer xserver;
    Child viewer;
};

TEST_F(ViewerUnderXvfb, HeldButtonKeepsTheCursorAtTheClientCentre)
{
    const Point centre{windowOrigin.x + 320, windowOrigin.y + 240};

    for (const char* button : {"1", "3"}) {
        SCOPED_TRACE(std::string("button ") + button);

        // No button: the cursor stays where it is put.
        const Point free{windowOrigin.x + 100, windowOrigin.y + 100};
        ASSERT_TRUE(placeCursor(free));
        expectCursorStays(free);

        // The press brings the cursor to the centre, and every move inside
        // the client area is taken back there.
        ASSERT_TRUE(xdotoolSucceeds(std::string("mousedown ") + button));
        EXPECT_TRUE(cursorReaches(centre)) << "cursor at " << cursor();
        moveInWindow(400, 300);
        EXPECT_TRUE(cursorReaches(centre)) << "cursor at " << cursor();
        moveInWindow(640, 480);  // the far corner still counts as inside
        EXPECT_TRUE(cursorReaches(centre)) << "cursor at " << cursor();

        // Outside the client area the cursor is left alone.
        const Point outside{windowOrigin.x + 700, windowOrigin.y + 600};
        ASSERT_TRUE(placeCursor(outside)) << "cursor at " << cursor();
        expectCursorStays(outside);

        // Released: the cursor is free again.
        ASSERT_TRUE(xdotoolSucceeds(std::string("mouseup ") + button));
        const Point released{windowOrigin.x + 200, windowOrigin.y + 150};
        ASSERT_TRUE(placeCursor(released)) << "cursor at " << cursor();
        expectCursorStays(released);
    }

    EXPECT_FALSE(viewer.waitForExit(0ms).has_value()) << "the viewer ended during the drag";
}

TEST_F(ViewerUnderXvfb, EscapeEndsTheViewerWithExitCodeZero)
{
    // Held until the viewer ends: a tap shorter than a frame may fall
    // between two of its samples. The X server is this test's own.
    ASSERT_TRUE(xdotoolSucceeds("keydown --window " + window + " Escape"));
    const std::optional<int> status = viewer.waitForExit(60s);
    ASSERT_TRUE(status.has_value()) << "the viewer did not end; log:\n" << readFile(logPath());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    const std::string log = readFile(logPath());
    EXPECT_NE(log.find("video restarted\n"), std::string::npos) << log;
    EXPECT_NE(log.find("killed video\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("posted quit msg"), std::string::npos) << "Escape ends the loop without a quit message";
}

}  // namespace
