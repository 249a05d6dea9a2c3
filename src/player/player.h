// Player assembly: loads the three parts, skins and animation table of a
// character from one directory and animates the parts together.
#pragma once

#include "player/player_model.h"

#include "player/skin.h"

int loadPlayer(PlayerModel& player, const char* modelDir, const char* skinName,
               SkinLookup lookup = SkinLookup::ModelFolder);
void animatePlayer(PlayerModel& player, float time);
