// Input sampling: one snapshot of keyboard and mouse buttons per frame, the
// mouse capture that holds the cursor at the client centre while a button is
// down, the wheel pseudo-keys, the edge-triggered feature toggles and the
// presses of the animation keys.
#include "input/input.h"

#include "platform/platform.h"
#include "video/window.h"

uint8_t keys[kKeyCount];
int32_t mouseDeltaX = 0;
int32_t mouseDeltaY = 0;
RenderToggles renderToggles;
uint8_t animationKeyPresses[kAnimationKeyCount];

namespace {

constexpr int kLeftButtonSlot = VK_LBUTTON;
constexpr int kRightButtonSlot = VK_RBUTTON;
constexpr int kWheelForwardSlot = 4;
constexpr int kWheelBackwardSlot = 5;
constexpr int kToggleCount = 5;

// F1 to F5 in the order of their flags.
int32_t RenderToggles::* const kToggleFlags[kToggleCount] = {
    &RenderToggles::wireframe, &RenderToggles::lighting, &RenderToggles::texturing,
    &RenderToggles::celShading, &RenderToggles::shadingRamp,
};

// The states of the previous frame, copied aside at the start of each pass.
struct PreviousStates {
    uint8_t toggleKeys[kToggleCount] = {};
    uint8_t leftButton = 0;
    uint8_t rightButton = 0;
    uint8_t animationKeys[kAnimationKeyCount] = {};
};

PreviousStates previous;

// The down states of the animation keys in this pass (0x80 or 0).
uint8_t animationKeysDown[kAnimationKeyCount];

// The animation key a virtual-key code is, or -1.
int animationKeyOf(int code)
{
    switch (code) {
    case VK_UP:
        return kTorsoPreviousKey;
    case VK_DOWN:
        return kTorsoNextKey;
    case VK_LEFT:
        return kLegsPreviousKey;
    case VK_RIGHT:
        return kLegsNextKey;
    case VK_SPACE:
        return kPauseKey;
    case 'N':
        return kStepKey;
    case 'H':
        return kPanelKey;
    default:
        return -1;
    }
}

// The high byte of a key-state result: 0x80 while down. The low bit, which
// reports a press since the last call, falls away with the low byte.
uint8_t downByte(int16_t state)
{
    return static_cast<uint8_t>((state >> 8) & 0xFF);
}

void captureMouse()
{
    Platform& services = platform();
    const int32_t width = videoSettings.width;
    const int32_t height = videoSettings.height;

    PlatformPoint cursor;
    services.getCursorPos(cursor);
    services.screenToClient(hWnd, cursor);
    // Both upper bounds are inclusive. Outside them the deltas of the
    // previous frame stay and the cursor is left where it is.
    if (cursor.x >= 0 && cursor.x <= width && cursor.y >= 0 && cursor.y <= height) {
        mouseDeltaX = cursor.x - width / 2;
        mouseDeltaY = cursor.y - height / 2;
        PlatformPoint centre{width / 2, height / 2};
        services.clientToScreen(hWnd, centre);
        services.setCursorPos(centre.x, centre.y);
    }

    // In the frame in which a button goes down the cursor is only brought to
    // the centre: that jump never counts as movement.
    const bool leftHeld = keys[kLeftButtonSlot] != 0 && previous.leftButton != 0;
    const bool rightHeld = keys[kRightButtonSlot] != 0 && previous.rightButton != 0;
    if (!leftHeld && !rightHeld) {
        mouseDeltaX = 0;
        mouseDeltaY = 0;
    }
}

}  // namespace

void resetInputState()
{
    for (uint8_t& key : keys) {
        key = 0;
    }
    mouseDeltaX = 0;
    mouseDeltaY = 0;
    renderToggles = RenderToggles{};
    previous = PreviousStates{};
    for (int k = 0; k < kAnimationKeyCount; ++k) {
        animationKeyPresses[k] = 0;
        animationKeysDown[k] = 0;
    }
}

int translateKeyCode(int code)
{
    // Keypad digits and signs, and the sign keys as on a United Kingdom
    // keyboard, go to the character code of their symbol.
    if (code >= VK_NUMPAD0 && code <= VK_NUMPAD0 + 9) {
        return '0' + (code - VK_NUMPAD0);
    }
    switch (code) {
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    case VK_OEM_1:
        return ';';
    case VK_OEM_PLUS:
        return '=';
    case VK_OEM_COMMA:
        return ',';
    case VK_OEM_MINUS:
        return '-';
    case VK_OEM_PERIOD:
        return '.';
    case VK_OEM_2:
        return '/';
    case VK_OEM_3:
        return '\'';
    case VK_OEM_4:
        return '[';
    case VK_OEM_5:
        return '\\';
    case VK_OEM_6:
        return ']';
    case VK_OEM_7:
        return '#';
    case VK_OEM_8:
        return '`';
    default:
        return code;  // the keypad separator (108) too
    }
}

int sampleInput()
{
    for (int k = 0; k < kToggleCount; ++k) {
        previous.toggleKeys[k] = keys[VK_F1 + k];
    }
    previous.leftButton = keys[kLeftButtonSlot];
    previous.rightButton = keys[kRightButtonSlot];
    for (int k = 0; k < kAnimationKeyCount; ++k) {
        previous.animationKeys[k] = animationKeysDown[k];
    }

    // Codes are walked upwards, so where several codes share a slot the
    // highest one's state is what stays: the keypad digits hide the main-row
    // digits, the apostrophe key hides the right arrow, and so on.
    Platform& services = platform();
    for (int code = 0; code < kKeyCount; ++code) {
        const int slot = translateKeyCode(code);
        if (slot == kWheelForwardSlot) {
            keys[slot] = wheelState == 1 ? 1 : 0;
        } else if (slot == kWheelBackwardSlot) {
            keys[slot] = wheelState == 2 ? 1 : 0;
        } else {
            keys[slot] = downByte(services.getAsyncKeyState(code));
            const int animationKey = animationKeyOf(code);
            if (animationKey >= 0) {
                animationKeysDown[animationKey] = keys[slot];
            }
        }
    }

    if (keys[kLeftButtonSlot] != 0 || keys[kRightButtonSlot] != 0) {
        captureMouse();
    } else {
        mouseDeltaX = 0;
        mouseDeltaY = 0;
    }

    for (int k = 0; k < kToggleCount; ++k) {
        if (previous.toggleKeys[k] == 0 && keys[VK_F1 + k] != 0) {
            int32_t& flag = renderToggles.*kToggleFlags[k];
            flag = flag == 0 ? 1 : 0;
        }
    }
    for (int k = 0; k < kAnimationKeyCount; ++k) {
        animationKeyPresses[k] = previous.animationKeys[k] == 0 && animationKeysDown[k] != 0 ? 1 : 0;
    }
    return 1;
}
