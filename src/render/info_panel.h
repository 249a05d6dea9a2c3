// Info panel: what the viewer shows and how, as text in the window's top-left
// corner on a dark translucent backing, drawn with stb_easy_font over the
// finished scene.
#pragma once

#include <cstddef>

// Room for the panel's text, the terminating NUL included.
constexpr std::size_t kInfoPanelTextSize = 1024;

// Writes the panel's lines, cut to fit size: the character's folder and skin,
// the weapon, the torso and legs animations with current frame, range and
// fps, paused or playing with the frame rate, the triangles and vertices of
// the frame, the F1 to F5 toggles and the key help.
void formatInfoPanel(char* text, std::size_t size);

// Draws the panel with a state of its own (no depth test, no textures, no
// lighting, a pixel projection) and gives every state back as it found it,
// so the next frame draws the scene as it would without the panel.
void drawInfoPanel();
