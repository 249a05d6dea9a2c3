// A real window with a current OpenGL context (Mesa under Xvfb when there is
// no display), made through the program's own video start on the SDL
// platform. Tests that draw read pixels and GL state from it. Without a
// display the fixture fails: it never passes silently.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl_platform.h"

class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // RGBA of the pixel at window coordinates (x, y), y counted from the top.
    std::vector<uint8_t> pixelAt(int x, int y) const;
    // The whole back buffer (call before the swap), rows top first, RGBA.
    std::vector<uint8_t> readFrame() const;

    std::unique_ptr<SdlPlatform> sdl;
};
