// Orbit camera: the update from buttons, Ctrl and deltas, and the modelview
// matrix that applyCamera loads in a real OpenGL context.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/camera.h"
#include "input/input.h"
#include "platform/platform.h"
#include "support/gl_test_context.h"

namespace {

constexpr float kTolerance = 1e-4f;

struct Drag {
    bool left = false;
    bool right = false;
    bool ctrl = false;
    int32_t dx = 0;
    int32_t dy = 0;
};

void setInput(const Drag& drag)
{
    keys[VK_LBUTTON] = drag.left ? 0x80 : 0;
    keys[VK_RBUTTON] = drag.right ? 0x80 : 0;
    keys[VK_CONTROL] = drag.ctrl ? 0x80 : 0;
    mouseDeltaX = drag.dx;
    mouseDeltaY = drag.dy;
}

class OrbitCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCamera();
        resetInputState();
    }
    void TearDown() override
    {
        resetCamera();
        resetInputState();
    }

    static void update(const Drag& drag, float delta = 1.0f)
    {
        setInput(drag);
        updateCamera(delta);
    }
};

TEST_F(OrbitCamera, FirstUpdateWithoutInputPlacesTheCameraAtItsStart)
{
    update({});
    EXPECT_FLOAT_EQ(camera.position.x, 10.0f);
    EXPECT_NEAR(camera.position.y, 0.0f, kTolerance);
    EXPECT_FLOAT_EQ(camera.position.z, -10.0f);
    EXPECT_FLOAT_EQ(camera.rotX, -54.0f);
    EXPECT_FLOAT_EQ(camera.rotY, 0.0f);
    EXPECT_FLOAT_EQ(camera.rotZ, 90.0f);
}

TEST_F(OrbitCamera, LeftDragTurnsTenDegreesPerPixelAndTiltsOnePerPixelTimesDelta)
{
    update({.left = true, .dx = -3, .dy = 0});
    EXPECT_FLOAT_EQ(camera.yaw, 30.0f);
    EXPECT_NEAR(camera.position.x, 8.6603f, kTolerance);
    EXPECT_NEAR(camera.position.y, 5.0f, kTolerance);
    EXPECT_FLOAT_EQ(camera.position.z, -10.0f);
    EXPECT_FLOAT_EQ(camera.rotZ, 60.0f);
    EXPECT_FLOAT_EQ(camera.rotX, -54.0f);

    // A 14 ms pass: delta 0.2. Dragging right turns the other way.
    update({.left = true, .dx = 5, .dy = 10}, 0.2f);
    EXPECT_NEAR(camera.yaw, 20.0f, kTolerance);
    EXPECT_NEAR(camera.pitch, 2.0f, kTolerance);
    EXPECT_NEAR(camera.rotX, -52.0f, kTolerance);
    EXPECT_NEAR(camera.rotZ, 70.0f, kTolerance);
}

struct TiltCase {
    float pitch;
    float rotX;
};

constexpr TiltCase kTiltCases[] = {
    {0.0f, -54.0f}, {20.0f, -34.0f}, {54.0f, 0.0f}, {100.0f, 0.0f}, {-36.0f, -90.0f}, {-100.0f, -90.0f},
};

TEST_F(OrbitCamera, TiltIsLimitedToLevelAndStraightDown)
{
    for (const TiltCase& c : kTiltCases) {
        // Dragged there from a pitch of 7, so a pitch that the update held
        // back or left alone shows.
        resetCamera();
        camera.pitch = 7.0f;
        update({.left = true, .dy = static_cast<int32_t>(c.pitch - 7.0f)});
        EXPECT_FLOAT_EQ(camera.rotX, c.rotX) << "pitch " << c.pitch;
        EXPECT_FLOAT_EQ(camera.pitch, c.pitch) << "the pitch itself is not limited";
    }
}

TEST_F(OrbitCamera, TiltMovesBackOnlyOncePitchIsDraggedBelowLevelAgain)
{
    update({.left = true, .dy = 100});
    EXPECT_FLOAT_EQ(camera.rotX, 0.0f);
    update({.left = true, .dy = -30});
    EXPECT_FLOAT_EQ(camera.pitch, 70.0f);
    EXPECT_FLOAT_EQ(camera.rotX, 0.0f);
    update({.left = true, .dy = -20});
    EXPECT_FLOAT_EQ(camera.rotX, -4.0f);
}

