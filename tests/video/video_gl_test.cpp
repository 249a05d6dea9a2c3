// The window and context on the SDL platform in a real Mesa context.
#include "support/gl_test_context.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include <cstdlib>
#include <cstring>

#include "app/frame_loop.h"
#include "video/gl_caps.h"
#include "video/window.h"

namespace {

using VideoGlTest = GlTest;

// Checks the drawable size through GLX, then reads the viewport, the double-buffer flag and the
// depth bits from the current context.
TEST_F(VideoGlTest, WindowDrawableIsExactlyTheRequestedSize)
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    ASSERT_NE(display, nullptr);
    unsigned int width = 0;
    unsigned int height = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);

    // Viewport entries 2 and 3 hold the width and height.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    GLint doubleBuffered = 0;
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
}

TEST_F(VideoGlTest, DefaultStateReadsBackAfterInit)
{
    // The clear colour left by the initialisation code, read back exactly.
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.1f);
    EXPECT_FLOAT_EQ(clear[1], 0.4f);
    EXPECT_FLOAT_EQ(clear[2], 0.6f);
    EXPECT_FLOAT_EQ(clear[3], 0.5f);
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint shadeModel = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    EXPECT_EQ(shadeModel, GL_SMOOTH);

    GLfloat diffuse[4] = {};
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.9f);
    EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
    GLfloat position[4] = {};
    glGetLightfv(GL_LIGHT1, GL_POSITION, position);
    EXPECT_FLOAT_EQ(position[1], -6.0f);
    EXPECT_FLOAT_EQ(position[2], 4.0f);
    EXPECT_FLOAT_EQ(position[3], 1.0f);

    // Both wrap modes of the 1D texture target must be GL_CLAMP.
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP);
    glGetTexParameteriv(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP);

    // The projection is the 45-degree perspective for 640 x 480.
    GLdouble projection[16] = {};
    // Reads the live projection first, then builds the expected matrix on a pushed stack entry, so
    // the pop restores the live one.
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The near plane is 0.1f widened to double, so it matches a value stored as a float.
    gluPerspective(45.0, 640.0 / 480.0, static_cast<double>(0.1f), 100.0);
    GLdouble expected[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, expected);
    glPopMatrix();
    // Puts the matrix mode back, which the check at the end of this test relies on.
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(projection[i], expected[i], 1e-6) << i;
    }
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
}

// The same test runs twice: as it is, and with Mesa told to hide the two
// extensions (MESA_EXTENSION_OVERRIDE), which must select the one-unit path.
TEST_F(VideoGlTest, MultitextureDetectionFollowsTheDriver)
{
    const char* overrideList = std::getenv("MESA_EXTENSION_OVERRIDE");
    // The extensions count as hidden only if the override list contains the entry with a leading
    // '-'.
    const bool hidden = overrideList != nullptr && std::strstr(overrideList, "-GL_ARB_multitexture") != nullptr;
    EXPECT_EQ(multitextureSupported, !hidden);
    if (!hidden) {
        // With the extension present, all four entry points must be loaded.
        EXPECT_NE(glActiveTextureARB, nullptr);
        EXPECT_NE(glMultiTexCoord1fARB, nullptr);
        EXPECT_NE(glMultiTexCoord2fARB, nullptr);
        EXPECT_NE(glClientActiveTextureARB, nullptr);
    } else {
        EXPECT_EQ(glActiveTextureARB, nullptr);
        EXPECT_EQ(glMultiTexCoord1fARB, nullptr);
    }
}

TEST_F(VideoGlTest, FrameIsClearedCountedAndSwapped)
{
    // Clears with the clear colour (0.1, 0.4, 0.6) read back in the test above. Times 255, those
    // give 25.5, 102 and 153; the tolerance of 1 allows for rounding.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const std::vector<uint8_t> pixel = pixelAt(320, 240);
    EXPECT_NEAR(pixel[0], 26, 1);
    EXPECT_NEAR(pixel[1], 102, 1);
    EXPECT_NEAR(pixel[2], 153, 1);

    // frameStep must return 1 and advance the frame count by exactly one.
    const int framesBefore = frameClock.frameCount;
    EXPECT_EQ(frameStep(), 1);
    EXPECT_EQ(frameClock.frameCount, framesBefore + 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
