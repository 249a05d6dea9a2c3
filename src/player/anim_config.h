// animation.cfg: the character's 25 animations, and applying one to the legs,
// the torso or both.
#pragma once

#include "player/player_model.h"

void loadAnimationConfig(PlayerModel& player, const char* path);
void setAnimation(PlayerModel& player, int number);

// The animation's name as animation.cfg comments give it ("LEGS_TURN"), or
// "(none)" for a number outside 0 to 24.
const char* animationName(int number);
