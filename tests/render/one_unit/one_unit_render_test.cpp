// The one-texture-unit path, in a context whose driver offers neither
// GL_ARB_multitexture nor GL_EXT_texture_env_combine (this program runs with
// MESA_EXTENSION_OVERRIDE hiding both). The shading coordinate then replaces
// the skin coordinate, so the skin itself is looked up at (shade, 0).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/frame_loop.h"
#include "app/scene.h"
#include "input/camera.h"
#include "input/input.h"
#include "md3/normal_table.h"
#include "render/frame_renderer.h"
#include "render/info_panel_check.h"
#include "render/mesh_draw.h"
#include "render/render_test_support.h"
#include "support/gl_test_context.h"
#include "textures/texture_registry.h"
#include "video/gl_caps.h"

using namespace render_test;

namespace {

constexpr int kSkinSlot = 16;
constexpr Rgb kRampColour{255, 0, 255};  // must never show on one unit

class OneUnitTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_FALSE(multitextureSupported)
            << "run with MESA_EXTENSION_OVERRIDE=\"-GL_ARB_multitexture -GL_EXT_texture_env_combine\"";
        placeTexture(kRampSlot, "1d", makeFlatTexture(kRampColour));
        placeTexture(kSkinSlot, "skin", makeBandTexture());
    }

    // The band quads with every skin coordinate at the given s, t.
    static Md3Model bandQuadsModel(float s, float t)
    {
        MeshBuilder builder("quads");
        for (const BandQuad& quad : kBandQuads) {
            builder.addFacingQuad(quad.left, -0.6f, quad.right, 0.6f, kQuadDepth, quad.n0, quad.n1);
        }
        for (Md3TexCoord& coord : builder.mesh.texCoords) {
            coord = Md3TexCoord{s, t};
        }
        return modelOf({builder.finish(kSkinSlot)}, "fixture\\quads.md3");
    }
};

}  // namespace

TEST_F(OneUnitTest, CornerSendsTheShadeAsItsOnlyTextureCoordinate)
{
    identityTransforms();
    MeshBuilder builder("tri");
    builder.addVertex({-0.5f, -0.5f, 0.0f}, 0, 0, 0.125f, 0.25f);
    builder.addVertex({0.0f, 0.5f, 0.0f}, 64, 64, 0.375f, 0.5f);
    builder.addVertex({0.5f, -0.5f, 0.0f}, 17, 191, 0.625f, 0.75f);
    builder.addTriangle(0, 1, 2);
    const Md3Model model = modelOf({builder.finish()});

    const auto withRamp = feedbackPolygons([&] { drawModelFrame(model, 0); });
    ASSERT_EQ(withRamp.size(), 1u);
    const float shades[3] = {0.5547002f, 0.0f, shadeOf(17, 191)};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(withRamp[0][i].s, shades[i], 1e-6f) << "corner " << i;
        EXPECT_EQ(withRamp[0][i].t, 0.0f) << "corner " << i;
    }

    renderToggles.shadingRamp = 0;
    const auto withoutRamp = feedbackPolygons([&] { drawModelFrame(model, 0); });
    ASSERT_EQ(withoutRamp.size(), 1u);
    const float skinS[3] = {0.125f, 0.375f, 0.625f};
    const float skinT[3] = {0.25f, 0.5f, 0.75f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(withoutRamp[0][i].s, skinS[i]) << "corner " << i;
        EXPECT_EQ(withoutRamp[0][i].t, skinT[i]) << "corner " << i;
    }
}

TEST_F(OneUnitTest, CelFrameLooksTheSkinUpAtTheShade)
{
    // The skin is a row of four bands: with the ramp on, each quad shows the
    // skin band its shade selects and never the ramp texture itself.
    players[1].lower = bandQuadsModel(0.9f, 0.0f);
    renderFrame();
    presenting->saveShot("one_unit_cel");
    for (const BandQuad& quad : kBandQuads) {
        const float shade = shadeOf(quad.n0, quad.n1);
        const ScreenPoint at = screenOf({(quad.left + quad.right) / 2.0f, 0.0f, kQuadDepth});
        EXPECT_TRUE(sameColour(presenting->pixel(at.x, at.y), kBands[bandOf(shade)])) << "shade " << shade;
    }

    // With the ramp off the skin keeps its own coordinates: s = 0.9 is band 3.
    renderToggles.shadingRamp = 0;
    renderFrame();
    for (const BandQuad& quad : kBandQuads) {
        const ScreenPoint at = screenOf({(quad.left + quad.right) / 2.0f, 0.0f, kQuadDepth});
        EXPECT_TRUE(sameColour(presenting->pixel(at.x, at.y), kBands[3]));
    }
}

TEST_F(OneUnitTest, FramesLeaveTheOneUnitState)
{
    players[1].lower = bandQuadsModel(0.9f, 0.0f);
    struct StateCase {
        int celShading;
        int shadingRamp;
        int texturing;
        bool texture2d;
        bool texture1d;
    };
    const StateCase cases[] = {
        {1, 1, 1, false, true},   // cel: 2D off after the outline pass, 1D still on from the ramp
        {1, 0, 1, false, false},  // cel without the ramp: 1D never enabled
        {0, 1, 1, true, false},   // plain: 2D by texturing, 1D off
        {0, 1, 0, false, false},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "celShading " << c.celShading << " shadingRamp " << c.shadingRamp
                                        << " texturing " << c.texturing);
        renderToggles.celShading = c.celShading;
        renderToggles.shadingRamp = c.shadingRamp;
        renderToggles.texturing = c.texturing;
        const int framesBefore = frameClock.frameCount;
        const int swapsBefore = presenting->swaps;
        EXPECT_EQ(renderFrame(), 1);
        EXPECT_EQ(frameClock.frameCount, framesBefore + 1);
        EXPECT_EQ(presenting->swaps, swapsBefore + 1);
        EXPECT_EQ(renderToggles.shadingRamp, c.shadingRamp);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, c.texture2d);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_1D) == GL_TRUE, c.texture1d);
        GLint envMode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
        EXPECT_EQ(envMode, GL_MODULATE) << "one unit never changes the environment";
    }
}

TEST_F(OneUnitTest, InfoPanelLeavesTheSceneAndTheOneUnitStateAsTheyWere)
{
    players[1].lower = bandQuadsModel(0.9f, 0.0f);
    struct LookCase {
        int celShading;
        int shadingRamp;
    };
    // Cel with the ramp leaves the one-dimensional texture on, which the panel
    // turns off for its own drawing and back on.
    for (const LookCase c : {LookCase{1, 1}, LookCase{1, 0}, LookCase{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "celShading " << c.celShading << " shadingRamp " << c.shadingRamp);
        renderToggles.celShading = c.celShading;
        renderToggles.shadingRamp = c.shadingRamp;
        expectPanelLeavesTheSceneAsItWas(*presenting, Rgb{26, 102, 153});
    }
}
