// The frame renderer on the two-unit path of a real Mesa context, checked by
// the presented picture and the GL state it leaves for the next frame.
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
#include "render/mesh_draw.h"
#include "render/render_test_support.h"
#include "support/gl_test_context.h"
#include "textures/texture_registry.h"
#include "video/gl_caps.h"

using namespace render_test;

namespace {

// Read back as bytes: 0.1 × 255 = 25.5 gives 26, 0.4 gives 102, 0.6 gives 153.
constexpr Rgb kBackground{26, 102, 153};  // the clear colour (0.1, 0.4, 0.6)
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{128, 128, 128};
constexpr int kSkinSlot = 16;  // home slot of "skin"

class FrameRendererTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A fatal failure in the base set-up leaves no context, so the multitexture check below is
        // skipped.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(multitextureSupported) << "Mesa offers both extensions; the one-unit path has its own program";
    }

    // The ramp goes in kRampSlot, where the frame looks for it; its colours are the kBands the
    // tests compare against.
    void useRamp() { placeTexture(kRampSlot, "1d", makeBandTexture()); }

    void useSkin(Rgb colour) { placeTexture(kSkinSlot, "skin", makeFlatTexture(colour)); }

    // A tolerance of 3 absorbs rounding in the read-back of the clear colour.
    static bool isBackground(Rgb p) { return near(p, kBackground, 3); }
    // Each channel under 40 counts as black, so outline pixels that are not exactly zero still
    // count as line.
    static bool isBlack(Rgb p) { return p.r < 40 && p.g < 40 && p.b < 40; }
};

// One quad per kBandQuads entry, each spanning y from -0.6 to 0.6 at kQuadDepth with its own
// normal indices, all on the skin slot so the skin texture applies to them.
Md3Model bandQuadsModel()
{
    MeshBuilder builder("quads");
    for (const BandQuad& quad : kBandQuads) {
        builder.addFacingQuad(quad.left, -0.6f, quad.right, 0.6f, kQuadDepth, quad.n0, quad.n1);
    }
    return modelOf({builder.finish(kSkinSlot)}, "fixture\\quads.md3");
}

float shadeOf(const BandQuad& quad)
{
    return render_test::shadeOf(quad.n0, quad.n1);
}

ScreenPoint centreOf(const BandQuad& quad)
{
    // Pixel checks sample the middle of a quad at y 0, away from its edges and from the
    // neighbouring quads.
    return screenOf({(quad.left + quad.right) / 2.0f, 0.0f, kQuadDepth});
}

// The first value of a state (the polygon mode gives two).
GLint integer(GLenum name)
{
    // Four slots take states that return several values, such as the polygon mode's front and
    // back, without overrunning; only the first is returned.
    GLint values[4] = {};
    glGetIntegerv(name, values);
    return values[0];
}

// The active unit is saved, switched and restored, so reading unit 1 does not change the
// GL_ACTIVE_TEXTURE value that later checks expect to be unit 0.
GLint unitInteger(GLenum unit, GLenum name)
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTextureARB(unit);
    const GLint value = integer(name);
    glActiveTextureARB(static_cast<GLenum>(active));
    return value;
}

// The texture environment belongs to the active unit, so the unit is switched for the query and
// switched back afterwards.
GLint unitEnv(GLenum unit, GLenum name)
{
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTextureARB(unit);
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    glActiveTextureARB(static_cast<GLenum>(active));
    return value;
}

// Returned as a vector so EXPECT_EQ compares all four components exactly and prints them on
// failure.
std::vector<float> currentColour()
{
    std::vector<float> colour(4);
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    return colour;
}

}  // namespace

