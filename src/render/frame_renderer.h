// Frame renderer: clears, loads the camera, draws the scene cel-shaded (ramp
// fill pass and outline pass) or plainly, draws the info panel when it is
// shown, counts the frame and swaps.
#pragma once

int renderFrame();
