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
            camera.zoom = camera.homeZoom;
        }
    }
    camera.position.z = -camera.zoom;

    if (leftDown) {
        camera.yaw = static_cast<float>(camera.yaw - deltaX * (10.0 * delta));
        camera.pitch = static_cast<float>(camera.pitch + deltaY * delta);
        if (ctrlDown) {
            camera.yaw = camera.homeYaw;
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

void setCameraHome(float zoom, float yaw)
{
    camera.zoom = zoom;
    camera.homeZoom = zoom;
    camera.yaw = yaw;
    camera.homeYaw = yaw;
    camera.pitch = 0.0f;
}

namespace {

// Where a scene point lands in normalised device coordinates of the start
// tilt at this distance and turn (the transform of applyCamera followed by
// the window's 45-degree perspective); false when it lies behind the eye or
// beyond the far plane.
bool projectPoint(const Vec3& point, double zoom, double yaw, double aspect, double& x, double& y)
{
    constexpr double kFieldOfViewRadians = 45.0 * kDegreesToRadians;
    constexpr double kFarPlane = 100.0;
    const double radians = yaw * kDegreesToRadians;
    const double px = point.x + std::cos(radians) * zoom;
    const double py = point.y + std::sin(radians) * zoom;
    const double pz = point.z - zoom;
    // Rz(90 - yaw), then Rx(-54).
    const double turn = (90.0 - yaw) * kDegreesToRadians;
    const double rx = std::cos(turn) * px - std::sin(turn) * py;
    const double ry = std::sin(turn) * px + std::cos(turn) * py;
    const double tilt = -kPitchOffset * kDegreesToRadians;
    const double ey = std::cos(tilt) * ry - std::sin(tilt) * pz;
    const double ez = std::sin(tilt) * ry + std::cos(tilt) * pz;
    if (ez >= -0.1 || ez <= -kFarPlane) {
        return false;
    }
    const double focal = 1.0 / std::tan(kFieldOfViewRadians / 2.0);
    x = focal / aspect * rx / -ez;
    y = focal * ey / -ez;
    return true;
}

bool boxFits(const Vec3& mins, const Vec3& maxs, double zoom, double yaw, double aspect, double fill)
{
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 point{(corner & 1) != 0 ? maxs.x : mins.x, (corner & 2) != 0 ? maxs.y : mins.y,
                         (corner & 4) != 0 ? maxs.z : mins.z};
        double x = 0.0;
        double y = 0.0;
        if (!projectPoint(point, zoom, yaw, aspect, x, y) || std::fabs(x) > fill || std::fabs(y) > fill) {
            return false;
        }
    }
    return true;
}

}  // namespace

float framingZoom(const Vec3& mins, const Vec3& maxs, float yaw, int width, int height, float fill)
{
    const double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
    if (boxFits(mins, maxs, kMinZoom, yaw, aspect, fill)) {
        return kMinZoom;
    }
    // Beyond about 71.6 the far plane cuts the scene origin away.
    constexpr double kFarthest = 71.0;
    if (!boxFits(mins, maxs, kFarthest, yaw, aspect, fill)) {
        return static_cast<float>(kFarthest);
    }
    // The box fits at the far end and not at the near one: halve the gap.
    double nearZoom = kMinZoom;
    double farZoom = kFarthest;
    for (int step = 0; step < 40; ++step) {
        const double middle = (nearZoom + farZoom) / 2.0;
        if (boxFits(mins, maxs, middle, yaw, aspect, fill)) {
            farZoom = middle;
        } else {
            nearZoom = middle;
        }
    }
    return static_cast<float>(farZoom);
}
