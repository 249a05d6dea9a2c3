// bench_info_panel: the frame time of the scene in the current folder (the
// demo scene, say) with the info panel hidden and shown. Runs of whole frame
// loop passes alternate between the two, so a machine busy with other work
// weighs on both alike; the median run of each is reported, in wall-clock
// time and in the processor time of the whole process.
//
// A busy machine disturbs both; the instructions executed it does not. For
// those, run one look only ("hidden" or "shown") under callgrind with
// LP_NUM_THREADS=0, so that llvmpipe draws on the calling thread:
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect=frameStep
//       bench_info_panel 20 1 shown
//
// usage: bench_info_panel [passes-per-run] [runs] [both|hidden|shown]
// (needs a display; the scene's files in the current folder)
#include <GL/gl.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/scene.h"
#include "base/log.h"
#include "input/animation_controls.h"
#include "platform/sdl_platform.h"
#include "video/window.h"

namespace {

void discard(const char*, void*) {}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double processMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

struct RunTime {
    double wallMs = 0.0;        // a pass
    double processMs = 0.0;     // a pass
};

// The time a pass takes, over `passes` passes of the frame loop.
RunTime run(int passes)
{
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    const double processStart = processMs();
    for (int pass = 0; pass < passes; ++pass) {
        frameStep();
    }
    glFinish();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return RunTime{elapsed.count() / passes, (processMs() - processStart) / passes};
}

}  // namespace

int main(int argc, char** argv)
{
    const int passes = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    const std::string looks = argc > 3 ? argv[3] : "both";
    if (passes <= 0 || runs <= 0 || (looks != "both" && looks != "hidden" && looks != "shown")) {
        std::fprintf(stderr, "usage: bench_info_panel [passes-per-run] [runs] [both|hidden|shown]\n");
        return 2;
    }

    SdlPlatform services;
    setPlatform(&services);
    setLogSink(discard, nullptr);
    if (initGame() == 0 || restartVideo() == 0) {
        setLogSink(nullptr, nullptr);
        std::fprintf(stderr, "bench_info_panel: the scene or the window did not start\n");
        return 1;
    }
    frameClock.now = getTimeMs(0);
    animationControls.panelShown = looks == "shown" ? 1 : 0;
    run(passes);  // warm up: shaders compiled, textures resident

    std::vector<double> hiddenWall;
    std::vector<double> shownWall;
    std::vector<double> hiddenProcess;
    std::vector<double> shownProcess;
    for (int round = 0; round < runs; ++round) {
        animationControls.panelShown = looks == "shown" ? 1 : 0;
        const RunTime hidden = run(passes);
        animationControls.panelShown = looks == "hidden" ? 0 : 1;
        const RunTime shown = run(passes);
        hiddenWall.push_back(hidden.wallMs);
        shownWall.push_back(shown.wallMs);
        hiddenProcess.push_back(hidden.processMs);
        shownProcess.push_back(shown.processMs);
    }
    killGLWindow();
    setLogSink(nullptr, nullptr);
    setPlatform(nullptr);

    const auto report = [](const char* what, const char* unit, double without, double with) {
        std::printf("%s: %.3f %s a frame hidden, %.3f shown: the panel costs %.3f, %.1f %%\n", what, without, unit,
                    with, with - without, 100.0 * (with - without) / without);
    };
    report("wall clock  ", "ms", median(hiddenWall), median(shownWall));
    report("processor   ", "ms", median(hiddenProcess), median(shownProcess));

    return 0;
}
