// The scene records: two player slots and the weapon. The scene setup fills
// them once; the frame loop animates them and the renderer draws them.
#pragma once

#include "md3/md3_model.h"
#include "player/player_model.h"

// players[1] holds the character; players[0] is never loaded.
extern PlayerModel players[2];
extern Md3Model weaponModel;

// Empties the scene records (tests).
void resetScene();
