// The scene's animation clock: how the frame loop animates the players once a
// pass, and how a picture poses them at a chosen time.
#pragma once

// Animates both players to the clock reading `seconds`, as one pass of the
// frame loop does. Each model steps at most one frame per call, so a pose
// depends on how often the clock was read, not on the reading alone.
void animateScene(float seconds);

// Poses the scene at clock reading `seconds` as a window that draws a frame
// every millisecond from clock 0 shows it: one pass per whole millisecond
// since the last pose, then one at `seconds`. A millisecond is the window
// clock's resolution, so this is the most regular window there is, and the
// pose is a function of the time alone. Calls go on from the last pose; an
// earlier time than the last one poses nothing new.
void poseSceneAt(float seconds);

// Forgets the last pose (tests; a new scene starts at clock 0).
void resetSceneClock();
