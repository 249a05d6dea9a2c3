// The info panel on the two-unit path of a real Mesa context: where it is
// drawn, that the scene and the GL state stay as without it, and its text.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/animation_controls.h"
#include "input/input.h"
#include "player/anim_config.h"
#include "player/scene_records.h"
#include "render/draw_stats.h"
#include "render/frame_clock.h"
#include "render/frame_renderer.h"
#include "render/info_panel.h"
#include "render/info_panel_check.h"
#include "render/render_test_support.h"
#include "support/log_capture.h"
#include "video/gl_caps.h"

using namespace render_test;

namespace {

constexpr Rgb kBackground{26, 102, 153};
constexpr int kSkinSlot = 16;

class InfoPanelTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(multitextureSupported) << "Mesa offers both extensions; the one-unit path has its own program";
        placeTexture(kRampSlot, "1d", makeBandTexture());
        placeTexture(kSkinSlot, "skin", makeFlatTexture({255, 255, 255}));
        // The band quads in the middle of the picture, clear of the panel.
        MeshBuilder builder("quads");
        for (const BandQuad& quad : kBandQuads) {
            builder.addFacingQuad(quad.left, -0.6f, quad.right, 0.6f, kQuadDepth, quad.n0, quad.n1);
        }
        players[1].lower = modelOf({builder.finish(kSkinSlot)}, "fixture\\quads.md3");
    }
};

TEST_F(InfoPanelTest, DrawnInTheCornerItLeavesTheSceneAndTheStateAsTheyWere)
{
    struct LookCase {
        const char* name;
        RenderToggles toggles;
    };
    const LookCase cases[] = {
        {"cel-shaded", RenderToggles{}},
        {"cel-shaded lit, no ramp", RenderToggles{0, 1, 1, 1, 0}},
        {"plain", RenderToggles{0, 0, 1, 0, 1}},
        {"plain wireframe lit, no skins", RenderToggles{1, 1, 0, 0, 1}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        renderToggles = c.toggles;
        expectPanelLeavesTheSceneAsItWas(*presenting, kBackground);
    }
}

TEST_F(InfoPanelTest, TextNamesTheSceneTheAnimationsAndWhatTheFrameDrew)
{
    LogCapture log;  // the frames named lie outside the fixture's one frame
    setSceneNames("sonic", "red", "plasma\\plasma.md3");
    PlayerModel& player = players[1];
    player.animations[TORSO_ATTACK] = AnimInfo{90, 7, 0, 15};
    player.animations[LEGS_RUN] = AnimInfo{120, 9, 9, 24};
    setAnimation(player, TORSO_ATTACK);
    setAnimation(player, LEGS_RUN);
    player.upper.currentFrame = 93;
    player.lower.currentFrame = 125;
    animationControls.paused = 1;
    frameClock.fpsShown = 57;
    renderToggles = RenderToggles{0, 1, 1, 1, 0};

    // Three quads of two triangles and four vertices, drawn twice in a cel frame.
    renderFrame();
    EXPECT_EQ(drawStats.triangles, 12);
    EXPECT_EQ(drawStats.vertices, 24);

    char text[kInfoPanelTextSize];
    formatInfoPanel(text, sizeof text);
    EXPECT_STREQ(text,
                 "character sonic, skin red\n"
                 "weapon plasma\\plasma.md3\n"
                 "torso TORSO_ATTACK  frame 93 in 90-97 at 15 fps\n"
                 "legs LEGS_RUN  frame 125 in 120-129 at 24 fps\n"
                 "paused, 57 fps\n"
                 "12 triangles, 24 vertices drawn per frame\n"
                 "F1 wireframe off, F2 lighting on, F3 skins on, F4 cel on, F5 ramp off\n"
                 "Up/Down torso  Left/Right legs  Space pause  N step  H hide");

    // The plain look draws once; playing again.
    renderToggles.celShading = 0;
    animationControls.paused = 0;
    renderFrame();
    formatInfoPanel(text, sizeof text);
    EXPECT_NE(std::strstr(text, "\nplaying, 57 fps\n6 triangles, 12 vertices drawn per frame\n"), nullptr) << text;
}

TEST_F(InfoPanelTest, NamesOutsidePrintableAsciiShowQuestionMarks)
{
    // stb_easy_font has no glyph for these bytes and would read past its tables.
    setSceneNames("h\xc3\xa9ros", "blue\tdark", "w\x7f\x01");
    char text[kInfoPanelTextSize];
    formatInfoPanel(text, sizeof text);
    const std::string expected = "character h??ros, skin blue?dark\nweapon w??\ntorso ";
    EXPECT_EQ(std::string(text).substr(0, expected.size()), expected);
    animationControls.panelShown = 1;
    renderFrame();
    EXPECT_GT(presenting->swaps, 0);
}

TEST_F(InfoPanelTest, TextIsCutToItsBuffer)
{
    setSceneNames(std::string(300, 'd').c_str(), "s", "w");
    char text[kInfoPanelTextSize];
    std::memset(text, 'x', sizeof text);
    formatInfoPanel(text, sizeof text);
    EXPECT_LT(std::strlen(text), sizeof text);
    EXPECT_NE(std::strstr(text, "H hide"), nullptr) << "a long name is cut in its field, not the panel";

    char small[12];
    std::memset(small, 'x', sizeof small);
    formatInfoPanel(small, sizeof small);
    EXPECT_STREQ(small, "character d");
}

}  // namespace
