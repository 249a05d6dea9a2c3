// Input sampling on the scripted platform: key table and shared slots, wheel
// pseudo-keys, edge-triggered toggles and the mouse capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "input/input.h"
#include "platform/scripted_platform.h"
#include "video/window.h"

namespace {

// Fixture that installs the scripted platform around each test and resets the video and input
// state both before and after, so globals such as keys, wheelState, renderToggles and the mouse
// deltas start fresh in every test.
class InputSampling : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The platform goes in before the resets, and hWnd is taken from it for the tests that
        // call windowProc directly.
        setPlatform(&scripted);
        resetVideoState();
        resetInputState();
        hWnd = ScriptedPlatform::windowHandle();
    }

    void TearDown() override
    {
        // Uninstalls the platform before `scripted`, a fixture member, is destroyed with the
        // fixture.
        setPlatform(nullptr);
        resetVideoState();
        resetInputState();
    }

    // The client centre of the 640 x 480 window in screen coordinates
    // (client origin at (100, 50)).
    static PlatformPoint centreOnScreen() { return {100 + 320, 50 + 240}; }

    // The tests set its key states, cursor and client origin directly and read back the cursor
    // moves it records; assigning a fresh ScriptedPlatform{} clears all of these inside a loop.
    ScriptedPlatform scripted;
};

// Compares only x and y; used on recorded cursor moves.
bool samePoint(const PlatformPoint& a, const PlatformPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// --- key table ---

struct SlotCase {
    // Printed with a failing expectation.
    const char* name;
    int virtualKey;  // the one key held down
    // Index read in keys after the pass; it may differ from virtualKey when a key is moved to
    // another slot.
    int slot;
    // 0x80 when the held key shows there, 0 when another code owns or overwrites the slot.
    uint8_t expected;
};

// Several codes feed one slot and the highest code's state is what stays. For example, with only
// 39 held, slot 39 still reads 0, because 192 (up) also writes slot 39.
constexpr SlotCase kSlotCases[] = {
    {"escape", 27, 27, 0x80},
    {"f9", 120, 120, 0x80},
    {"ctrl", 17, 17, 0x80},
    {"left button", 1, 1, 0x80},
    {"letter A", 'A', 'A', 0x80},
    {"right arrow is hidden by the apostrophe key", 39, 39, 0},
    {"apostrophe key", 192, 39, 0x80},
    {"main-row 5 is hidden by keypad 5", '5', '5', 0},
    {"keypad 5", 101, '5', 0x80},
    {"end is hidden by the hash key", 35, 35, 0},
    {"hash key", 222, 35, 0x80},
    {"print is hidden by keypad multiply", 42, 42, 0},
    {"keypad multiply", 106, 42, 0x80},
    {"keypad add", 107, 43, 0x80},
    {"print screen is hidden by the comma key", 44, 44, 0},
    {"comma key", 188, 44, 0x80},
    {"insert is hidden by the minus key", 45, 45, 0},
    {"keypad subtract is hidden by the minus key", 109, 45, 0},
    {"minus key", 189, 45, 0x80},
    {"keypad decimal is hidden by the full stop key", 110, 46, 0},
    {"full stop key", 190, 46, 0x80},
    {"keypad divide is hidden by the slash key", 111, 47, 0},
    {"slash key", 191, 47, 0x80},
    {"semicolon key", 186, 59, 0x80},
    {"equals key", 187, 61, 0x80},
    {"left windows key is hidden by the left bracket key", 91, 91, 0},
    {"left bracket key", 219, 91, 0x80},
    {"backslash key", 220, 92, 0x80},
    {"right bracket key", 221, 93, 0x80},
    {"back-quote key", 223, 96, 0x80},
    {"keypad 0 goes to the digit slot", 96, 48, 0x80},
    {"keypad 0 leaves slot 96 alone", 96, 96, 0},
    {"keypad separator keeps its own code", 108, 108, 0x80},
    {"semicolon key never reaches its own code", 186, 186, 0},
};

TEST_F(InputSampling, KeysLandInTheirSlotsAndTheHighestCodeOfASharedSlotWins)
{
    // Each case starts from cleared input and a fresh platform, so exactly one key is down.
    for (const SlotCase& c : kSlotCases) {
        resetInputState();
        scripted = ScriptedPlatform{};
        scripted.setKey(c.virtualKey, true);
        sampleInput();
        EXPECT_EQ(keys[c.slot], c.expected) << c.name;
    }
}

TEST_F(InputSampling, WithEveryKeyDownOnlyTheUnreachedSlotsStayUp)
{
    // Holds every code from 0 to kKeyCount - 1, so a slot stays 0 only if no code writes it.
    for (int code = 0; code < kKeyCount; ++code) {
        scripted.setKey(code, true);
    }
    sampleInput();

    // 4 and 5 carry the wheel, not turned here. 97 to 105 belong to keypad
    // 1 to 9, which go to the digit slots; slot 96 is the back-quote key's.
    std::vector<int> unreached = {4, 5, 106, 107, 109, 110, 111};
    for (int slot = 97; slot <= 105; ++slot) {
        unreached.push_back(slot);
    }
    // Codes 186 to 192 and 219 to 223 are moved to punctuation slots, for example 188 to 44 and
    // 222 to 35, so their own slots are never written.
    for (int slot = 186; slot <= 192; ++slot) {
        unreached.push_back(slot);
    }
    for (int slot = 219; slot <= 223; ++slot) {
        unreached.push_back(slot);
    }
    // Every slot not listed must read 0x80.
    for (int slot = 0; slot < kKeyCount; ++slot) {
        const bool isUnreached = std::find(unreached.begin(), unreached.end(), slot) != unreached.end();
        EXPECT_EQ(keys[slot], isUnreached ? 0 : 0x80) << "slot " << slot;
    }
}

TEST_F(InputSampling, ReleasedKeyClearsItsSlotOnTheNextPass)
{
    scripted.setKey(27, true);
    sampleInput();
    ASSERT_EQ(keys[27], 0x80);
    // The slot is rewritten from the current state on each pass, not latched.
    scripted.setKey(27, false);
    sampleInput();
    EXPECT_EQ(keys[27], 0);
}

// The press-since-last-call bit (the low bit) is not a down state.
TEST_F(InputSampling, OnlyTheTopBitOfTheKeyStateCounts)
{
    // keyStates is set raw: 0x0001 has only the low bit; 0x8001 also has the top bit, which alone
    // makes the slot 0x80.
    scripted.keyStates[27] = 0x0001;
    scripted.keyStates[120] = static_cast<int16_t>(0x8001);
    sampleInput();
    EXPECT_EQ(keys[27], 0);
    EXPECT_EQ(keys[120], 0x80);
}

// --- wheel pseudo-keys ---

struct WheelCase {
    // 0 means no direction, 1 forward (slot 4), 2 backward (slot 5).
    int32_t wheelState;
    uint8_t forward;
    uint8_t backward;
};

// The pseudo-keys read 1, not 0x80, when set.
constexpr WheelCase kWheelCases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}};

