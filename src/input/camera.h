// Orbit camera: left drag turns and tilts, right drag zooms, Ctrl with a
// button resets what that button drags.
#pragma once

#include <cstddef>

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

// What a framed view must show and how: the points (scene units), the turn
// and pitch, the view's size and depth (its far plane), and the share of
// the view's half-width and half-height the points may fill.
struct FramingRequest {
    const Vec3* points = nullptr;
    std::size_t count = 0;
    float yaw = 0.0f;
    float pitch = 0.0f;
    int width = 640;
    int height = 480;
    double farPlane = 100.0;
    float fill = 0.85f;
};

// The nearest distance at which every point lies inside the fill of the
// view and between its near and far planes; where no distance does, the
// farthest one at which the far plane still cuts nothing.
float framingZoom(const FramingRequest& request);

// The pitch between `lowest` and `highest` (in tenths of a degree) at which
// the points can be framed nearest: the figure centred in the view, as far
// as the orbit lets it be. `lowest` where no pitch frames them.
float framingPitch(const FramingRequest& request, float lowest, float highest);
void applyCamera();
