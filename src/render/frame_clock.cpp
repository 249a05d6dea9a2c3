// Frame timing record.
#include "render/frame_clock.h"

FrameClock frameClock;
float frameDelta = 0.0f;

void resetFrameClock()
{
    frameClock = FrameClock{};
    // frameDelta lives outside FrameClock, so it is zeroed separately.
    frameDelta = 0.0f;
}
