// Frame timing: the frame loop advances the clock once a pass, the frame
// renderer counts every frame it draws, and the caption shows the latch.
#pragma once

#include <cstdint>

struct FrameClock {
    uint32_t now = 0;
    uint32_t previous = 0;
    uint32_t total = 0;
    uint32_t second = 0;
    uint32_t previousSecond = 0;
    int32_t frameCount = 0;
    int32_t fpsShown = 0;
};

extern FrameClock frameClock;
extern float frameDelta;

// Start values (tests).
void resetFrameClock();
