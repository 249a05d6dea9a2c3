// The real viewer settles its allocator at start: a running demo scene faults
// no pages in frame after frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "support/viewer_process.h"

namespace {

// Field 10 of /proc/PID/stat: minor faults of the process and its threads
// that have ended; the live threads' faults are in the task folders.
long minorFaultsOf(int pid)
{
    long total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name may hold spaces: count fields after its ')'.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        for (int i = 3; i <= 10 && fields >> field; ++i) {
        }
        total += std::atol(field.c_str());
    }
    return total;
}

int shownFps(const std::string& caption)
{
    std::smatch match;
    static const std::regex pattern(R"((\d+) fps - )");
    return std::regex_search(caption, match, pattern) ? std::atoi(match[1].str().c_str()) : -1;
}

// Waits until the caption has changed `changes` times.
bool waitForCaptionChanges(ViewerProcess& viewer, int changes, double timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    std::string last = viewer.caption();
    while (changes > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string now = viewer.caption();
        if (now != last) {
            last = now;
            --changes;
        }
    }
    return true;
}

TEST(ViewerFaultsTest, RunningDemoSceneFaultsWellUnderOncePerFrame)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's and keeps its own pages";
#endif
    const std::string directory = makeTempDirectory("faults");
    ASSERT_FALSE(directory.empty());
    const std::string maker = viewerBinary().substr(0, viewerBinary().size() - 6) + "make_demo_scene";
    ASSERT_EQ(std::system((maker + " " + directory + " > /dev/null").c_str()), 0);
    ViewerProcess viewer;
    ASSERT_TRUE(viewer.start(directory));
    ASSERT_FALSE(viewer.waitForWindow(30.0).empty()) << viewer.logText();

    // Warm up: the first latches of the frame count.
    ASSERT_TRUE(waitForCaptionChanges(viewer, 10, 60.0));
    // A steady churn shows in every second; a heap that grows once (a
    // thread's first large block, under load) in one. Judge the quietest.
    long quietest = -1;
    int frames = 0;
    for (int window = 0; window < 3; ++window) {
        const long before = minorFaultsOf(viewer.processId());
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const long faults = minorFaultsOf(viewer.processId()) - before;
        if (quietest < 0 || faults < quietest) {
            quietest = faults;
            frames = static_cast<int>(shownFps(viewer.caption()) * 1.5);
        }
    }
    viewer.stop();
    std::filesystem::remove_all(directory);

    ASSERT_GT(frames, 0);
    EXPECT_LT(quietest, frames / 10 + 5) << quietest << " page faults over about " << frames << " frames";
}

}  // namespace
