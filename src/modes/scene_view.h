// The scene on a rendering context without the interactive loop, shared by
// the modes that draw: the scene set up exactly as the window sets it up (the
// same log), the video started at the chosen size, the look and the camera
// taken from the options.
#pragma once

#include "app/options.h"

// Sets up the scene and starts the video at options.width x options.height
// on the platform already set. 0 when ready; otherwise the exit code, its one
// line already printed (2: the options name content that is not there; 1:
// the video did not start).
int startSceneView(const Options& options);

// Sets the camera to the view the scene setup left, changed by --yaw,
// --pitch and --distance; `extraYaw` degrees are added to the yaw.
void aimSceneCamera(const Options& options, float extraYaw);

// Takes the view of a scene set up anew on the running context (as each
// cell of a sheet is) as the start view: the figure framed for the
// options' size and the look they ask for, both of which the setup had set
// back to the window's start.
void keepSceneView(const Options& options);

// Ends the video as the window does.
void stopSceneView();
