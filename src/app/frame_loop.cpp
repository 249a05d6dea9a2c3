// Program entry and the frame loop.
#include "app/frame_loop.h"

#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "app/scene.h"
#include "app/scene_clock.h"
#include "input/camera.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/frame_renderer.h"
#include "video/window.h"

namespace {
// The 32-bit float nearest to 1/70.
constexpr float kDeltaPerMs = 0.014285714f;
}

// The offset is converted to unsigned and added modulo 2^32, so a negative offset moves the
// reading back; for example, -5 yields the current time minus 5.
uint32_t getTimeMs(int32_t offset)
{
    return platform().timeGetTime() + static_cast<uint32_t>(offset);
}

int shutdownGame()
{
    return 1;
}

// Returns 0 to end the loop, on a quit message or on either of the two quit keys, and 1 after a
// full frame.
int frameStep()
{
    PlatformMessage message;
    // Takes at most one pending message per pass, so a backlog of messages is drained over several
    // frames.
    if (platform().peekMessage(message) != 0) {
        if (message.message == WM_QUIT) {
            return 0;
        }
        platform().translateMessage(message);
        platform().dispatchMessage(message);
    }

    sampleInput();
    if (keys[27] != 0 || keys[120] != 0) {
        return 0;
    }

    frameClock.previous = frameClock.now;
    frameClock.now = getTimeMs(0);
    // Unsigned subtraction gives the right elapsed time even when the millisecond counter wraps
    // past zero.
    const uint32_t elapsedMs = frameClock.now - frameClock.previous;
    frameClock.total += elapsedMs;
    frameClock.previousSecond = frameClock.second;
    frameClock.second = frameClock.total / 1000;
    // Elapsed time in units of 1/70 s; for example, 14 ms gives a delta of 0.2.
    frameDelta = static_cast<float>(elapsedMs) * kDeltaPerMs;
    // When the whole-second count of the running total changes, the frame count gathered over the
    // finished second becomes the shown rate and starts again from zero.
    if (frameClock.second != frameClock.previousSecond) {
        frameClock.fpsShown = frameClock.frameCount;
        frameClock.frameCount = 0;
    }

    updateCamera(frameDelta);

    // The animation gets the raw clock reading in seconds, not the running total.
    animateScene(static_cast<float>(frameClock.now / 1000.0));

    renderFrame();

    char title[kTitleBufferSize];
    std::memset(title, 0, sizeof title);
    // snprintf cuts the caption at the buffer size, so a long value cannot overrun it.
    std::snprintf(title, sizeof title, "%d fps - %.4f delta", frameClock.fpsShown, static_cast<double>(frameDelta));
    platform().setWindowText(hWnd, title);
    return 1;
}

int quolenMain(int /*argc*/, char** /*argv*/, char** /*envp*/)
{
    if (initGame() == 0) {
        logPrint("failed to init game.");
        return 0;
    }
    return runViewer();
}

int runViewer()
{
    logPrint("starting vid...");
    if (restartVideo() == 0) {
        logPrint("video failed to start");
        return 0;
    }
    logPrint("video restarted");

    // The first pass measures from here, so its elapsed time is 0 rather
    // than the whole clock reading.
    frameClock.now = getTimeMs(0);
    while (frameStep() != 0) {
    }

    if (killGLWindow() == 1) {
        logPrint("killed video");
    } else {
        logPrint("couldnt kill video");
    }
    shutdownGame();
    return 0;
}
