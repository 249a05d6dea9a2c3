// The real viewer under its own X server, driven with xdotool: the mouse
// capture holds the cursor at the client centre while a button is down, and
// Escape ends the program cleanly. Every child process is killed at the end
// of a test, whatever happened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A child process that is killed and reaped when the object goes away.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    // Starts argv[0] (searched on PATH) with extra environment entries, in
    // `directory`, its standard output and error going to `outputPath`.
    // Descriptors made without close-on-exec are inherited.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
               const std::string& directory, const std::string& outputPath)
    {
        std::vector<std::string> envStrings;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            envStrings.emplace_back(*entry);
        }
        envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> env;
        for (std::string& entry : envStrings) {
            env.push_back(entry.data());
        }
        env.push_back(nullptr);
        std::vector<std::string> args = argv;
        std::vector<char*> argp;
        for (std::string& arg : args) {
            argp.push_back(arg.data());
        }
        argp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (!directory.empty()) {
            posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        }
        const int result = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0) {
            pid = -1;
        }
        return pid > 0;
    }

    // The exit status once the child has ended within the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (pid > 0) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                exitStatus = status;
                return status;
            }
            if (Clock::now() > deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(20ms);
        }
        return exitStatus;
    }

    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            pid = -1;
        }
    }

private:
    pid_t pid = -1;
    std::optional<int> exitStatus;
};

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

        // Xvfb picks a free display and writes its number to the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const bool started = xserver.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                            "1024x768x24", "-nolisten", "tcp"},
                                           {}, "", (workDir / "xvfb.log").string());
        close(fds[1]);
        std::string number;
        if (started) {
            pollfd readable{fds[0], POLLIN, 0};
            char buffer[32];
            while (poll(&readable, 1, 10000) > 0) {
                const ssize_t got = read(fds[0], buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                number.append(buffer, static_cast<size_t>(got));
                if (number.find('\n') != std::string::npos) {
                    break;
                }
            }
        }
        close(fds[0]);
        ASSERT_TRUE(started) << "Xvfb did not start";
        ASSERT_FALSE(number.empty()) << "Xvfb reported no display: " << readFile(workDir / "xvfb.log");
        display = ":" + std::to_string(std::stoi(number));

        ASSERT_TRUE(viewer.start({std::string(QUOLEN_BINARY_DIR) + "/quolen"}, {"DISPLAY=" + display},
                                 workDir.string(), logPath().string()));
        const auto deadline = Clock::now() + 15s;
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

    // Polls until the cursor is at `where`, or the timeout passes.
    bool cursorReaches(Point where, std::chrono::milliseconds timeout = 5000ms) const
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
        for (int attempt = 0; attempt < 20; ++attempt) {
            xdotool("mousemove " + std::to_string(where.x) + " " + std::to_string(where.y));
            if (cursorReaches(where, 100ms)) {
                return true;
            }
        }
        return false;
    }

    std::filesystem::path workDir;
    std::string display;
    std::string window;
    Point windowOrigin;
    Child xserver;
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
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(cursor(), free);

        // The press brings the cursor to the centre, and every move inside
        // the client area is taken back there.
        xdotool(std::string("mousedown ") + button);
        EXPECT_TRUE(cursorReaches(centre)) << "cursor at " << cursor();
        moveInWindow(400, 300);
        EXPECT_TRUE(cursorReaches(centre)) << "cursor at " << cursor();
        moveInWindow(640, 480);  // the far corner still counts as inside
        EXPECT_TRUE(cursorReaches(centre)) << "cursor at " << cursor();

        // Outside the client area the cursor is left alone.
        const Point outside{windowOrigin.x + 700, windowOrigin.y + 600};
        ASSERT_TRUE(placeCursor(outside)) << "cursor at " << cursor();
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(cursor(), outside);

        // Released: the cursor is free again.
        xdotool(std::string("mouseup ") + button);
        const Point released{windowOrigin.x + 200, windowOrigin.y + 150};
        ASSERT_TRUE(placeCursor(released)) << "cursor at " << cursor();
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(cursor(), released);
    }

    EXPECT_FALSE(viewer.waitForExit(0ms).has_value()) << "the viewer ended during the drag";
}

TEST_F(ViewerUnderXvfb, EscapeEndsTheViewerWithExitCodeZero)
{
    xdotool("key --window " + window + " Escape");
    const std::optional<int> status = viewer.waitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "the viewer did not end; log:\n" << readFile(logPath());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    const std::string log = readFile(logPath());
    EXPECT_NE(log.find("video restarted\n"), std::string::npos) << log;
    EXPECT_NE(log.find("killed video\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("posted quit msg"), std::string::npos) << "Escape ends the loop without a quit message";
}

}  // namespace
