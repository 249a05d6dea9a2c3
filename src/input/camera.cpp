// Orbit camera: the camera circles the scene origin; a left drag turns the
// scene about its Z axis and tilts the view, a right drag changes the
// distance, and Ctrl with a button resets what that button drags.
#include "input/camera.h"

#include <GL/gl.h>

#include <cmath>

#include "input/input.h"
#include "platform/platform.h"

Camera camera;

namespace {

constexpr double kDegreesToRadians = 0.017453293;
constexpr float kStartZoom = 10.0f;
constexpr float kMinZoom = 1.0f;
constexpr float kMaxZoom = 100.0f;
// The pitch at which the view looks level: rotX = pitch - 54.
constexpr float kPitchOffset = 54.0f;
constexpr float kLowestTilt = -90.0f;
constexpr float kHighestTilt = 0.0f;

}  // namespace

void resetCamera()
{
    camera = Camera{};
}

// Each expression is worked out in double and rounded to float once, where
// it is stored.
int updateCamera(float delta)
{
    const bool leftDown = keys[VK_LBUTTON] != 0;
    const bool rightDown = keys[VK_RBUTTON] != 0;
    const bool ctrlDown = keys[VK_CONTROL] != 0;
    const double deltaX = mouseDeltaX;
    const double deltaY = mouseDeltaY;

    camera.position = Vec3{0.0f, 0.0f, 0.0f};

    if (rightDown) {
        // Dragging downwards moves the camera away.
        camera.zoom = static_cast<float>(camera.zoom + deltaY * (static_cast<double>(delta) / 2.0));
        if (camera.zoom < kMinZoom) {
            camera.zoom = kMinZoom;
        }
        if (camera.zoom > kMaxZoom) {
            camera.zoom = kMaxZoom;
        }
        if (ctrlDown) {
            camera.zoom = kStartZoom;
        }
    }
    camera.position.z = -camera.zoom;

    if (leftDown) {
        camera.yaw = static_cast<float>(camera.yaw - deltaX * (10.0 * delta));
        camera.pitch = static_cast<float>(camera.pitch + deltaY * delta);
        if (ctrlDown) {
            camera.yaw = 0.0f;
            camera.pitch = 0.0f;
        }
    }

    const float radians = static_cast<float>(camera.yaw * kDegreesToRadians);
    camera.position.x = static_cast<float>(std::cos(static_cast<double>(radians)) * camera.zoom);
    camera.position.y = static_cast<float>(std::sin(static_cast<double>(radians)) * camera.zoom);

    // rotZ = 90 - yaw turns the camera's place onto the +Y axis, so the
    // origin keeps its place on the screen whatever the yaw.
    camera.rotZ = static_cast<float>(90.0 - camera.yaw);

    // The pitch itself is not limited: dragged past a limit, the view only
    // starts to move again once the pitch is dragged back over it.
    camera.rotX = static_cast<float>(static_cast<double>(camera.pitch) - kPitchOffset);
    if (camera.rotX < kLowestTilt) {
        camera.rotX = kLowestTilt;
    }
    if (camera.rotX > kHighestTilt) {
        camera.rotX = kHighestTilt;
    }
    return 1;
}

void applyCamera()
{
    glLoadIdentity();
    glRotatef(camera.rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(camera.rotY, 0.0f, 1.0f, 0.0f);
    glRotatef(camera.rotZ, 0.0f, 0.0f, 1.0f);
    glTranslatef(camera.position.x, camera.position.y, camera.position.z);
}
