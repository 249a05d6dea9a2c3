/*
 * Gives drawing tests a real OpenGL window, made by the program's own window code on the SDL
 * platform, and reads pixels back from its back buffer. SetUp installs the platform, resets the
 * video and GL-capability records, then creates the window. TearDown destroys the window and
 * clears the platform. Both readers flip GL's bottom-up rows into the top-down order tests use.
 */
#include "support/gl_test_context.h"

#include <GL/gl.h>

#include <cstdlib>

#include "base/log.h"
#include "video/gl_caps.h"
#include "video/window.h"

namespace {
// Log sink that drops every line; it keeps window creation and destruction messages out of test
// output.
void discard(const char*, void*) {}
}

void GlTest::SetUp()
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "drawing tests need an X display (run them under xvfb-run)";
    sdl = std::make_unique<SdlPlatform>();
    setPlatform(sdl.get());
    resetVideoState();
    resetGlCaps();
    setLogSink(discard, nullptr);
    // The window is made with the log silenced, and any result other than 1 fails the test.
    const int created = createGLWindow();
    setLogSink(nullptr, nullptr);
    ASSERT_EQ(created, 1) << "no OpenGL window could be made";
}

void GlTest::TearDown()
{
    // SetUp can stop at the DISPLAY check before the platform exists, so the window is destroyed
    // only when there is one.
    if (sdl) {
        setLogSink(discard, nullptr);
        killGLWindow();
        setLogSink(nullptr, nullptr);
        setPlatform(nullptr);
        sdl.reset();
    }
    resetVideoState();
}

std::vector<uint8_t> GlTest::pixelAt(int x, int y) const
{
    std::vector<uint8_t> pixel(4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // GL counts rows from the bottom: with a height of 480, y 0 reads row 479.
    glReadPixels(x, videoSettings.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

std::vector<uint8_t> GlTest::readFrame() const
{
    const int width = videoSettings.width;
    const int height = videoSettings.height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Row 0 of the read is the bottom row, so it lands in the last row of the result.
    for (int row = 0; row < height; ++row) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                    topDown.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * rowBytes));
    }
    return topDown;
}
