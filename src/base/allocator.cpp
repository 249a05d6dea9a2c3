// Allocator settings.
//
// The software GL driver allocates and frees blocks of about half a
// megabyte every frame, and many small blocks that grow and shrink the heap.
// With glibc's defaults each large block is a fresh mmap and munmap and each
// shrink gives pages back, so every frame faults its memory in again: tens of
// thousands of page faults a second, a third of the frame time spent in the
// kernel, and half the frame rate. Keeping the memory (large blocks from the
// heap, no trimming, a pad on each heap growth) makes the steady state fault
// nothing, for a few megabytes more of resident memory.
#include "base/allocator.h"

// Any C library header tells which library this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
constexpr int kMmapThreshold = 32 * 1024 * 1024;
constexpr int kTrimThreshold = 256 * 1024 * 1024;
constexpr int kTopPad = 16 * 1024 * 1024;
}

int settleAllocator()
{
#if defined(__GLIBC__)
    const bool settled = mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1 &&
                         mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1 && mallopt(M_TOP_PAD, kTopPad) == 1;
    return settled ? 1 : 0;
#else
    // Other C libraries have no such settings; they keep their defaults.
    return 0;
#endif
}
