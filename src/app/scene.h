// The fixed scene: the character "sonic" holding the plasma weapon.
#pragma once

#include "player/scene_records.h"

int initGame();
