// The scene on a rendering context without the interactive loop.
#include "modes/scene_view.h"

#include <cstdio>
#include <string>

#include "app/scene.h"
#include "app/scene_clock.h"
#include "base/log.h"
#include "input/camera.h"
#include "input/input.h"
#include "video/window.h"

namespace {

// The camera as the scene setup left it: the start view, or the view the
// setup chose to frame the character.
Camera startView;

// The look toggles start from the viewer's defaults, set by the scene.
void applyLook(const Options& options)
{
    if (options.plain) {
        renderToggles.celShading = 0;
    }
    if (options.wireframe) {
        renderToggles.wireframe = 1;
    }
    if (options.lighting) {
        renderToggles.lighting = 1;
    }
    if (options.noTextures) {
        renderToggles.texturing = 0;
    }
    if (options.noRamp) {
        renderToggles.shadingRamp = 0;
    }
}

}  // namespace

int startSceneView(const Options& options)
{
    std::string error;
    resetSceneClock();
    if (setupScene(options, error) != SceneSetup::Ready) {
        return reportBadUsage(error);
    }
    videoSettings.width = options.width;
    videoSettings.height = options.height;
    frameCharacterFor(options.width, options.height);
    startView = camera;
    applyLook(options);

    logPrint("starting vid...");
    if (restartVideo() == 0) {
        logPrint("video failed to start");
        std::fprintf(stderr, "quolen: no OpenGL context could be made at %dx%d\n", options.width, options.height);
        return 1;
    }
    logPrint("video restarted");
    return 0;
}

void aimSceneCamera(const Options& options, float extraYaw)
{
    camera = startView;
    if (options.yawGiven) {
        camera.yaw = options.yaw;
    }
    if (options.pitchGiven) {
        camera.pitch = options.pitch;
    }
    if (options.distanceGiven) {
        camera.zoom = options.distance;
    }
    camera.yaw += extraYaw;
    // With no button held the update only places the camera from its values.
    updateCamera(0.0f);
}

void keepSceneView(const Options& options)
{
    videoSettings.width = options.width;
    videoSettings.height = options.height;
    frameCharacterFor(options.width, options.height);
    startView = camera;
    // The setup set the look back to the window's start.
    applyLook(options);
}

void stopSceneView()
{
    if (killGLWindow() == 1) {
        logPrint("killed video");
    } else {
        logPrint("couldnt kill video");
    }
}
