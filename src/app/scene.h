// The fixed scene: the character "sonic" holding the plasma weapon.
#pragma once

#include "md3/md3_model.h"
#include "player/player_model.h"

// players[1] holds the character; players[0] is never loaded.
extern PlayerModel players[2];
extern Md3Model weaponModel;

// Empties the scene records (tests).
void resetScene();

int initGame();
