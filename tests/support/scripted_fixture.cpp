/*
 * Gives each test a clean program: every subsystem record is reset before and after the test, the
 * scripted platform is installed, and a log capture collects output.
 */
#include "support/scripted_fixture.h"

#include "app/frame_loop.h"
#include "app/scene.h"
#include "app/scene_clock.h"
#include "files/search_path.h"
#include "input/camera.h"
#include "input/input.h"
#include "textures/texture_registry.h"
#include "video/gl_caps.h"
#include "video/window.h"

void resetProgramState()
{
    resetFrameClock();
    resetVideoState();
    resetGlCaps();
    resetInputState();
    resetCamera();
    resetTextureRegistry();
    resetScene();
    resetSearchPath();
    resetSceneClock();
}

void ScriptedTest::SetUp()
{
    resetProgramState();
    setPlatform(&scripted);
    log = std::make_unique<LogCapture>();
}

void ScriptedTest::TearDown()
{
    // Teardown undoes SetUp in reverse order.
    log.reset();
    setPlatform(nullptr);
    resetProgramState();
}