TEST_F(FrameRendererTest, CelFrameShowsOneRampBandPerShade)
{
    useRamp();
    players[1].lower = bandQuadsModel();

    // The normal (0, 0, 1) of the middle quad shades 0.5547: band 2 of 4.
    EXPECT_NEAR(shadeOf(kBandQuads[1]), 0.5547002f, 1e-6f);
    for (const BandQuad& quad : kBandQuads) {
        // The shade's place within its band in band widths: 0.5547 × 4 = 2.2188, minus band 2
        // gives 0.2188, inside (0.15, 0.85), so small rounding cannot move a pixel into the
        // neighbouring band.
        const float position = shadeOf(quad) * 4.0f - static_cast<float>(bandOf(shadeOf(quad)));
        ASSERT_GT(position, 0.15f) << "fixture shade too close to a band edge";
        ASSERT_LT(position, 0.85f) << "fixture shade too close to a band edge";
    }

    struct SkinCase {
        const char* name;
        int texturing;
        Rgb skin;
        bool skinShows;
    };
    // Unit 0 replaces the colour by the skin (or passes white on with F3
    // off); unit 1 multiplies by the ramp.
    const SkinCase cases[] = {
        {"white skin", 1, kWhite, true},
        {"grey skin", 1, kGrey, true},
        {"texturing off: the ramp modulates white", 0, kGrey, false},
    };
    // The model and ramp stay the same across cases; only the skin texture and the texturing
    // toggle change between frames.
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.name);
        useSkin(c.skin);
        renderToggles.texturing = c.texturing;
        ASSERT_EQ(renderFrame(), 1);
        // The red channel tells the white skin (255) from the grey (128) when choosing the shot
        // name.
        presenting->saveShot(c.texturing ? (c.skin.r == 255 ? "bands_white_skin" : "bands_grey_skin") : "bands_texturing_off");
        for (const BandQuad& quad : kBandQuads) {
            const Rgb band = kBands[bandOf(shadeOf(quad))];
            const ScreenPoint at = centreOf(quad);
            // With the skin shown, the expected colour is skin times band, so grey 128 halves each
            // band channel; with texturing off it is the band alone, white times band.
            EXPECT_TRUE(sameColour(presenting->pixel(at.x, at.y), c.skinShows ? modulate(c.skin, band) : band))
                << "quad at x " << at.x << ", band " << bandOf(shadeOf(quad));
        }
    }
}

// No ramp is placed, so the ramp unit falls back to the texture in slot 0.
TEST_F(FrameRendererTest, MissingRampBindsTheNullTexture)
{
    const Rgb nullColour{128, 255, 255};
    // Slot 0 under the empty name holds the null texture; with a white skin, white times the null
    // colour leaves that colour, so each quad shows it exactly.
    placeTexture(0, "", makeFlatTexture(nullColour));
    useSkin(kWhite);
    players[1].lower = bandQuadsModel();

    renderFrame();

    for (const BandQuad& quad : kBandQuads) {
        const ScreenPoint at = centreOf(quad);
        EXPECT_TRUE(sameColour(presenting->pixel(at.x, at.y), nullColour));
    }
    // Unit 1 is bound to the GL name of slot 0, the null texture.
    EXPECT_EQ(static_cast<GLuint>(unitInteger(GL_TEXTURE1_ARB, GL_TEXTURE_BINDING_2D)), textureSlot(0)->glName);
}

TEST_F(FrameRendererTest, CelFrameWithRampClearShowsTheSkinEvenWithTexturingOff)
{
    useRamp();
    useSkin(kGrey);
    players[1].lower = bandQuadsModel();
    // A frame with the ramp first, so a flag remembered from an earlier
    // frame rather than this one's would show at the end. Its ramp binding
    // is taken away again: the frame under test must not set it up.
    renderToggles.shadingRamp = 1;
    renderFrame();
    glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Unit 0 is made active again, so only the ramp binding differs from what the first frame
    // left.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    renderToggles.shadingRamp = 0;
    renderToggles.texturing = 0;

    renderFrame();

    for (const BandQuad& quad : kBandQuads) {
        const ScreenPoint at = centreOf(quad);
        EXPECT_TRUE(sameColour(presenting->pixel(at.x, at.y), kGrey));
    }
    // A zero binding on unit 1 shows that this frame did not bind the ramp again.
    EXPECT_EQ(unitInteger(GL_TEXTURE1_ARB, GL_TEXTURE_BINDING_2D), 0) << "no ramp set-up";
    // The frame reads the ramp toggle but leaves it as it was set.
    EXPECT_EQ(renderToggles.shadingRamp, 0);
}

