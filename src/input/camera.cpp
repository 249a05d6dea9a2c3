// Orbit camera: the camera circles the scene origin; a left drag turns the
// scene about its Z axis and tilts the view, a right drag changes the
// distance, and Ctrl with a button resets what that button drags.
#include "input/camera.h"

#include <GL/gl.h>

#include <algorithm>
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
            camera.pitch = camera.homePitch;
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

void setCameraHome(float zoom, float yaw, float pitch)
{
    camera.zoom = zoom;
    camera.homeZoom = zoom;
    camera.yaw = yaw;
    camera.homeYaw = yaw;
    camera.pitch = pitch;
    camera.homePitch = pitch;
}

namespace {

// Where a scene point lands in normalised device coordinates at this
// distance, turn and pitch (the transform of applyCamera followed by
// the window's 45-degree perspective); false when it lies behind the eye or
// beyond the far plane.
bool projectPoint(const Vec3& point, double zoom, double yaw, double pitch, double aspect, double& x, double& y)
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
    const double tilt = std::clamp(pitch - kPitchOffset, static_cast<double>(kLowestTilt),
                                   static_cast<double>(kHighestTilt)) * kDegreesToRadians;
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

// The box's six face centres stand for the figure: a character fills the
// middle of its box, not the corners, which at the orbit's steep view would
// need a distance beyond the far plane.
bool boxFits(const Vec3& mins, const Vec3& maxs, double zoom, double yaw, double pitch, double aspect, double fill)
{
    const Vec3 middle{(mins.x + maxs.x) / 2.0f, (mins.y + maxs.y) / 2.0f, (mins.z + maxs.z) / 2.0f};
    const Vec3 faces[6] = {
        {mins.x, middle.y, middle.z}, {maxs.x, middle.y, middle.z}, {middle.x, mins.y, middle.z},
        {middle.x, maxs.y, middle.z}, {middle.x, middle.y, mins.z}, {middle.x, middle.y, maxs.z},
    };
    for (const Vec3& point : faces) {
        double x = 0.0;
        double y = 0.0;
        if (!projectPoint(point, zoom, yaw, pitch, aspect, x, y) || std::fabs(x) > fill || std::fabs(y) > fill) {
            return false;
        }
    }
    return true;
}

}  // namespace

float framingZoom(const Vec3& mins, const Vec3& maxs, float yaw, float pitch, int width, int height, float fill)
{
    const double aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
    // Too near, the box spills over the edges; too far, the far plane cuts
    // it (beyond about 71.6 even the scene origin). The nearest distance
    // that fits is found by steps of one unit, then by halving the last step.
    constexpr double kFarthest = 71.0;
    double farZoom = kMinZoom;
    while (farZoom <= kFarthest && !boxFits(mins, maxs, farZoom, yaw, pitch, aspect, fill)) {
        farZoom += 1.0;
    }
    if (farZoom > kFarthest) {
        return static_cast<float>(kFarthest);
    }
    double nearZoom = std::max(static_cast<double>(kMinZoom), farZoom - 1.0);
    for (int step = 0; step < 20; ++step) {
        const double middle = (nearZoom + farZoom) / 2.0;
        if (boxFits(mins, maxs, middle, yaw, pitch, aspect, fill)) {
            farZoom = middle;
        } else {
            nearZoom = middle;
        }
    }
    return static_cast<float>(farZoom);
}
