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
    // Where Ctrl with a button goes back to: the start distance (Ctrl and
    // the right button) and the start turn (Ctrl and the left button).
    float homeZoom = 10.0f;
    float homeYaw = 0.0f;
    float homePitch = 0.0f;
};

extern Camera camera;

// Start values (tests).
void resetCamera();

int updateCamera(float delta);

// Starts the view at this distance, turn and tilt, and makes them the view
// that Ctrl with a button goes back to.
void setCameraHome(float zoom, float yaw, float pitch);

// The nearest distance at which the box (scene units, around the scene
// origin) fills at most `fill` of a width x height view at this turn and
// pitch, in front of the far plane; 71 when none does.
float framingZoom(const Vec3& mins, const Vec3& maxs, float yaw, float pitch, int width, int height, float fill);
void applyCamera();
