// Program entry and the frame loop: one pass takes at most one window
// message, samples input, tests the quit keys, advances the clock, updates
// the camera, animates, draws and sets the caption.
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

constexpr int kTitleBufferSize = 200;

// Start values (tests).
void resetFrameClock();

// The program: scene, video, loop, teardown. Always returns 0.
int quolenMain(int argc, char** argv, char** envp);

int frameStep();
uint32_t getTimeMs(int32_t offset);
int requestQuit();
int shutdownGame();
