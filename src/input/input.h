// Input sampling: the key table, the captured mouse deltas, the wheel
// pseudo-keys, the five render feature toggles and the presses of the
// animation keys, refreshed once per frame.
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

// The animation keys. They keep states of their own, read in the same pass
// as the key table: the table's right-arrow slot holds the apostrophe key.
enum AnimationKey {
    kTorsoPreviousKey,  // Up
    kTorsoNextKey,      // Down
    kLegsPreviousKey,   // Left
    kLegsNextKey,       // Right
    kPauseKey,          // Space
    kStepKey,           // N
    kPanelKey,          // H
    kAnimationKeyCount
};

// 1 in the pass in which the key went down, else 0: a held key acts once.
extern uint8_t animationKeyPresses[kAnimationKeyCount];

// Keys, presses, deltas and previous states to 0, toggles to their defaults
// (tests).
void resetInputState();

int sampleInput();
int translateKeyCode(int code);
