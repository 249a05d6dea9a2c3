// The normal table: 256 x 256 unit normals indexed by the two normal bytes of
// an MD3 vertex, first byte major.
#pragma once

#include "md3/vec3.h"

constexpr int kNormalTableSide = 256;

extern Vec3 NormalTable[kNormalTableSide][kNormalTableSide];

// Fills NormalTable; every build writes the same values.
void buildNormalTable();
