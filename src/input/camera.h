// Orbit camera: left drag turns and tilts, right drag zooms, Ctrl with a
// button resets what that button drags.
#pragma once

#include "md3/vec3.h"

struct Camera {
    Vec3 position;
    float rotX = 0.0f;
    float rotY = 0.0f;
    float rotZ = 0.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float zoom = 10.0f;
};

extern Camera camera;

// Start values (tests).
void resetCamera();

int updateCamera(float delta);
void applyCamera();
