// The interactive viewer.
#include <cstdio>
#include <string>

#include "app/frame_loop.h"
#include "app/scene.h"
#include "modes/modes.h"
#include "platform/sdl_platform.h"

int runWindow(const Options& options, int argc, char** argv, char** envp)
{
    SdlPlatform services;
    setPlatform(&services);
    int exitCode = 0;
    if (!options.anyArguments) {
        exitCode = quolenMain(argc, argv, envp);
    } else {
        // The content is found and loaded before any window opens, so a bad
        // name ends the program with the usage.
        std::string error;
        if (setupScene(options, error) == SceneSetup::BadUsage) {
            exitCode = reportBadUsage(error);
        } else {
            exitCode = runViewer();
        }
    }
    setPlatform(nullptr);
    return exitCode;
}
