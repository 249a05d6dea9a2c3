// The C library's allocator, told to keep the memory it has.
#pragma once

// Call once at start, before the window and the rendering context exist.
// 1 when the allocator took the settings, 0 where there is nothing to set.
int settleAllocator();
