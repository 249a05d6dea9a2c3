// Frames of a loaded character fault no pages in once the allocator keeps its
// memory: counted as the process's minor page faults over real frames of the
// demo scene in every look.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../../tools/demo_figure.h"
#include "app/frame_loop.h"
#include "app/scene.h"
#include "base/allocator.h"
#include "base/log.h"
#include "input/input.h"
#include "support/gl_test_context.h"
#include "textures/texture_registry.h"

namespace {

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void discard(const char*, void*) {}

class PageFaultTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        previousDir = std::filesystem::current_path();
        scratch = std::filesystem::temp_directory_path() / ("quolen_faults_" + std::to_string(getpid()));
        std::filesystem::remove_all(scratch);
        ASSERT_EQ(demo::writeDemoScene(scratch.string()), 0);
        std::filesystem::current_path(scratch);
        resetTextureRegistry();
        resetScene();
        resetFrameClock();
        setLogSink(discard, nullptr);
        initGame();
        setLogSink(nullptr, nullptr);
    }

    void TearDown() override
    {
        resetScene();
        resetTextureRegistry();
        if (!previousDir.empty()) {
            std::filesystem::current_path(previousDir);
            std::filesystem::remove_all(scratch);
        }
        GlTest::TearDown();
    }

    std::filesystem::path previousDir;
    std::filesystem::path scratch;
};

TEST_F(PageFaultTest, SteadyFramesFaultNoPagesInAnyLook)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's and keeps its own pages";
#endif
    ASSERT_EQ(settleAllocator(), 1);

    struct Look {
        const char* name;
        int celShading;
        int wireframe;
        int lighting;
        int texturing;
        int shadingRamp;
    };
    const Look looks[] = {
        {"cel-shaded", 1, 0, 0, 1, 1},
        {"plain", 0, 0, 0, 1, 1},
        {"plain wireframe", 0, 1, 0, 1, 1},
        {"plain lit, no textures", 0, 0, 1, 0, 1},
        {"cel-shaded, no ramp", 1, 0, 0, 1, 0},
    };
    // A steady churn shows in every window of frames; a heap that grows once
    // (a thread's first large block, under load) shows in one. Judge the
    // quietest window.
    constexpr int kFrames = 100;
    constexpr int kWindows = 3;
    for (const Look& look : looks) {
        renderToggles.celShading = look.celShading;
        renderToggles.wireframe = look.wireframe;
        renderToggles.lighting = look.lighting;
        renderToggles.texturing = look.texturing;
        renderToggles.shadingRamp = look.shadingRamp;
        for (int pass = 0; pass < 40; ++pass) {
            ASSERT_EQ(frameStep(), 1);
        }
        long quietest = -1;
        for (int window = 0; window < kWindows; ++window) {
            const long before = minorFaults();
            for (int pass = 0; pass < kFrames; ++pass) {
                frameStep();
            }
            const long faults = minorFaults() - before;
            quietest = quietest < 0 ? faults : std::min(quietest, faults);
        }
        // Well under one a frame; the allocator's defaults give tens to
        // hundreds a frame here.
        EXPECT_LT(quietest, kFrames / 10) << look.name << ": " << quietest << " page faults over " << kFrames
                                          << " frames";
    }
}

}  // namespace