TEST_F(InputSampling, WheelPseudoKeysFollowTheLastWheelDirectionOnEveryPass)
{
    // The middle and first extra buttons share these slots and never show.
    scripted.setKey(VK_MBUTTON, true);
    scripted.setKey(VK_XBUTTON1, true);
    for (const WheelCase& c : kWheelCases) {
        wheelState = c.wheelState;
        // Sampling does not consume wheelState, so all three passes show the same value.
        for (int pass = 0; pass < 3; ++pass) {
            sampleInput();
            EXPECT_EQ(keys[4], c.forward) << "wheelState " << c.wheelState << " pass " << pass;
            EXPECT_EQ(keys[5], c.backward) << "wheelState " << c.wheelState << " pass " << pass;
        }
    }
}

TEST_F(InputSampling, WheelMessageThroughTheWindowProcedureShowsInTheSamePass)
{
    // Puts the signed 16-bit delta in the high word of wParam. 120 becomes 0x00780000, and -120
    // (0xFF88 as unsigned) becomes 0xFF880000.
    const auto notch = [](int16_t delta) { return static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16; };
    // A positive delta sets the forward direction, which the very next pass shows in slot 4.
    windowProc(hWnd, WM_MOUSEWHEEL, notch(120), 0);
    sampleInput();
    EXPECT_EQ(keys[4], 1);
    EXPECT_EQ(keys[5], 0);
    sampleInput();
    EXPECT_EQ(keys[4], 1) << "the direction stays until the next wheel message";

    windowProc(hWnd, WM_MOUSEWHEEL, notch(-120), 0);
    sampleInput();
    EXPECT_EQ(keys[4], 0);
    EXPECT_EQ(keys[5], 1);
}

// --- toggles ---

struct ToggleCase {
    int virtualKey;
    // Pointer to the RenderToggles field this key flips; start is its value after resetInputState.
    int32_t RenderToggles::* flag;
    int32_t start;
};

// Five function keys map to five flags; wireframe and lighting start at 0, the other three at 1.
const ToggleCase kToggleCases[] = {
    {VK_F1, &RenderToggles::wireframe, 0},  {VK_F1 + 1, &RenderToggles::lighting, 0},
    {VK_F1 + 2, &RenderToggles::texturing, 1}, {VK_F1 + 3, &RenderToggles::celShading, 1},
    {VK_F1 + 4, &RenderToggles::shadingRamp, 1},
};