struct ZoomCase {
    int32_t dy;
    float delta;
    float zoom;
};

// Each drag starts at the zoom of 10: 10 + dy x delta / 2.
constexpr ZoomCase kZoomCases[] = {
    {20, 1.0f, 20.0f},     // dragging down moves away
    {-10, 1.0f, 5.0f},
    {-96, 0.2f, 1.0f},     // would be 0.4
    {1200, 0.2f, 100.0f},  // would be 130
    {-18, 1.0f, 1.0f},     // exactly 1
    {180, 1.0f, 100.0f},   // exactly 100
};

TEST_F(OrbitCamera, RightDragZoomsWithinOneToAHundred)
{
    for (const ZoomCase& c : kZoomCases) {
        resetCamera();
        update({.right = true, .dy = c.dy}, c.delta);
        EXPECT_FLOAT_EQ(camera.zoom, c.zoom) << "dy " << c.dy;
        EXPECT_FLOAT_EQ(camera.position.z, -c.zoom) << "dy " << c.dy;
        EXPECT_FLOAT_EQ(camera.position.x, c.zoom) << "dy " << c.dy;
        EXPECT_FLOAT_EQ(camera.yaw, 0.0f) << "a right drag does not turn";
        EXPECT_FLOAT_EQ(camera.pitch, 0.0f) << "a right drag does not tilt";
    }
}

TEST_F(OrbitCamera, BothButtonsUseTheSameVerticalDelta)
{
    update({.left = true, .right = true, .dx = 0, .dy = 10});
    EXPECT_FLOAT_EQ(camera.zoom, 15.0f);
    EXPECT_FLOAT_EQ(camera.pitch, 10.0f);
    EXPECT_FLOAT_EQ(camera.position.x, 15.0f) << "the orbit uses this frame's zoom";
}

struct CtrlCase {
    const char* name;
    Drag drag;
    float yaw;
    float pitch;
    float zoom;
};

// Each case starts at yaw 30, pitch 20, zoom 50.
constexpr CtrlCase kCtrlCases[] = {
    {"ctrl with the right button resets the distance", {.right = true, .ctrl = true, .dx = 7, .dy = 40}, 30.0f,
     20.0f, 10.0f},
    {"ctrl with the left button resets turn and tilt", {.left = true, .ctrl = true, .dx = 7, .dy = 40}, 0.0f, 0.0f,
     50.0f},
    {"ctrl with both buttons resets everything", {.left = true, .right = true, .ctrl = true, .dx = 7, .dy = 40}, 0.0f,
     0.0f, 10.0f},
    {"ctrl alone changes nothing", {.ctrl = true, .dx = 7, .dy = 40}, 30.0f, 20.0f, 50.0f},
    {"no button keeps the camera", {.dx = 7, .dy = 40}, 30.0f, 20.0f, 50.0f},
};

TEST_F(OrbitCamera, CtrlResetsOnlyWhatTheHeldButtonDrags)
{
    for (const CtrlCase& c : kCtrlCases) {
        resetCamera();
        camera.yaw = 30.0f;
        camera.pitch = 20.0f;
        camera.zoom = 50.0f;
        camera.position = Vec3{1.0f, 2.0f, 3.0f};
        for (int frame = 0; frame < 3; ++frame) {
            update(c.drag);
        }
        EXPECT_FLOAT_EQ(camera.yaw, c.yaw) << c.name;
        EXPECT_FLOAT_EQ(camera.pitch, c.pitch) << c.name;
        EXPECT_FLOAT_EQ(camera.zoom, c.zoom) << c.name;
        // The position is rebuilt from them on every update.
        EXPECT_FLOAT_EQ(camera.position.z, -c.zoom) << c.name;
        EXPECT_FLOAT_EQ(camera.rotZ, 90.0f - c.yaw) << c.name;
    }
}

// --- applyCamera in a real context ---

