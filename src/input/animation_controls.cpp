// Animation controls: the choice of animations from animation.cfg's order,
// the pause of the character's animation clock, the single step and the info
// panel switch.
#include "input/animation_controls.h"

#include "base/log.h"
#include "input/input.h"
#include "player/anim_config.h"
#include "player/player.h"

AnimationControls animationControls;

namespace {

// The torso animations: the both-parts ones, then the torso's own.
constexpr int kTorsoChoices[] = {
    BOTH_DEATH1, BOTH_DEAD1, BOTH_DEATH2, BOTH_DEAD2, BOTH_DEATH3, BOTH_DEAD3, TORSO_GESTURE,
    TORSO_ATTACK, TORSO_ATTACK2, TORSO_DROP, TORSO_RAISE, TORSO_STAND, TORSO_STAND2,
};

// The legs animations: the both-parts ones, then the legs' own.
constexpr int kLegsChoices[] = {
    BOTH_DEATH1, BOTH_DEAD1, BOTH_DEATH2, BOTH_DEAD2, BOTH_DEATH3, BOTH_DEAD3, LEGS_WALKCR, LEGS_WALK, LEGS_RUN,
    LEGS_BACK, LEGS_SWIM, LEGS_JUMP, LEGS_LAND, LEGS_JUMPB, LEGS_LANDB, LEGS_IDLE, LEGS_IDLECR, LEGS_TURN,
};

// The choice `direction` (+1 or -1) places away from current, wrapping round;
// a current number not in the list starts from its first or last entry.
template <int N>
int neighbourChoice(const int (&choices)[N], int current, int direction)
{
    for (int i = 0; i < N; ++i) {
        if (choices[i] == current) {
            return choices[(i + direction + N) % N];
        }
    }
    return direction > 0 ? choices[0] : choices[N - 1];
}

// Applies the animation and logs what the part, or both parts, now play.
void pickAnimation(PlayerModel& player, int number, const char* partName, const Md3Model& part)
{
    setAnimation(player, number);
    logPrint("%s: %s, frames %d to %d at %d fps", number <= BOTH_DEAD3 ? "torso and legs" : partName,
             animationName(number), part.startFrame, part.endFrame, part.fps);
}

}  // namespace

void resetAnimationControls()
{
    animationControls = AnimationControls{};
}

float animationSeconds(uint32_t nowMs)
{
    const uint32_t clockMs = animationControls.paused != 0 ? animationControls.pausedAtMs : nowMs;
    // Unsigned, so a clock that wraps during a pause still gives the time held.
    const uint32_t animationMs = clockMs - animationControls.heldMs;
    return static_cast<float>(animationMs / 1000.0);
}

void applyAnimationKeys(PlayerModel& player, uint32_t nowMs)
{
    if (animationKeyPresses[kTorsoPreviousKey] != 0) {
        pickAnimation(player, neighbourChoice(kTorsoChoices, player.torsoAnimation, -1), "torso", player.upper);
    }
    if (animationKeyPresses[kTorsoNextKey] != 0) {
        pickAnimation(player, neighbourChoice(kTorsoChoices, player.torsoAnimation, +1), "torso", player.upper);
    }
    if (animationKeyPresses[kLegsPreviousKey] != 0) {
        pickAnimation(player, neighbourChoice(kLegsChoices, player.legsAnimation, -1), "legs", player.lower);
    }
    if (animationKeyPresses[kLegsNextKey] != 0) {
        pickAnimation(player, neighbourChoice(kLegsChoices, player.legsAnimation, +1), "legs", player.lower);
    }

    if (animationKeyPresses[kPauseKey] != 0) {
        if (animationControls.paused == 0) {
            animationControls.paused = 1;
            animationControls.pausedAtMs = nowMs;
            logPrint("animation paused at legs frame %d, torso frame %d", player.lower.currentFrame,
                     player.upper.currentFrame);
        } else {
            animationControls.paused = 0;
            animationControls.heldMs += nowMs - animationControls.pausedAtMs;
            logPrint("animation resumed at legs frame %d, torso frame %d", player.lower.currentFrame,
                     player.upper.currentFrame);
        }
    }

    // While playing, the clock moves the frames on its own: N waits for a pause.
    if (animationKeyPresses[kStepKey] != 0 && animationControls.paused != 0) {
        stepPlayer(player);
        logPrint("animation stepped to legs frame %d, torso frame %d", player.lower.currentFrame,
                 player.upper.currentFrame);
    }

    if (animationKeyPresses[kPanelKey] != 0) {
        animationControls.panelShown = animationControls.panelShown == 0 ? 1 : 0;
        logPrint("info panel %s", animationControls.panelShown != 0 ? "shown" : "hidden");
    }
}
