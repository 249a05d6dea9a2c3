// Checks of a loaded character that no single loader can make: the torso's
// weapon tag, tag names that change between frames, and animation ranges
// against the frames of the parts they play on. Each fault becomes a problem
// record (base/problems.h) beside the ones the loaders noted.
#pragma once

#include "player/player_model.h"

// `animationPath` names the character's animation.cfg in the records.
void checkPlayer(const PlayerModel& player, const char* animationPath);
