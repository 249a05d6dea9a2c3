// --benchmark: the window's frame (animation and renderFrame) drawn as fast
// as the machine allows for the given time, vsync off, then one line of
// timings. In a window when there is a display, offscreen when there is none.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/scene_clock.h"
#include "modes/modes.h"
#include "modes/scene_view.h"
#include "platform/sdl_platform.h"
#include "render/frame_renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The frame time below which `share` of the sorted times fall (nearest rank).
double percentile(const std::vector<double>& sorted, double share)
{
    const auto rank = static_cast<size_t>(share * static_cast<double>(sorted.size()) + 0.999999);
    return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

int drawForTime(const Options& options)
{
    if (const int failed = startSceneView(options); failed != 0) {
        return failed;
    }
    aimSceneCamera(options, 0.0f);

    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(options.benchmarkSeconds * 2000.0f) + 16);
    const Clock::time_point start = Clock::now();
    Clock::time_point frameStart = start;
    double elapsed = 0.0;
    while (elapsed < static_cast<double>(options.benchmarkSeconds)) {
        // The animation runs on from --time with the clock, as in the window.
        animateScene(options.time + static_cast<float>(elapsed));
        renderFrame();
        // Wait for the driver, so a frame's time is the time it took to draw.
        glFinish();
        const Clock::time_point frameEnd = Clock::now();
        frameMs.push_back(secondsBetween(frameStart, frameEnd) * 1000.0);
        frameStart = frameEnd;
        elapsed = secondsBetween(start, frameEnd);
    }
    stopSceneView();

    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    std::printf("benchmark: %zu frames in %.2f s at %dx%d, %.1f fps, frame time p50 %.2f ms, p95 %.2f ms, "
                "p99 %.2f ms\n",
                frameMs.size(), elapsed, options.width, options.height, static_cast<double>(frameMs.size()) / elapsed,
                percentile(sorted, 0.50), percentile(sorted, 0.95), percentile(sorted, 0.99));
    return 0;
}

}  // namespace

int runBenchmark(const Options& options)
{
    SdlPlatformSettings settings;
    settings.hidden = !displayAvailable();
    settings.offscreenWithoutDisplay = true;
    settings.noVsync = true;
    SdlPlatform services(settings);
    setPlatform(&services);
    const int exitCode = drawForTime(options);
    setPlatform(nullptr);
    return exitCode;
}
