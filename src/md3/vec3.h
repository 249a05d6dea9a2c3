// Three 32-bit floats: positions, normals, tag origins and axes.
#pragma once

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