class CameraMatrix : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetCamera();
        resetInputState();
    }
    void TearDown() override
    {
        resetCamera();
        resetInputState();
        GlTest::TearDown();
    }

    // Eye coordinates of the scene point p under the loaded modelview matrix.
    static Vec3 eyeOf(Vec3 p)
    {
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        return Vec3{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
};

void expectNear(const Vec3& actual, const Vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(CameraMatrix, OriginStaysInPlaceWhateverTheYawWhileTheSceneSpinsAboutIt)
{
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    ASSERT_EQ(mode, GL_MODELVIEW);

    setInput({});
    updateCamera(1.0f);
    glTranslatef(5.0f, 5.0f, 5.0f);  // whatever was loaded before is replaced
    applyCamera();
    expectNear(eyeOf({0, 0, 0}), {0.0f, -2.2123f, -13.968f}, "origin at yaw 0");
    expectNear(eyeOf({1, 0, 0}), {0.0f, -1.6245f, -14.7770f}, "x axis at yaw 0");

    setInput({.left = true, .dx = -3});
    updateCamera(1.0f);
    ASSERT_FLOAT_EQ(camera.yaw, 30.0f);
    applyCamera();
    expectNear(eyeOf({0, 0, 0}), {0.0f, -2.2123f, -13.968f}, "origin at yaw 30");
    expectNear(eyeOf({1, 0, 0}), {0.5f, -1.7033f, -14.6687f}, "x axis at yaw 30");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CameraMatrix, ZoomAndTiltMoveTheOriginAlongTheViewAxis)
{
    // Pitch 54: level view, the origin straight ahead at zoom 20 below the eye.
    setInput({.left = true, .right = true, .dy = 20});
    updateCamera(1.0f);
    setInput({.left = true, .dy = 34});
    updateCamera(1.0f);
    ASSERT_FLOAT_EQ(camera.zoom, 20.0f);
    ASSERT_FLOAT_EQ(camera.rotX, 0.0f);
    applyCamera();
    expectNear(eyeOf({0, 0, 0}), {0.0f, 20.0f, -20.0f}, "level view");

    // Straight down: pitch -36 or lower.
    setInput({.left = true, .dy = -100});
    updateCamera(1.0f);
    applyCamera();
    expectNear(eyeOf({0, 0, 0}), {0.0f, -20.0f, -20.0f}, "looking straight down");
}

// --- framing: the view a character opened by argument starts with ---

// Where the scene point lands in normalised device coordinates under the
// loaded modelview and a perspective of the window's kind (45 degrees,
// near plane 0.1) with this aspect and far plane; w <= 0 behind the eye.
struct DevicePoint {
    double x;
    double y;
    double z;
    double w;
};

DevicePoint deviceOf(const Vec3& p, double aspect, double farPlane)
{
    GLdouble modelview[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45.0, aspect, 0.1, farPlane);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    double eye[4];
    double clip[4];
    const double point[4] = {p.x, p.y, p.z, 1.0};
    for (int row = 0; row < 4; ++row) {
        eye[row] = 0.0;
        for (int k = 0; k < 4; ++k) {
            eye[row] += modelview[k * 4 + row] * point[k];
        }
    }
    for (int row = 0; row < 4; ++row) {
        clip[row] = 0.0;
        for (int k = 0; k < 4; ++k) {
            clip[row] += projection[k * 4 + row] * eye[k];
        }
    }
    return DevicePoint{clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3], clip[3]};
}

// The largest share of the half-width or half-height a point reaches, and
// whether every point lies between the near and far planes.
struct Spread {
    double reach = 0.0;
    bool inDepth = true;
};

Spread spreadAt(const std::vector<Vec3>& points, float zoom, float yaw, float pitch, double aspect, double farPlane)
{
    setCameraHome(zoom, yaw, pitch);
    resetInputState();
    updateCamera(0.0f);
    applyCamera();
    Spread spread;
    for (const Vec3& p : points) {
        const DevicePoint d = deviceOf(p, aspect, farPlane);
        spread.inDepth = spread.inDepth && d.w > 0.0 && d.z >= -1.0 && d.z <= 1.0;
        spread.reach = std::max({spread.reach, std::fabs(d.x), std::fabs(d.y)});
    }
    return spread;
}

struct FramingCase {
    const char* what;
    std::vector<Vec3> points;
    float yaw;
    int width;
    int height;
    double farPlane;
};

std::vector<FramingCase> framingCases()
{
    // A standing figure: feet at -24, head at 32, arms out to the sides.
    const std::vector<Vec3> figure = {{0, 0, -24}, {0, 0, 32}, {4, 14, 10}, {4, -14, 10}, {-6, 0, 0}, {8, 0, 20}};
    // Tall and far from the origin on one side: a weapon held out front.
    const std::vector<Vec3> reaching = {{0, 0, -20}, {0, 0, 20}, {30, 6, 4}, {28, -2, 8}};
    // Wider than tall: the view's width decides.
    const std::vector<Vec3> spread = {{0, 0, -10}, {0, 0, 12}, {2, 25, 6}, {2, -25, 6}};
    std::vector<Vec3> small;
    for (const Vec3& p : figure) {
        small.push_back(Vec3{p.x * 0.4f, p.y * 0.4f, p.z * 0.4f});
    }
    return {
        {"figure seen from the front, 4:3", figure, 180.0f, 640, 480, 400.0},
        {"figure seen from the side, 3:4", figure, 90.0f, 120, 160, 400.0},
        {"weapon held out, wide view", reaching, 180.0f, 800, 200, 400.0},
        {"arms spread wide, 3:4", spread, 180.0f, 120, 160, 400.0},
        {"small figure in a view 100 deep", small, 180.0f, 640, 480, 100.0},
    };
}

TEST_F(CameraMatrix, FramingKeepsEveryPointInViewAtTheNearestSuchDistance)
{
    constexpr float kFill = 0.85f;
    for (const FramingCase& c : framingCases()) {
        SCOPED_TRACE(c.what);
        const double aspect = static_cast<double>(c.width) / c.height;
        FramingRequest request;
        request.points = c.points.data();
        request.count = c.points.size();
        request.yaw = c.yaw;
        request.width = c.width;
        request.height = c.height;
        request.farPlane = c.farPlane;
        request.fill = kFill;
        for (const float pitch : {0.0f, 12.0f}) {
            request.pitch = pitch;
            const float zoom = framingZoom(request);
            const Spread framed = spreadAt(c.points, zoom, c.yaw, pitch, aspect, c.farPlane);
            EXPECT_TRUE(framed.inDepth) << "pitch " << pitch << " zoom " << zoom;
            EXPECT_LE(framed.reach, kFill + 1e-3) << "pitch " << pitch << " zoom " << zoom;
            // Nearer, a point leaves the fill: the distance is the nearest.
            EXPECT_GT(spreadAt(c.points, zoom * 0.98f, c.yaw, pitch, aspect, c.farPlane).reach, kFill)
                << "pitch " << pitch << " zoom " << zoom;
        }
        // The chosen pitch frames the points at least as near as any whole
        // degree of the range that frames them at all.
        const float best = framingPitch(request, 0.0f, 30.0f);
        request.pitch = best;
        const float bestZoom = framingZoom(request);
        const Spread atBest = spreadAt(c.points, bestZoom, c.yaw, best, aspect, c.farPlane);
        EXPECT_TRUE(atBest.inDepth && atBest.reach <= kFill + 1e-3) << "pitch " << best;
        int framing = 0;
        for (int pitch = 0; pitch <= 30; ++pitch) {
            request.pitch = static_cast<float>(pitch);
            const float zoom = framingZoom(request);
            const Spread spread = spreadAt(c.points, zoom, c.yaw, request.pitch, aspect, c.farPlane);
            if (spread.inDepth && spread.reach <= kFill + 1e-3) {
                ++framing;
                EXPECT_GE(zoom, bestZoom - 0.05f) << "pitch " << pitch << " against " << best;
            }
        }
        EXPECT_GT(framing, 10);
    }
}

TEST_F(CameraMatrix, AFigureTooWideForTheViewIsShownFromWhereTheFarPlaneCutsNothing)
{
    // 150 units across: only a distance that puts it beyond a view 100 deep
    // would fit it in the fill, so it is shown from the farthest distance at
    // which the far plane still leaves it whole.
    const std::vector<Vec3> deep = {{0, 75, 0}, {0, -75, 0}, {0, 0, 3}};
    FramingRequest request;
    request.points = deep.data();
    request.count = deep.size();
    request.yaw = 180.0f;
    request.farPlane = 100.0;
    const float zoom = framingZoom(request);
    EXPECT_TRUE(spreadAt(deep, zoom, 180.0f, 0.0f, 640.0 / 480.0, 100.0).inDepth) << zoom;
    EXPECT_FALSE(spreadAt(deep, zoom + 1.0f, 180.0f, 0.0f, 640.0 / 480.0, 100.0).inDepth) << zoom;
}

}  // namespace

