// The program-wide platform pointer.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Stays null until setPlatform is called. The run modes set it before their work and clear it
// afterwards.
Platform* currentPlatform = nullptr;
}

Platform& platform()
{
    // Calling platform() with none set aborts with a message, rather than dereferencing null.
    if (currentPlatform == nullptr) {
        std::fputs("quolen: no platform set\n", stderr);
        std::abort();
    }
    return *currentPlatform;
}

void setPlatform(Platform* services)
{
    currentPlatform = services;
}

bool glContextIsCurrent()
{
    return currentPlatform != nullptr && currentPlatform->glContextCurrent();
}
