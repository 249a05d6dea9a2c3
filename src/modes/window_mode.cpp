// The interactive viewer.
#include "app/frame_loop.h"
#include "modes/modes.h"
#include "platform/sdl_platform.h"

int runWindow(const Options& /*options*/, int argc, char** argv, char** envp)
{
    SdlPlatform services;
    setPlatform(&services);
    const int exitCode = quolenMain(argc, argv, envp);
    setPlatform(nullptr);
    return exitCode;
}
