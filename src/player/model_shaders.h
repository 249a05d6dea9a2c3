// Textures from an MD3's own shader names: each mesh stores the texture path
// the games draw it with ("models/weapons2/plasma/skin"). Used for a weapon
// opened by argument; shader scripts are not read.
#pragma once

#include "md3/md3_model.h"

// Registers each mesh's first shader name as a texture found in the search
// path (a name without an extension means the name with ".tga", and a ".jpg"
// that is missing is tried as ".tga", as the games resolve them) and gives
// the mesh its slot. A name leading outside the game folders gets one "^1"
// line and leaves the mesh untextured.
void textureFromShaders(Md3Model& model);
