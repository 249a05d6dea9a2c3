// Program entry and the frame loop: one pass takes at most one window
// message, samples input, tests the quit keys, advances the clock, updates
// the camera, animates, draws and sets the caption.
#pragma once

#include <cstdint>

#include "render/frame_clock.h"
#include "video/window.h"

constexpr int kTitleBufferSize = 200;

// The program: scene, video, loop, teardown. Always returns 0.
int quolenMain(int argc, char** argv, char** envp);

// Video, loop and teardown of a scene already set up. Always returns 0.
int runViewer();

int frameStep();
uint32_t getTimeMs(int32_t offset);
int shutdownGame();