TEST_F(FrameRendererTest, OutlineIsASilhouetteOfTheFacesPointingAway)
{
    useRamp();
    useSkin(kWhite);
    players[1].lower = modelOf({closedCube({0.0f, 0.0f, -6.0f}, 1.0f, 35.0f, 25.0f, 0, 0)}, "fixture\\cube.md3");
    // The fill colour the test expects on the cube's faces towards the viewer under a white skin.
    const Rgb fill = kBands[bandOf(0.5547002f)];

    renderFrame();
    presenting->saveShot("outline_cube");

    const int width = videoSettings.width;
    const int height = videoSettings.height;
    auto at = [&](int x, int y) { return presenting->pixel(x, y); };
    int black = 0;
    int filled = 0;
    // Every pixel is counted as fill, black or other; each black pixel must have background within
    // 3 pixels in x and y, or it is a line drawn over the faces towards the viewer.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb p = at(x, y);
            if (near(p, fill, 3)) {
                ++filled;
                continue;
            }
            if (!isBlack(p)) {
                continue;
            }
            ++black;
            // Every line pixel lies on the rim: background within 3 pixels.
            bool rim = false;
            for (int dy = -3; dy <= 3 && !rim; ++dy) {
                for (int dx = -3; dx <= 3 && !rim; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // The bounds check keeps the 7 × 7 window from reading outside the picture
                    // near its edges.
                    rim = nx >= 0 && ny >= 0 && nx < width && ny < height && isBackground(at(nx, ny));
                }
            }
            ASSERT_TRUE(rim) << "line inside the faces towards the viewer at (" << x << ", " << y << ")";
        }
    }
    // Lower limits, so an empty picture or a missing outline fails instead of passing with nothing
    // to check.
    EXPECT_GT(filled, 5000);
    EXPECT_GT(black, 400);

    // Rows through the middle of the cube cross two steep edges of the
    // silhouette: each row enters and leaves the cube through a black rim.
    // The lines are three pixels wide, centred on the edge; the half that
    // falls on the faces towards the viewer is hidden by the depth test.
    int top = -1;
    int bottom = -1;
    // top ends at the first row holding any non-background pixel and bottom at the last; one hit
    // per row is enough, hence the break.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!isBackground(at(x, y))) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    // The cube must be tall enough for a middle band of rows to remain.
    ASSERT_GT(bottom - top, 200);
    int rows = 0;
    std::vector<int> rimWidths;
    // Skips 35% of the cube's height at top and bottom: with top 100 and bottom 400 the rows run
    // from 205 to 295, where only the steep side edges are crossed.
    for (int y = top + (bottom - top) * 35 / 100; y <= bottom - (bottom - top) * 35 / 100; ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < width; ++x) {
            if (!isBackground(at(x, y))) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        ++rows;
        int leftRim = 0;
        // Walks inward from the outermost non-background pixel while it is black; the count is the
        // rim's width on that side.
        while (isBlack(at(first + leftRim, y))) {
            ++leftRim;
        }
        int rightRim = 0;
        while (isBlack(at(last - rightRim, y))) {
            ++rightRim;
        }
        EXPECT_GE(leftRim, 1) << "row " << y;
        EXPECT_LE(leftRim, 3) << "row " << y;
        EXPECT_GE(rightRim, 1) << "row " << y;
        EXPECT_LE(rightRim, 3) << "row " << y;
        // The pixel just inside each rim must be fill, so the line borders the faces directly with
        // nothing between.
        EXPECT_TRUE(near(at(first + leftRim, y), fill, 3)) << "row " << y;
        EXPECT_TRUE(near(at(last - rightRim, y), fill, 3)) << "row " << y;
        rimWidths.push_back(leftRim);
        rimWidths.push_back(rightRim);
    }
    EXPECT_GT(rows, 50);
    double total = 0.0;
    for (const int rim : rimWidths) {
        total += rim;
    }
    // The mean rim width is only recorded as a test property, not checked.
    RecordProperty("meanRimWidth", std::to_string(total / static_cast<double>(rimWidths.size())));
}

