// The scene's animation clock.
#include "app/scene_clock.h"

#include <cmath>
#include <cstdint>

#include "player/player.h"
#include "player/scene_records.h"

namespace {
// The millisecond of the last pass poseSceneAt made, or -1 before the first.
int64_t lastPosedMs = -1;
}

void animateScene(float seconds)
{
    animatePlayer(players[1], seconds);
    animatePlayer(players[0], seconds);
}

void poseSceneAt(float seconds)
{
    const auto targetMs = static_cast<int64_t>(std::floor(static_cast<double>(seconds) * 1000.0));
    for (int64_t ms = lastPosedMs + 1; ms <= targetMs; ++ms) {
        // The frame loop's reading: whole milliseconds divided in double.
        animateScene(static_cast<float>(static_cast<double>(ms) / 1000.0));
    }
    if (targetMs > lastPosedMs) {
        lastPosedMs = targetMs;
    }
    if (static_cast<double>(seconds) * 1000.0 > static_cast<double>(targetMs)) {
        animateScene(seconds);
    }
}

void resetSceneClock()
{
    lastPosedMs = -1;
}