TEST_F(InputSampling, EachFunctionKeyFlipsOnlyItsOwnFlag)
{
    for (const ToggleCase& c : kToggleCases) {
        resetInputState();
        scripted = ScriptedPlatform{};
        scripted.setKey(c.virtualKey, true);
        sampleInput();
        for (const ToggleCase& other : kToggleCases) {
            // Only the pressed key's flag changes, to 1 - start; for example, F3 turns texturing
            // from 1 to 0.
            const int32_t expected = other.flag == c.flag ? 1 - other.start : other.start;
            EXPECT_EQ(renderToggles.*other.flag, expected) << "after key " << c.virtualKey;
        }
    }
}

TEST_F(InputSampling, HeldF1FlipsWireframeOnceAndAgainOnlyAfterARelease)
{
    scripted.setKey(VK_F1, true);
    // Twenty passes with F1 held flip wireframe only once, from 0 to 1.
    for (int pass = 0; pass < 20; ++pass) {
        sampleInput();
    }
    EXPECT_EQ(renderToggles.wireframe, 1);

    scripted.setKey(VK_F1, false);
    // The release pass does not flip.
    sampleInput();
    EXPECT_EQ(renderToggles.wireframe, 1);

    scripted.setKey(VK_F1, true);
    // A new press flips back to 0 on its first pass, and the second held pass leaves it there.
    sampleInput();
    sampleInput();
    EXPECT_EQ(renderToggles.wireframe, 0);
}

// --- mouse capture ---

TEST_F(InputSampling, FirstFrameOfADragOnlyRecentresThenMovementCounts)
{
    // Both buttons start a drag in the same way.
    for (int button : {VK_LBUTTON, VK_RBUTTON}) {
        resetInputState();
        scripted = ScriptedPlatform{};
        scripted.setKey(button, true);
        scripted.setCursorClient(400, 100);
        // On the press pass the deltas stay 0, although the cursor is off centre at (400, 100),
        // and the cursor is moved once to the client centre, screen (420, 290).
        sampleInput();
        EXPECT_EQ(mouseDeltaX, 0) << "button " << button;
        EXPECT_EQ(mouseDeltaY, 0) << "button " << button;
        ASSERT_EQ(scripted.cursorMoves.size(), 1u);
        EXPECT_TRUE(samePoint(scripted.cursorMoves[0], centreOnScreen()));

        // Client (332, 235) minus the centre (320, 240) gives deltas 12 and -5, and the cursor is
        // recentred again.
        scripted.setCursorClient(320 + 12, 240 - 5);
        sampleInput();
        EXPECT_EQ(mouseDeltaX, 12) << "button " << button;
        EXPECT_EQ(mouseDeltaY, -5) << "button " << button;
        ASSERT_EQ(scripted.cursorMoves.size(), 2u);
        EXPECT_TRUE(samePoint(scripted.cursorMoves[1], centreOnScreen()));
    }
}

// Halving uses integer division: 641 / 2 = 320 and 3 / 2 = 1. A cursor at (0, 0) then gives deltas
// -320 and -1, and it is recentred to screen (420, 51).
TEST_F(InputSampling, CentreHalvesTruncateTowardZero)
{
    videoSettings.width = 641;
    videoSettings.height = 3;
    scripted.setKey(VK_LBUTTON, true);
    scripted.setCursorClient(0, 0);
    sampleInput();
    scripted.setCursorClient(0, 0);
    sampleInput();
    EXPECT_EQ(mouseDeltaX, -320);
    EXPECT_EQ(mouseDeltaY, -1);
    EXPECT_TRUE(samePoint(scripted.cursorMoves.back(), {100 + 320, 50 + 1}));
}

struct RangeCase {
    int x;
    int y;
    // True when 0 <= x <= width and 0 <= y <= height, using the 640 x 480 window.
    bool inside;
};

// Both upper bounds are inclusive.
constexpr RangeCase kRangeCases[] = {
    {-5, 240, false}, {-1, 0, false}, {0, 0, true},    {640, 240, true}, {641, 240, false},
    {320, -1, false}, {320, 480, true}, {100, 481, false}, {640, 480, true},
};

