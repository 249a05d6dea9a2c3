// The frame loop allocates nothing per pass: counted through the global
// allocation functions while real passes run on the SDL platform.
#include <atomic>
#include <cstdlib>
#include <new>

#include "app/frame_loop.h"
#include "support/gl_test_context.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}

void* operator new(std::size_t size)
{
    if (counting) {
        ++allocations;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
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

}  // namespace
