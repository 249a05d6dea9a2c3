// Input sampling: the key table, the captured mouse deltas, the wheel
// pseudo-keys and the five render feature toggles, refreshed once per frame.
#pragma once

#include <cstdint>

constexpr int kKeyCount = 256;

// keys[translateKeyCode(vk)]: 0x80 while down, 0 while up; slots 4 and 5
// are the wheel pseudo-keys (1 or 0).
extern uint8_t keys[kKeyCount];
extern int32_t mouseDeltaX;
extern int32_t mouseDeltaY;

struct RenderToggles {
    int32_t wireframe = 0;    // F1
    int32_t lighting = 0;     // F2
    int32_t texturing = 1;    // F3
    int32_t celShading = 1;   // F4
    int32_t shadingRamp = 1;  // F5
};

extern RenderToggles renderToggles;

// Keys, deltas and previous states to 0, toggles to their defaults (tests).
void resetInputState();

int sampleInput();
int translateKeyCode(int code);
