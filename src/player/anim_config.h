// animation.cfg: the character's 25 animations, and applying one to the legs,
// the torso or both.
#pragma once

#include "player/player_model.h"

void loadAnimationConfig(PlayerModel& player, const char* path);
void setAnimation(PlayerModel& player, int number);
// The name animation.cfg's order gives a number ("TORSO_STAND2"); "none"
// outside 0 to 24.
const char* animationName(int number);
