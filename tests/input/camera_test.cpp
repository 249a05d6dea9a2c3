// Orbit camera: the update from buttons, Ctrl and deltas, and the modelview
// matrix that applyCamera loads in a real OpenGL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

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

}  // namespace
