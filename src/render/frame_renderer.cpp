// Frame renderer. (Placeholder until the renderer lands: clears, counts the
// frame and swaps.)
#include "render/frame_renderer.h"

#include <GL/gl.h>

#include "app/frame_loop.h"
#include "platform/platform.h"
#include "video/window.h"

int renderFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameClock.frameCount += 1;
    platform().swapBuffers(hDC);
    return 1;
}
