// Orbit camera: the camera circles the scene origin; a left drag turns the
// scene about its Z axis and tilts the view, a right drag changes the
// distance, and Ctrl with a button resets what that button drags.
#include "input/camera.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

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

// The points in the coordinates of the turn: u across the view, v along the
// ground towards the far side, w up. The pitch then only mixes v and w.
struct TurnedPoints {
    std::vector<float> u;
    std::vector<float> v;
    std::vector<float> w;
    // Where one unit of distance moves the camera's offset, in u, v, w.
    double offsetU = 0.0;
    double offsetV = 0.0;
    double offsetW = -1.0;
};

// applyCamera translates by (cos yaw, sin yaw, -1) times the distance, then
// turns by Rz(90 - yaw), then tilts by Rx(pitch - 54).
TurnedPoints turnedPoints(const FramingRequest& request)
{
    TurnedPoints turned;
    const double turn = (90.0 - request.yaw) * kDegreesToRadians;
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    const double yaw = request.yaw * kDegreesToRadians;
    turned.offsetU = c * std::cos(yaw) - s * std::sin(yaw);
    turned.offsetV = s * std::cos(yaw) + c * std::sin(yaw);
    turned.u.resize(request.count);
    turned.v.resize(request.count);
    turned.w.resize(request.count);
    for (std::size_t i = 0; i < request.count; ++i) {
        const Vec3& p = request.points[i];
        turned.u[i] = static_cast<float>(c * p.x - s * p.y);
        turned.v[i] = static_cast<float>(s * p.x + c * p.y);
        turned.w[i] = p.z;
    }
    return turned;
}

// Narrows [low, high] to the distances d with slope * d <= limit.
void keepDistances(double slope, double limit, double& low, double& high)
{
    if (slope < 0.0) {
        low = std::max(low, limit / slope);
    } else if (slope > 0.0) {
        high = std::min(high, limit / slope);
    } else if (limit < 0.0) {
        low = std::numeric_limits<double>::infinity();
    }
}

// The nearest distance that frames the points at this pitch, and whether
// one does (else the farthest at which the far plane cuts nothing).
//
// At distance d a point's eye coordinates are x = u + d * offsetU,
// y = cos(t) v - sin(t) w + d * (cos(t) offsetV - sin(t) offsetW) and
// z = sin(t) v + cos(t) w + d * (sin(t) offsetV + cos(t) offsetW), t the
// tilt. It fits where focal * |x| and focal * |y| are at most fill * -z,
// and where -z lies a unit inside the near and the far plane. Each condition
// reads slope * d <= limit(point), so only the largest limit form counts.
double framedDistance(const FramingRequest& request, const TurnedPoints& turned, double pitch, bool& fits)
{
    const double aspect = request.height > 0 ? static_cast<double>(request.width) / request.height : 1.0;
    // The window's perspective: 45 degrees of height, near plane at 0.1.
    constexpr double kFieldOfViewRadians = 45.0 * kDegreesToRadians;
    constexpr double kNearest = 1.1;
    const double focalY = 1.0 / std::tan(kFieldOfViewRadians / 2.0);
    const double focalX = focalY / aspect;
    const double fill = request.fill;
    const double tilt = std::clamp(pitch - kPitchOffset, static_cast<double>(kLowestTilt),
                                   static_cast<double>(kHighestTilt)) * kDegreesToRadians;
    const float ct = static_cast<float>(std::cos(tilt));
    const float st = static_cast<float>(std::sin(tilt));
    const float fx = static_cast<float>(focalX);
    const float fy = static_cast<float>(focalY);
    const float fl = static_cast<float>(fill);

    // The largest of each form over the points: x to either side, y up and
    // down (scaled by the focal lengths, less fill * -z), and z both ways.
    constexpr float kLeast = -std::numeric_limits<float>::max();
    float right = kLeast, left = kLeast, top = kLeast, bottom = kLeast, nearest = kLeast, farthest = kLeast;
    for (std::size_t i = 0; i < request.count; ++i) {
        const float z = st * turned.v[i] + ct * turned.w[i];
        const float y = ct * turned.v[i] - st * turned.w[i];
        const float x = turned.u[i];
        right = std::max(right, fx * x + fl * z);
        left = std::max(left, -fx * x + fl * z);
        top = std::max(top, fy * y + fl * z);
        bottom = std::max(bottom, -fy * y + fl * z);
        nearest = std::max(nearest, z);
        farthest = std::max(farthest, -z);
    }
    const double unitX = turned.offsetU;
    const double unitY = std::cos(tilt) * turned.offsetV - std::sin(tilt) * turned.offsetW;
    const double unitZ = std::sin(tilt) * turned.offsetV + std::cos(tilt) * turned.offsetW;

    double low = kMinZoom;
    double high = kMaxZoom;
    keepDistances(focalX * unitX + fill * unitZ, -right, low, high);
    keepDistances(-focalX * unitX + fill * unitZ, -left, low, high);
    keepDistances(focalY * unitY + fill * unitZ, -top, low, high);
    keepDistances(-focalY * unitY + fill * unitZ, -bottom, low, high);
    keepDistances(unitZ, -kNearest - nearest, low, high);
    keepDistances(-unitZ, request.farPlane - 1.0 - farthest, low, high);
    fits = low <= high;
    return fits ? low : std::max(static_cast<double>(kMinZoom), high);
}

}  // namespace

float framingZoom(const FramingRequest& request)
{
    if (request.count == 0) {
        return kMinZoom;
    }
    bool fits = false;
    return static_cast<float>(framedDistance(request, turnedPoints(request), request.pitch, fits));
}

float framingPitch(const FramingRequest& request, float lowest, float highest)
{
    if (request.count == 0 || highest <= lowest) {
        return lowest;
    }
    const TurnedPoints turned = turnedPoints(request);
    // The distance falls while the figure moves towards the middle of the
    // view and rises after: a golden-section search, to a tenth of a degree.
    const auto distanceAt = [&](double pitch) {
        bool fits = false;
        const double distance = framedDistance(request, turned, pitch, fits);
        return fits ? distance : std::numeric_limits<double>::infinity();
    };
    constexpr double kGolden = 0.6180339887498949;
    double a = lowest;
    double b = highest;
    double c = b - kGolden * (b - a);
    double d = a + kGolden * (b - a);
    double atC = distanceAt(c);
    double atD = distanceAt(d);
    while (b - a > 0.1) {
        if (atC <= atD) {
            b = d;
            d = c;
            atD = atC;
            c = b - kGolden * (b - a);
            atC = distanceAt(c);
        } else {
            a = c;
            c = d;
            atC = atD;
            d = a + kGolden * (b - a);
            atD = distanceAt(d);
        }
    }
    const double best = (a + b) / 2.0;
    return std::isinf(distanceAt(best)) ? lowest : static_cast<float>(std::round(best * 10.0) / 10.0);
}
