// Orbit camera. (Placeholder until the camera lands.)
#include "input/camera.h"

#include <GL/gl.h>

Camera camera;

void resetCamera()
{
    camera = Camera{};
}

int updateCamera(float /*delta*/)
{
    return 1;
}

void applyCamera()
{
    glLoadIdentity();
}