TEST_F(FrameRendererTest, PlainWireframeDrawsLinesOfWidthOne)
{
    MeshBuilder builder("plate");
    builder.addFacingQuad(-1.5f, -1.0f, 1.5f, 1.0f, kQuadDepth, 0, 0);
    players[1].lower = modelOf({builder.finish()});
    renderFrame();  // a cel frame first: its outline pass leaves width 1

    renderToggles.celShading = 0;
    renderToggles.wireframe = 1;
    renderToggles.texturing = 0;
    renderFrame();
    presenting->saveShot("plain_wireframe");

    // Only the front value of the two is checked here.
    EXPECT_EQ(integer(GL_POLYGON_MODE), GL_LINE);
    GLfloat lineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1.0f);

    // Lengths of the runs of white pixels along one row or one column; the loop goes one past the
    // end so a run touching the far edge is still recorded.
    auto runs = [&](bool alongRow, int fixed) {
        std::vector<int> lengths;
        const int count = alongRow ? videoSettings.width : videoSettings.height;
        int length = 0;
        for (int i = 0; i <= count; ++i) {
            // i < count keeps the read inside the picture on the extra last step.
            const bool white = i < count && near(alongRow ? presenting->pixel(i, fixed) : presenting->pixel(fixed, i),
                                                 kWhite, 3);
            if (white) {
                ++length;
            } else if (length > 0) {
                lengths.push_back(length);
                length = 0;
            }
        }
        return lengths;
    };
    const ScreenPoint centre = screenOf({0.0f, 0.0f, kQuadDepth});
    // A point half way between the quad's left edge and its centre and half way up, so its row and
    // its column each cross two outer edges and the diagonal once.
    const ScreenPoint quarter = screenOf({-0.75f, 0.5f, kQuadDepth});
    // Left edge, diagonal, right edge; the outer edges one pixel thick.
    const std::vector<int> row = runs(true, quarter.y);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row.front(), 1);
    EXPECT_EQ(row.back(), 1);
    const std::vector<int> column = runs(false, quarter.x);
    ASSERT_EQ(column.size(), 3u);
    EXPECT_EQ(column.front(), 1);
    EXPECT_EQ(column.back(), 1);
    // Off the diagonal but inside the quad, the wireframe leaves the background showing.
    EXPECT_TRUE(sameColour(presenting->pixel(centre.x + 20, centre.y + 20), kBackground));

    renderToggles.wireframe = 0;
    renderFrame();
    // Turning wireframe off sets the fill mode again, and the same pixel now shows the untextured
    // quad in white.
    EXPECT_EQ(integer(GL_POLYGON_MODE), GL_FILL);
    EXPECT_TRUE(sameColour(presenting->pixel(centre.x + 20, centre.y + 20), kWhite));
}

TEST_F(FrameRendererTest, CelFrameLeavesTheStateTheNextFrameStartsFrom)
{
    useRamp();
    useSkin(kWhite);
    players[1].lower = bandQuadsModel();

    // Lighting is the only state here expected to follow its toggle; every other check must hold
    // both with it off and on.
    for (const int lighting : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "lighting " << lighting);
        renderToggles.lighting = lighting;
        renderFrame();

        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
        EXPECT_EQ(integer(GL_POLYGON_MODE), GL_LINE);
        GLfloat lineWidth = 0.0f;
        glGetFloatv(GL_LINE_WIDTH, &lineWidth);
        EXPECT_EQ(lineWidth, 1.0f);
        EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
        EXPECT_EQ(integer(GL_LINE_SMOOTH_HINT), GL_NICEST);
        EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
        // Black at half alpha, as the outline pass leaves the current colour.
        EXPECT_EQ(currentColour(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.5f}));
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, lighting == 1);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0_ARB);
        for (const GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
            // Neither 1D nor 2D texturing stays enabled on either unit after the frame.
            EXPECT_EQ(unitInteger(unit, GL_TEXTURE_1D), GL_FALSE) << "unit " << unit - GL_TEXTURE0_ARB;
            EXPECT_EQ(unitInteger(unit, GL_TEXTURE_2D), GL_FALSE) << "unit " << unit - GL_TEXTURE0_ARB;
        }
        // The ramp environments are never set back.
        EXPECT_EQ(unitEnv(GL_TEXTURE0_ARB, GL_TEXTURE_ENV_MODE), GL_COMBINE_EXT);
        EXPECT_EQ(unitEnv(GL_TEXTURE0_ARB, GL_COMBINE_RGB_EXT), GL_REPLACE);
        EXPECT_EQ(unitEnv(GL_TEXTURE1_ARB, GL_TEXTURE_ENV_MODE), GL_COMBINE_EXT);
        EXPECT_EQ(unitEnv(GL_TEXTURE1_ARB, GL_COMBINE_RGB_EXT), GL_MODULATE);
        // The ramp stays bound on unit 1 after the cel frame.
        EXPECT_EQ(static_cast<GLuint>(unitInteger(GL_TEXTURE1_ARB, GL_TEXTURE_BINDING_2D)),
                  textureSlot(kRampSlot)->glName);
    }
}

