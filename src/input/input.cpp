// Input sampling. (Placeholder until the input subsystem lands: reads the
// quit keys so the loop can end.)
#include "input/input.h"

#include <initializer_list>

#include "platform/platform.h"

uint8_t keys[kKeyCount];
int32_t mouseDeltaX = 0;
int32_t mouseDeltaY = 0;
RenderToggles renderToggles;

void resetInputState()
{
    for (uint8_t& key : keys) {
        key = 0;
    }
    mouseDeltaX = 0;
    mouseDeltaY = 0;
    renderToggles = RenderToggles{};
}

int translateKeyCode(int code)
{
    return code;
}

int sampleInput()
{
    for (int code : {VK_ESCAPE, VK_F9}) {
        keys[translateKeyCode(code)] = static_cast<uint8_t>((platform().getAsyncKeyState(code) >> 8) & 0xFF);
    }
    return 1;
}
