// animation.cfg: the character's 25 animations, and applying one to the legs,
// the torso or both.
#pragma once

#include "player/player_model.h"

void loadAnimationConfig(PlayerModel& player, const char* path);
void setAnimation(PlayerModel& player, int number);
