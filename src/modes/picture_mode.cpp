// --output: pictures of the scene without a visible window. The scene and
// the frame are the window's own (setupScene, renderFrame); the window is
// hidden, or with no display an offscreen context, and each frame is read
// back from the buffer it was drawn into and saved as a PNG file.
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/scene_clock.h"
#include "modes/modes.h"
#include "modes/scene_view.h"
#include "platform/sdl_platform.h"
#include "render/frame_renderer.h"
#include "textures/png_writer.h"

namespace {

// The drawn frame, rows top first, RGB. The hidden platform leaves the back
// buffer as drawn, and the default read buffer is the one drawn into.
void readFrame(int width, int height, std::vector<uint8_t>& bottomUp, std::vector<uint8_t>& topDown)
{
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int row = 0; row < height; ++row) {
        const uint8_t* from = bottomUp.data() + static_cast<size_t>(row) * rowBytes;
        std::copy(from, from + rowBytes, topDown.data() + static_cast<size_t>(height - 1 - row) * rowBytes);
    }
}

int renderPictures(const Options& options)
{
    if (const int failed = startSceneView(options); failed != 0) {
        return failed;
    }
    const size_t frameBytes = static_cast<size_t>(options.width) * options.height * 3;
    std::vector<uint8_t> bottomUp(frameBytes);
    std::vector<uint8_t> topDown(frameBytes);
    int exitCode = 0;
    for (int index = 0; index < options.frames; ++index) {
        poseSceneAt(options.time + options.step * static_cast<float>(index));
        aimSceneCamera(options, options.turn * static_cast<float>(index));
        renderFrame();
        readFrame(options.width, options.height, bottomUp, topDown);
        const std::string file = pictureFileName(options.output, index);
        std::string error;
        if (writePngFile(file.c_str(), options.width, options.height, topDown.data(), error) == 0) {
            std::fprintf(stderr, "quolen: %s\n", error.c_str());
            exitCode = 1;
            break;
        }
    }
    stopSceneView();
    return exitCode;
}

}  // namespace

int runPicture(const Options& options)
{
    SdlPlatformSettings settings;
    settings.hidden = true;
    settings.offscreenWithoutDisplay = true;
    SdlPlatform services(settings);
    setPlatform(&services);
    const int exitCode = renderPictures(options);
    setPlatform(nullptr);
    return exitCode;
}