TEST_F(InputSampling, CursorOutsideTheClientRangeRepeatsTheLastDeltasAndStaysPut)
{
    // Each case first builds a drag whose last deltas are 12 and -5, then places the cursor at the
    // case's point for three passes.
    for (const RangeCase& c : kRangeCases) {
        resetInputState();
        scripted = ScriptedPlatform{};
        scripted.setKey(VK_LBUTTON, true);
        scripted.setCursorClient(320, 240);
        sampleInput();
        scripted.setCursorClient(332, 235);
        sampleInput();
        ASSERT_EQ(mouseDeltaX, 12);

        for (int pass = 0; pass < 3; ++pass) {
            scripted.cursorMoves.clear();
            scripted.setCursorClient(c.x, c.y);
            sampleInput();
            // Inside, the deltas are measured from the centre and the cursor is recentred once.
            // Outside, the old deltas repeat and the cursor is left where it is.
            if (c.inside) {
                EXPECT_EQ(mouseDeltaX, c.x - 320) << c.x << "," << c.y;
                EXPECT_EQ(mouseDeltaY, c.y - 240) << c.x << "," << c.y;
                EXPECT_EQ(scripted.cursorMoves.size(), 1u) << c.x << "," << c.y;
            } else {
                EXPECT_EQ(mouseDeltaX, 12) << c.x << "," << c.y << " pass " << pass;
                EXPECT_EQ(mouseDeltaY, -5) << c.x << "," << c.y << " pass " << pass;
                EXPECT_TRUE(scripted.cursorMoves.empty()) << c.x << "," << c.y;
            }
        }
    }
}

TEST_F(InputSampling, ReleasingTheButtonsZeroesTheDeltasAndFreesTheCursor)
{
    scripted.setKey(VK_LBUTTON, true);
    scripted.setKey(VK_RBUTTON, true);
    scripted.setCursorClient(320, 240);
    sampleInput();
    scripted.setCursorClient(332, 235);
    sampleInput();
    ASSERT_EQ(mouseDeltaX, 12);
    ASSERT_EQ(mouseDeltaY, -5);

    scripted.setKey(VK_LBUTTON, false);
    scripted.setKey(VK_RBUTTON, false);
    scripted.cursorMoves.clear();
    // The cursor is off centre, yet with no button down the deltas are zeroed and nothing moves
    // it.
    scripted.setCursorClient(500, 400);
    sampleInput();
    EXPECT_EQ(mouseDeltaX, 0);
    EXPECT_EQ(mouseDeltaY, 0);
    EXPECT_TRUE(scripted.cursorMoves.empty());
}

// Deltas count only while one button was down in this pass and the last one.
TEST_F(InputSampling, SwitchingButtonsInOnePassStartsANewDrag)
{
    scripted.setKey(VK_LBUTTON, true);
    scripted.setCursorClient(320, 240);
    sampleInput();
    scripted.setCursorClient(332, 235);
    sampleInput();
    ASSERT_EQ(mouseDeltaX, 12);

    // Right goes down while left stays: the left drag goes on.
    scripted.setKey(VK_RBUTTON, true);
    scripted.setCursorClient(330, 240);
    // Left is still held from the last pass, so 330 - 320 = 10 counts.
    sampleInput();
    EXPECT_EQ(mouseDeltaX, 10);

    // Right held, left released: the right drag goes on.
    scripted.setKey(VK_LBUTTON, false);
    scripted.setCursorClient(320, 250);
    sampleInput();
    EXPECT_EQ(mouseDeltaY, 10);

    // Right released and left pressed in the same pass: neither was held.
    scripted.setKey(VK_RBUTTON, false);
    scripted.setKey(VK_LBUTTON, true);
    scripted.setCursorClient(300, 200);
    // Neither button was down in both passes, so this pass acts as the first pass of a drag:
    // deltas 0.
    sampleInput();
    EXPECT_EQ(mouseDeltaX, 0);
    EXPECT_EQ(mouseDeltaY, 0);
}

TEST_F(InputSampling, CursorIsConvertedThroughTheWindowsClientOrigin)
{
    // With this client origin, screen (0, 0) is client (200, -300).
    scripted.clientOrigin = {-200, 300};
    scripted.setKey(VK_LBUTTON, true);
    scripted.setCursorScreen(0, 0);  // client (200, -300): outside
    // This is the press pass, but the cursor is outside the client range, so it is not recentred.
    sampleInput();
    EXPECT_TRUE(scripted.cursorMoves.empty());
    // The button was down in the last pass too, so this position counts. It is client (330, 250),
    // giving deltas 10 and 10, and the cursor is recentred to screen (120, 540).
    scripted.setCursorScreen(-200 + 330, 300 + 250);
    sampleInput();
    EXPECT_EQ(mouseDeltaX, 10);
    EXPECT_EQ(mouseDeltaY, 10);
    ASSERT_EQ(scripted.cursorMoves.size(), 1u);
    EXPECT_TRUE(samePoint(scripted.cursorMoves[0], {-200 + 320, 300 + 240}));
}

}  // namespace
