// The frame loop allocates nothing per pass: counted through the global
// allocation functions while real passes run on the SDL platform.
#include <atomic>
#include <cstdlib>
#include <new>

#include "app/frame_loop.h"
#include "input/animation_controls.h"
#include "support/gl_test_context.h"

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

using FrameAllocationTest = GlTest;

TEST_F(FrameAllocationTest, PassesAllocateNothing)
{
    for (int pass = 0; pass < 10; ++pass) {
        ASSERT_EQ(frameStep(), 1);
    }
    allocations = 0;
    counting = true;
    for (int pass = 0; pass < 200; ++pass) {
        frameStep();
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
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
