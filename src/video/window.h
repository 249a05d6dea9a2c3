// The program's one window and its OpenGL rendering context: creation with a
// fixed pixel format and a perspective projection, step-by-step teardown, the
// video restart that re-uploads every registered texture, and the window
// procedure.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct VideoSettings {
    int32_t width = 640;
    int32_t height = 480;
    int32_t colorBits = 16;
    int32_t fullscreen = 0;
    // How deep the view reaches, in scene units, from the eye.
    double farPlane = 100.0;
};

extern VideoSettings videoSettings;

extern PlatformHandle hInstance;
extern PlatformHandle hWnd;
extern PlatformHandle hDC;
extern PlatformHandle hRC;

// 0 until the first wheel message; 1 after a turn away from the user, 2 after
// a turn toward the user (or a zero delta). Never cleared.
extern int32_t wheelState;

// Handles to none, wheelState 0, settings to their defaults (tests).
void resetVideoState();

// The pixel format every creation asks for.
PixelFormatDescriptor videoPixelFormat();

int createGLWindow();
int killGLWindow();
int restartVideo();
// Logs "posted quit msg" and posts the quit message (exit code 0); the frame
// loop stops at the pass that takes it. Returns 1.
int requestQuit();
intptr_t windowProc(PlatformHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
