// The SDL platform reports the real keyboard and mouse by virtual-key code:
// keys pressed in the program's window and buttons pressed on the display
// (driven with xdotool) show in getAsyncKeyState and in the key table; a key
// or button tapped between two samples shows in exactly one; the wheel turns
// reach the window procedure. The window lives on an X server of its own, so
// the pointer and buttons that these tests drive are not shared with tests
// running beside them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "input/input.h"
#include "platform/platform.h"
#include "support/gl_test_context.h"
#include "video/window.h"
#include "support/x_session.h"

namespace {

using xsession::Clock;
using namespace std::chrono_literals;

// False when xdotool fails (then no key or button moved).
bool runXdotool(const std::string& arguments)
{
    const std::string command = "timeout 10 xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Takes every pending message, so SDL reads what the X server sent.
void pumpMessages()
{
    PlatformMessage message;
    while (platform().peekMessage(message) != 0) {
    }
}

bool isDown(int virtualKey)
{
    return (platform().getAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// Pumps until the key reaches the wanted state; false after a generous
// deadline (a busy machine may take seconds to deliver an event).
bool waitForKey(int virtualKey, bool down)
{
    const auto deadline = Clock::now() + 30s;
    do {
        pumpMessages();
        if (isDown(virtualKey) == down) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    } while (Clock::now() < deadline);
    return false;
}

class SdlInput : public GlTest {
protected:
    void SetUp() override
    {
        if (const char* outer = std::getenv("DISPLAY")) {
            outerDisplay = outer;
        }
        const std::string display = xserver.start("/dev/null");
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        setenv("DISPLAY", display.c_str(), 1);
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        resetInputState();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(hWnd), &info), SDL_TRUE);
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        window = std::to_string(info.info.x11.window);
        // Let the start-up window events (map, focus) pass first: a focus
        // change makes SDL take the keyboard state afresh.
        const auto deadline = Clock::now() + 30s;
        while (SDL_GetKeyboardFocus() != static_cast<SDL_Window*>(hWnd) && Clock::now() < deadline) {
            pumpMessages();
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(SDL_GetKeyboardFocus(), static_cast<SDL_Window*>(hWnd)) << "the window never got the keyboard focus";
        pumpMessages();
    }

    void TearDown() override
    {
        resetInputState();
        GlTest::TearDown();
        xserver.stop();
        if (outerDisplay.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", outerDisplay.c_str(), 1);
        }
    }

    xsession::PrivateXServer xserver;
    std::string outerDisplay;
    std::string window;
};

struct KeyCase {
    const char* keysym;  // as xdotool names it (United States keymap of Xvfb)
    int virtualKey;
    int slot;            // where sampleInput puts it; -1 when a later code hides it
};

// The sign keys are told apart by their place on the keyboard, as on a
// United Kingdom layout: the key right of semicolon is the apostrophe key,
// the key above Enter the hash key, the key left of 1 the back-quote key.
constexpr KeyCase kKeyCases[] = {
    {"Escape", VK_ESCAPE, 27},
    {"F1", VK_F1, 112},
    {"F4", VK_F1 + 3, 115},
    {"F5", VK_F1 + 4, 116},
    {"F9", VK_F9, 120},
    {"Control_L", VK_CONTROL, 17},
    {"Control_R", VK_CONTROL, 17},
    {"Control_L", VK_LCONTROL, 162},
    {"Control_R", VK_RCONTROL, 163},
    {"a", 'A', 'A'},
    {"5", '5', -1},
    {"KP_5", VK_NUMPAD0 + 5, '5'},
    {"KP_0", VK_NUMPAD0, '0'},
    {"KP_Multiply", VK_MULTIPLY, '*'},
    {"KP_Add", VK_ADD, '+'},
    {"KP_Subtract", VK_SUBTRACT, -1},
    {"KP_Divide", VK_DIVIDE, -1},
    {"Right", VK_RIGHT, -1},
    {"semicolon", VK_OEM_1, ';'},
    {"equal", VK_OEM_PLUS, '='},
    {"comma", VK_OEM_COMMA, ','},
    {"minus", VK_OEM_MINUS, '-'},
    {"period", VK_OEM_PERIOD, '.'},
    {"slash", VK_OEM_2, '/'},
    {"apostrophe", VK_OEM_3, '\''},
    {"bracketleft", VK_OEM_4, '['},
    {"bracketright", VK_OEM_6, ']'},
    {"backslash", VK_OEM_7, '#'},
    {"grave", VK_OEM_8, '`'},
};

TEST_F(SdlInput, KeysPressedInTheWindowShowByVirtualKeyCode)
{
    for (const KeyCase& c : kKeyCases) {
        ASSERT_TRUE(runXdotool("keydown --window " + window + " " + c.keysym)) << c.keysym;
        const bool wentDown = waitForKey(c.virtualKey, true);
        if (wentDown && c.slot >= 0) {
            sampleInput();
            EXPECT_EQ(keys[c.slot], 0x80) << c.keysym << " in slot " << c.slot;
        }
        ASSERT_TRUE(runXdotool("keyup --window " + window + " " + c.keysym)) << c.keysym;
        const bool wentUp = waitForKey(c.virtualKey, false);
        EXPECT_TRUE(wentDown) << c.keysym << " never showed as virtual key " << c.virtualKey;
        EXPECT_TRUE(wentUp) << c.keysym << " stayed down";
    }
}

struct ButtonCase {
    const char* button;  // X button number
    int virtualKey;
};

constexpr ButtonCase kButtonCases[] = {
    {"1", VK_LBUTTON}, {"3", VK_RBUTTON}, {"2", VK_MBUTTON}, {"8", VK_XBUTTON1}, {"9", VK_XBUTTON2},
};

TEST_F(SdlInput, MouseButtonsShowByVirtualKeyCode)
{
    ASSERT_TRUE(runXdotool("mousemove --window " + window + " 20 20"));
    for (const ButtonCase& c : kButtonCases) {
        ASSERT_TRUE(runXdotool(std::string("mousedown ") + c.button)) << c.button;
        const bool wentDown = waitForKey(c.virtualKey, true);
        ASSERT_TRUE(runXdotool(std::string("mouseup ") + c.button)) << c.button;
        const bool wentUp = waitForKey(c.virtualKey, false);
        EXPECT_TRUE(wentDown) << "button " << c.button << " never showed as virtual key " << c.virtualKey;
        EXPECT_TRUE(wentUp) << "button " << c.button << " stayed down";
    }
}

TEST_F(SdlInput, LeftButtonHeldInTheWindowCapturesTheCursor)
{
    ASSERT_TRUE(runXdotool("mousemove --window " + window + " 600 50"));
    ASSERT_TRUE(runXdotool("mousedown 1"));
    ASSERT_TRUE(waitForKey(VK_LBUTTON, true));
    sampleInput();  // the press: the cursor goes to the centre
    ASSERT_TRUE(runXdotool("mousemove --window " + window + " 332 235"));
    const auto deadline = Clock::now() + 30s;
    while (mouseDeltaX == 0 && Clock::now() < deadline) {
        pumpMessages();
        sampleInput();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(runXdotool("mouseup 1"));
    EXPECT_TRUE(waitForKey(VK_LBUTTON, false));
    EXPECT_EQ(mouseDeltaX, 12);
    EXPECT_EQ(mouseDeltaY, -5);
}

// Presses and holds Insert after whatever was sent before, and pumps until
// SDL shows it down: the X server delivers in order, so by then every
// earlier event has been pumped. Only the SDL state is read, so no key's
// press is consumed on the way.
bool pumpPast(const std::string& window)
{
    runXdotool("keydown --window " + window + " Insert");
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    const auto deadline = Clock::now() + 2s;
    bool seen = false;
    do {
        pumpMessages();
        seen = state[SDL_SCANCODE_INSERT] != 0;
        if (!seen) {
            std::this_thread::sleep_for(10ms);
        }
    } while (!seen && Clock::now() < deadline);
    runXdotool("keyup --window " + window + " Insert");
    do {
        pumpMessages();
    } while (state[SDL_SCANCODE_INSERT] != 0 && Clock::now() < deadline);
    return seen;
}

struct TapCase {
    const char* keysym;
    int slot;        // read in `keys` after sampleInput
    int otherSlot;   // a second code the same key stands for, or -1
};

constexpr TapCase kTapCases[] = {
    {"Escape", 27, -1},
    {"F9", 120, -1},
    {"a", 'A', -1},
    {"KP_5", '5', -1},
    {"Control_L", 17, 162},
    {"Control_R", 17, 163},
};

// A tap whose press and release both come before the next sample is seen by
// that sample and by no later one.
TEST_F(SdlInput, KeyTappedBetweenTwoSamplesShowsInExactlyOneSample)
{
    for (const TapCase& c : kTapCases) {
        sampleInput();
        runXdotool("keydown --window " + window + " " + c.keysym + " keyup --window " + window + " " + c.keysym);
        ASSERT_TRUE(pumpPast(window));
        sampleInput();
        EXPECT_EQ(keys[c.slot], 0x80) << c.keysym << " tapped";
        if (c.otherSlot >= 0) {
            EXPECT_EQ(keys[c.otherSlot], 0x80) << c.keysym << " tapped, slot " << c.otherSlot;
        }
        sampleInput();
        EXPECT_EQ(keys[c.slot], 0) << c.keysym << " after the sample that saw the tap";
        if (c.otherSlot >= 0) {
            EXPECT_EQ(keys[c.otherSlot], 0) << c.keysym << " after the tap, slot " << c.otherSlot;
        }
    }
}

TEST_F(SdlInput, TappedFunctionKeyFlipsItsToggleOnce)
{
    ASSERT_EQ(renderToggles.celShading, 1);
    runXdotool("key --window " + window + " F4");
    ASSERT_TRUE(pumpPast(window));
    sampleInput();
    EXPECT_EQ(renderToggles.celShading, 0);
    sampleInput();
    sampleInput();
    EXPECT_EQ(renderToggles.celShading, 0) << "one tap, one flip";
    runXdotool("key --window " + window + " F4");
    ASSERT_TRUE(pumpPast(window));
    sampleInput();
    EXPECT_EQ(renderToggles.celShading, 1);
}

// A key held past the auto-repeat delay (the X server repeats it) is down in
// every sample while held and up in the first sample after its release.
TEST_F(SdlInput, HeldKeyIsUpInTheFirstSampleAfterItsRelease)
{
    runXdotool("keydown --window " + window + " F1");
    ASSERT_TRUE(waitForKey(VK_F1, true));
    const auto heldUntil = Clock::now() + 1200ms;
    int samples = 0;
    while (Clock::now() < heldUntil) {
        pumpMessages();
        sampleInput();
        ++samples;
        EXPECT_EQ(keys[VK_F1], 0x80) << "sample " << samples << " while held";
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(renderToggles.wireframe, 1);
    runXdotool("keyup --window " + window + " F1");
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    const auto deadline = Clock::now() + 2s;
    do {
        pumpMessages();
    } while (state[SDL_SCANCODE_F1] != 0 && Clock::now() < deadline);
    ASSERT_EQ(state[SDL_SCANCODE_F1], 0) << "F1 stayed down";
    sampleInput();
    EXPECT_EQ(keys[VK_F1], 0);
    EXPECT_EQ(renderToggles.wireframe, 1);
}

TEST_F(SdlInput, ButtonClickedBetweenTwoSamplesShowsInExactlyOneSample)
{
    runXdotool("mousemove --window " + window + " 20 20");
    for (const ButtonCase& c : kButtonCases) {
        EXPECT_FALSE(isDown(c.virtualKey)) << "button " << c.button << " before the click";
        runXdotool(std::string("mousedown ") + c.button + " mouseup " + c.button);
        ASSERT_TRUE(pumpPast(window));
        EXPECT_TRUE(isDown(c.virtualKey)) << "button " << c.button << " clicked";
        EXPECT_FALSE(isDown(c.virtualKey)) << "button " << c.button << " after the read that saw the click";
    }
    // The left button through the sampling pass: one frame down, then up.
    runXdotool("mousedown 1 mouseup 1");
    ASSERT_TRUE(pumpPast(window));
    sampleInput();
    EXPECT_EQ(keys[VK_LBUTTON], 0x80);
    sampleInput();
    EXPECT_EQ(keys[VK_LBUTTON], 0);
}

// Takes and dispatches messages until one of `kind` has passed; false if
// none comes within two seconds.
bool dispatchUntil(uint32_t kind)
{
    const auto deadline = Clock::now() + 2s;
    do {
        PlatformMessage message;
        while (platform().peekMessage(message) != 0) {
            platform().dispatchMessage(message);
            if (message.message == kind) {
                return true;
            }
        }
        std::this_thread::sleep_for(10ms);
    } while (Clock::now() < deadline);
    return false;
}

struct WheelCase {
    const char* button;  // X button: 4 and 5 turn the wheel, 6 and 7 scroll sideways
    uint32_t message;
    int wheelState;      // after the turn
};

// Sideways scrolling reaches the window as its own message and leaves the
// wheel state as it was, whichever way the wheel last turned.
constexpr WheelCase kWheelCases[] = {
    {"6", WM_MOUSEHWHEEL, 0}, {"7", WM_MOUSEHWHEEL, 0}, {"4", WM_MOUSEWHEEL, 1}, {"6", WM_MOUSEHWHEEL, 1},
    {"7", WM_MOUSEHWHEEL, 1}, {"5", WM_MOUSEWHEEL, 2},  {"6", WM_MOUSEHWHEEL, 2}, {"7", WM_MOUSEHWHEEL, 2},
    {"4", WM_MOUSEWHEEL, 1},
};

TEST_F(SdlInput, SidewaysScrollingLeavesTheWheelStateAlone)
{
    runXdotool("mousemove --window " + window + " 20 20");
    ASSERT_EQ(wheelState, 0);
    for (const WheelCase& c : kWheelCases) {
        runXdotool(std::string("click ") + c.button);
        ASSERT_TRUE(dispatchUntil(c.message)) << "button " << c.button << " sent no message " << c.message;
        EXPECT_EQ(wheelState, c.wheelState) << "after button " << c.button;
        sampleInput();
        EXPECT_EQ(keys[4], c.wheelState == 1 ? 1 : 0) << "after button " << c.button;
        EXPECT_EQ(keys[5], c.wheelState == 2 ? 1 : 0) << "after button " << c.button;
    }
}

}  // namespace
