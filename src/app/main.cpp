// quolen: an interactive viewer for animated MD3 characters.
#include "app/frame_loop.h"
#include "platform/sdl_platform.h"

int main(int argc, char** argv, char** envp)
{
    SdlPlatform services;
    setPlatform(&services);
    const int exitCode = quolenMain(argc, argv, envp);
    setPlatform(nullptr);
    return exitCode;
}
