// Draw statistics: the triangles and vertices sent to OpenGL in the frame
// being drawn, counted by the mesh drawing and shown by the info panel.
#pragma once

#include <cstdint>

struct DrawStats {
    int32_t triangles = 0;  // every pass counts: a cel-shaded frame draws each triangle twice
    int32_t vertices = 0;   // the vertices of one frame of every mesh drawn, per pass
};

extern DrawStats drawStats;

// Zero counts; the frame renderer calls it at the start of every frame (and tests).
void resetDrawStats();
