// The frame loop allocates nothing per pass: counted through the global
// allocation functions while real passes run on the SDL platform, with no
// scene, with the demo scene, and with a real character of openarena-data.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/frame_loop.h"
#include "app/scene.h"
#include "input/animation_controls.h"
#include "player/anim_config.h"
#include "player/player.h"
#include "player/scene_records.h"
#include "support/gl_test_context.h"
#include "support/log_capture.h"
#include "support/openarena.h"
#include "support/scratch_dir.h"
#include "support/scripted_fixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}

// Every form of the allocation functions is replaced, so memory from any of
// them goes back through the matching release (sanitizers check the pairs).
namespace {
void* countedAllocation(std::size_t size)
{
    if (counting) {
        ++allocations;
    }
    return std::malloc(size == 0 ? 1 : size);
}

// Kept out of line so the compiler does not pair the inlined free() with the
// new-expressions of the callers.
[[gnu::noinline]] void releaseMemory(void* memory)
{
    std::free(memory);
}
}

void* operator new(std::size_t size)
{
    if (void* memory = countedAllocation(size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation(size);
}

void operator delete(void* memory) noexcept
{
    releaseMemory(memory);
}

void operator delete[](void* memory) noexcept
{
    releaseMemory(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    releaseMemory(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    releaseMemory(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    releaseMemory(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    releaseMemory(memory);
}

namespace {

// Allocations made while `passes` frames run, after a few passes that may
// still set things up.
int allocationsOver(int passes)
{
    for (int pass = 0; pass < 10; ++pass) {
        frameStep();
    }
    allocations = 0;
    counting = true;
    for (int pass = 0; pass < passes; ++pass) {
        frameStep();
    }
    counting = false;
    return allocations.load();
}

using FrameAllocationTest = GlTest;

TEST_F(FrameAllocationTest, PassesAllocateNothing)
{
    for (int pass = 0; pass < 10; ++pass) {
        ASSERT_EQ(frameStep(), 1);
    }
    EXPECT_EQ(allocationsOver(200), 0);
}

// The frames that draw a character: meshes, tags, animation, textures.
class LoadedFrameAllocationTest : public GlTest {
protected:
    void SetUp() override
    {
        resetProgramState();
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_FALSE(scratch.path().empty());
        previousDir = std::filesystem::current_path();
        std::filesystem::current_path(scratch.path());
    }

    void TearDown() override
    {
        if (!previousDir.empty()) {
            std::filesystem::current_path(previousDir);
        }
        GlTest::TearDown();
        resetProgramState();
    }

    // Runs frames until the legs have moved on by a few frames of their
    // animation, so the counted passes surely animate and draw the figure;
    // the allocations made meanwhile.
    int allocationsWhileAnimating()
    {
        const int startFrame = players[1].lower.currentFrame;
        int changes = 0;
        int previous = startFrame;
        int allocationCount = 0;
        for (int round = 0; round < 200 && changes < 3; ++round) {
            allocationCount += allocationsOver(20);
            if (players[1].lower.currentFrame != previous) {
                previous = players[1].lower.currentFrame;
                ++changes;
            }
        }
        EXPECT_GE(changes, 3) << "the legs never moved on: the frames did not animate the figure";
        return allocationCount;
    }

    ScratchFolder scratch;
    std::filesystem::path previousDir;
};

TEST_F(LoadedFrameAllocationTest, DemoScenePassesAllocateNothing)
{
    const std::string maker = std::string(QUOLEN_BINARY_DIR) + "/make_demo_scene";
    ASSERT_EQ(std::system((maker + " . > /dev/null").c_str()), 0);
    {
        LogCapture quiet;
        ASSERT_EQ(initGame(), 1);
        ASSERT_EQ(restartVideo(), 1);
    }
    ASSERT_FALSE(players[1].lower.meshes.empty());
    ASSERT_FALSE(players[1].upper.meshes.empty());
    ASSERT_FALSE(weaponModel.meshes.empty());
    EXPECT_EQ(allocationsWhileAnimating(), 0);
}

TEST_F(LoadedFrameAllocationTest, OpenArenaPlayerPassesAllocateNothing)
{
    // The sorceress, the largest character of the package, in her "red"
    // skin set.
    const std::string archive = std::string(kOpenArenaPackage) + "/pak0.pk3";
    ASSERT_TRUE(std::filesystem::exists(archive))
        << "the real-file tests need Debian's openarena-data package (" << kOpenArenaPackage << ")";
    ASSERT_EQ(std::system(("unzip -qq -j '" + archive + "' 'models/players/sorceress/*' -d sorceress > /dev/null 2>&1").c_str()),
              0);
    {
        LogCapture quiet;
        ASSERT_EQ(loadPlayer(players[1], "sorceress", "red"), 1);
    }
    setAnimation(players[1], LEGS_WALK);
    ASSERT_FALSE(players[1].lower.meshes.empty());
    ASSERT_FALSE(players[1].upper.meshes.empty());
    EXPECT_EQ(allocationsWhileAnimating(), 0);
}

TEST_F(FrameAllocationTest, PassesWithTheInfoPanelAllocateNothing)
{
    animationControls.panelShown = 1;
    for (int pass = 0; pass < 10; ++pass) {
        ASSERT_EQ(frameStep(), 1);
    }
    allocations = 0;
    counting = true;
    for (int pass = 0; pass < 200; ++pass) {
        frameStep();
    }
    counting = false;
    resetAnimationControls();
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
