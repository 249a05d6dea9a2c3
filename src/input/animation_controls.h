// Animation controls: the keys that pick the character's torso and legs
// animations, pause and step its animation clock and show the info panel.
#pragma once

#include <cstdint>

#include "player/player_model.h"

struct AnimationControls {
    int32_t paused = 0;
    uint32_t pausedAtMs = 0;  // the clock reading at which the pause began
    uint32_t heldMs = 0;      // clock time spent in the pauses that have ended
    int32_t panelShown = 0;
};

extern AnimationControls animationControls;

// Playing, nothing held, panel hidden (tests).
void resetAnimationControls();

// The character's animation time in seconds at the clock reading nowMs: the
// clock less the time spent paused, standing still while paused. With no
// pause yet it is the clock reading itself.
float animationSeconds(uint32_t nowMs);

// Acts on this pass's animation-key presses for the player, nowMs being the
// pass's clock reading, in this order: Up and Down pick the previous and next
// torso animation (numbers 0 to 12), Left and Right the previous and next
// legs animation (0 to 5 and 13 to 24), both lists wrapping round; Space
// pauses or resumes; N steps both parts one frame while paused; H shows or
// hides the info panel. Each change logs one line.
void applyAnimationKeys(PlayerModel& player, uint32_t nowMs);