TEST_F(FrameRendererTest, PlainFrameLeavesTheStateTheNextFrameStartsFrom)
{
    useRamp();
    useSkin(kGrey);
    players[1].lower = bandQuadsModel();
    renderFrame();  // cel first: its environments stay for the plain frames
    renderToggles.celShading = 0;

    struct PlainCase {
        int wireframe;
        int texturing;
        int lighting;
    };
    // Four combinations in which each toggle flips between consecutive cases at least once, so
    // state left by one case is overwritten by the next.
    const PlainCase cases[] = {{0, 1, 1}, {1, 0, 0}, {0, 0, 1}, {1, 1, 0}};
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "wireframe " << c.wireframe << " texturing " << c.texturing
                                        << " lighting " << c.lighting);
        renderToggles.wireframe = c.wireframe;
        renderToggles.texturing = c.texturing;
        renderToggles.lighting = c.lighting;
        renderFrame();

        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
        EXPECT_EQ(integer(GL_POLYGON_MODE), c.wireframe ? GL_LINE : GL_FILL);
        EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
        // Plain frames leave the current colour at opaque white, unlike the black half-alpha a cel
        // frame leaves.
        EXPECT_EQ(currentColour(), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, c.lighting == 1);
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0_ARB);
        EXPECT_EQ(unitInteger(GL_TEXTURE0_ARB, GL_TEXTURE_2D) == GL_TRUE, c.texturing == 1);
        EXPECT_EQ(unitInteger(GL_TEXTURE0_ARB, GL_TEXTURE_1D), GL_FALSE);
        EXPECT_EQ(unitInteger(GL_TEXTURE1_ARB, GL_TEXTURE_2D), GL_FALSE);
        // Unit 0 keeps the combine mode set by the cel frame run before the loop.
        EXPECT_EQ(unitEnv(GL_TEXTURE0_ARB, GL_TEXTURE_ENV_MODE), GL_COMBINE_EXT);
        // Only a filled, textured frame shows the skin at the quad's centre, and grey 128 comes
        // through unchanged by the lighting.
        if (c.texturing == 1 && c.wireframe == 0) {
            // Combine-with-replace: the skin texel replaces the lit colour.
            const ScreenPoint at = centreOf(kBandQuads[1]);
            EXPECT_TRUE(sameColour(presenting->pixel(at.x, at.y), kGrey));
        }
    }
}

TEST_F(FrameRendererTest, EachCallCountsOneFrameSwapsOnceAndKeepsTheRampFlag)
{
    useRamp();
    useSkin(kWhite);
    players[1].lower = bandQuadsModel();

    struct CallCase {
        int celShading;
        int shadingRamp;
    };
    // All four combinations of the two toggles, each in its own call.
    const CallCase cases[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    int expectedFrames = 0;
    for (const CallCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "celShading " << c.celShading << " shadingRamp " << c.shadingRamp);
        renderToggles.celShading = c.celShading;
        renderToggles.shadingRamp = c.shadingRamp;
        EXPECT_EQ(renderFrame(), 1);
        ++expectedFrames;
        // The frame count and the swap count both add up over the calls: one per call, whichever
        // path was taken.
        EXPECT_EQ(frameClock.frameCount, expectedFrames);
        EXPECT_EQ(presenting->swaps, expectedFrames);
        // The frame leaves the ramp toggle as set in every combination.
        EXPECT_EQ(renderToggles.shadingRamp, c.shadingRamp);
    }
}
