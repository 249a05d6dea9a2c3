// Mesh drawing on the two-unit path of a real Mesa context: what each corner
// sends (texture coordinate, normal, shading coordinate, position), which
// texture it binds, and how it keeps to the model's arrays.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "input/input.h"
#include "md3/normal_table.h"
#include "render/mesh_draw.h"
#include "render/render_test_support.h"
#include "support/gl_test_context.h"
#include "support/log_capture.h"
#include "textures/texture_registry.h"
#include "video/gl_caps.h"

using namespace render_test;

namespace {

// Fixture for drawing single meshes straight through drawModelFrame on the two-unit path, with no
// frame loop around it.
class MeshDrawTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(multitextureSupported) << "Mesa offers both extensions; the one-unit path has its own program";
        // The expectations read NormalTable directly, so it is built before any draw; identity
        // transforms let windowX and windowY predict where corners land.
        buildNormalTable();
        resetTextureRegistry();
        resetInputState();
        identityTransforms();
    }

    void TearDown() override
    {
        resetTextureRegistry();
        resetInputState();
        GlTest::TearDown();
    }

    // Reads the current texture coordinate a unit was last given, then makes unit 0 active again,
    // so any check of the active unit must come before calling it.
    static std::vector<float> unitTexCoords(GLenum unit)
    {
        std::vector<float> coords(4);
        glActiveTextureARB(unit);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords.data());
        glActiveTextureARB(GL_TEXTURE0_ARB);
        return coords;
    }
};

// One triangle whose corners all carry one normal code.
Md3Model triangleModel(uint8_t n0, uint8_t n1, int textureIndex = 0)
{
    // Each corner has its own skin coordinate, so the current coordinate after a draw shows which
    // corner was sent last (c, at 0.625, 0.75).
    MeshBuilder builder("tri");
    const int a = builder.addVertex({-0.5f, -0.5f, 0.0f}, n0, n1, 0.125f, 0.25f);
    const int b = builder.addVertex({0.0f, 0.5f, 0.0f}, n0, n1, 0.375f, 0.5f);
    const int c = builder.addVertex({0.5f, -0.5f, 0.0f}, n0, n1, 0.625f, 0.75f);
    builder.addTriangle(a, b, c);
    return modelOf({builder.finish(textureIndex)});
}

// Two frames of three vertices: frame 1 is frame 0 moved by (0.25, 0.125).
Md3Model twoFrameModel(const char* path)
{
    MeshBuilder builder("walk");
    const Point3 corners[3] = {{-0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}};
    for (const Point3& p : corners) {
        builder.addVertex(p, 0, 0, p.x, p.y);
    }
    // Frame 1 adds vertices only: six vertices over three texture coordinates make finish count 6
    // / 3 = 2 mesh frames, while both frames share the three texture coordinates.
    for (const Point3& p : corners) {
        builder.mesh.vertices.push_back(vertexAt({p.x + 0.25f, p.y + 0.125f, p.z}));
    }
    builder.addTriangle(0, 1, 2);
    Md3Model model = modelOf({builder.finish()}, path);
    // The last frame's index, so 1 for two frames, matching the two entries in frames.
    model.header.numBoneFrames = 1;
    model.frames.resize(2);
    return model;
}

// With identity transforms, corner (-0.5, -0.5) moved by (0.25, 0.125) is expected at window
// ((-0.25 + 1) * width / 2, (-0.375 + 1) * height / 2).
void expectCornersAt(const std::vector<FeedbackVertex>& polygon, float dx, float dy)
{
    const Point3 corners[3] = {{-0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}};
    ASSERT_EQ(polygon.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(polygon[i].x, windowX(corners[i].x + dx), 0.01f) << "corner " << i;
        EXPECT_NEAR(polygon[i].y, windowY(corners[i].y + dy), 0.01f) << "corner " << i;
        // Texture coordinates come from the shared entries, whatever the frame.
        EXPECT_FLOAT_EQ(polygon[i].s, corners[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(polygon[i].t, corners[i].y) << "corner " << i;
    }
}

}  // namespace

TEST(VectorOperations, NormalizeGivesTheLightDirection)
{
    // Length of (0, -6, 4) is sqrt(52), about 7.2111, giving -6 / 7.2111 and 4 / 7.2111; the
    // second dot is 4 - 10 + 18 = 12.
    Vec3 light{0.0f, -6.0f, 4.0f};
    normalize(light);
    EXPECT_FLOAT_EQ(light.x, 0.0f);
    EXPECT_FLOAT_EQ(light.y, -0.8320503f);
    EXPECT_FLOAT_EQ(light.z, 0.5547002f);
    EXPECT_FLOAT_EQ(dot(light, light), 1.0f);
    EXPECT_FLOAT_EQ(dot(Vec3{1.0f, 2.0f, 3.0f}, Vec3{4.0f, -5.0f, 6.0f}), 12.0f);
}

TEST_F(MeshDrawTest, CornerSendsSkinCoordinateNormalAndClampedShade)
{
    struct ShadeCase {
        uint8_t n0;
        uint8_t n1;
        float shade;
    };
    // (0, 0) is +Z; (64, 64) points almost along +Y, away from the light.
    const ShadeCase cases[] = {{0, 0, 0.5547002f}, {64, 64, 0.0f}, {128, 0, 0.0f}};
    for (const ShadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "normal code (" << int(c.n0) << ", " << int(c.n1) << ")");
        const Md3Model model = triangleModel(c.n0, c.n1);
        drawModelFrame(model, 0);

        const std::vector<float> ramp = unitTexCoords(GL_TEXTURE1_ARB);
        EXPECT_NEAR(ramp[0], c.shade, 1e-6f);
        EXPECT_EQ(ramp[1], 0.0f);
        const std::vector<float> skin = unitTexCoords(GL_TEXTURE0_ARB);
        EXPECT_FLOAT_EQ(skin[0], 0.625f);  // the last corner's
        EXPECT_FLOAT_EQ(skin[1], 0.75f);
        GLfloat normal[3];
        glGetFloatv(GL_CURRENT_NORMAL, normal);
        EXPECT_FLOAT_EQ(normal[0], NormalTable[c.n0][c.n1].x);
        EXPECT_FLOAT_EQ(normal[1], NormalTable[c.n0][c.n1].y);
        EXPECT_FLOAT_EQ(normal[2], NormalTable[c.n0][c.n1].z);
    }
}

TEST_F(MeshDrawTest, RampClearSendsNoShadingCoordinate)
{
    // A value no draw would send: it can only survive if the draw sends nothing to unit 1.
    glMultiTexCoord4fARB(GL_TEXTURE1_ARB, 7.0f, 7.0f, 7.0f, 7.0f);
    renderToggles.shadingRamp = 0;
    drawModelFrame(triangleModel(0, 0), 0);
    EXPECT_EQ(unitTexCoords(GL_TEXTURE1_ARB), (std::vector<float>{7.0f, 7.0f, 7.0f, 7.0f}));
    EXPECT_FLOAT_EQ(unitTexCoords(GL_TEXTURE0_ARB)[0], 0.625f);
}

TEST_F(MeshDrawTest, BindsOnlyATextureOfItsOwnFromAFilledSlot)
{
    const GLuint skin = makeFlatTexture({255, 0, 0});
    const GLuint before = makeFlatTexture({0, 255, 0});
    placeTexture(16, "skin", skin);

    struct BindCase {
        const char* name;
        int textureIndex;
        GLuint bound;
        GLenum activeUnit;
    };
    // Slot 0, an empty slot, an index past the registry and a negative index must all leave unit
    // 0's earlier binding alone and unit 1 active; only the filled slot binds its texture on unit
    // 0 and leaves unit 0 active.
    const BindCase cases[] = {
        {"no texture of its own", 0, before, GL_TEXTURE1_ARB},
        {"empty slot", 5, before, GL_TEXTURE1_ARB},
        {"slot outside the registry", 150, before, GL_TEXTURE1_ARB},
        {"negative slot", -3, before, GL_TEXTURE1_ARB},
        {"filled slot", 16, skin, GL_TEXTURE0_ARB},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same bindings, so a leftover from the previous case cannot
        // pass for the expected one.
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glBindTexture(GL_TEXTURE_2D, before);
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glBindTexture(GL_TEXTURE_2D, 0);

        drawModelFrame(triangleModel(0, 0, c.textureIndex), 0);

        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(static_cast<GLenum>(active), c.activeUnit);
        // The 2D binding query answers for the active unit, so unit 0 is selected after the active
        // unit has been read.
        glActiveTextureARB(GL_TEXTURE0_ARB);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), c.bound);
    }
}

TEST_F(MeshDrawTest, MeshWithoutTrianglesStillBindsItsTexture)
{
    const GLuint skin = makeFlatTexture({255, 0, 0});
    placeTexture(16, "skin", skin);
    Md3Model model = triangleModel(0, 0, 16);
    model.meshes[0].triangles.clear();
    model.meshes[0].numTriangles = 0;

    // Feedback mode records no polygon for an empty triangle list, yet the bind on the way in must
    // still take effect.
    const auto polygons = feedbackPolygons([&] { drawModelFrame(model, 0); });
    EXPECT_TRUE(polygons.empty());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), skin);

    // A default model has no meshes at all: drawing it must record nothing and not fail.
    const Md3Model empty;
    EXPECT_TRUE(feedbackPolygons([&] { drawModelFrame(empty, 0); }).empty());
}

TEST_F(MeshDrawTest, FrameSelectsVerticesButNotTextureCoordinates)
{
    const Md3Model model = twoFrameModel("fixture\\walk.md3");
    const auto frame0 = feedbackPolygons([&] { drawModelFrame(model, 0); });
    ASSERT_EQ(frame0.size(), 1u);
    expectCornersAt(frame0[0], 0.0f, 0.0f);
    const auto frame1 = feedbackPolygons([&] { drawModelFrame(model, 1); });
    ASSERT_EQ(frame1.size(), 1u);
    expectCornersAt(frame1[0], 0.25f, 0.125f);
}

TEST_F(MeshDrawTest, FrameOutsideTheModelDrawsTheNearestAndSaysSoOnce)
{
    struct OutsideCase {
        int frame;
        float dx;
        float dy;
    };
    // Frames 2 and 1000 lie past the last index 1 and draw frame 1; frame -1 draws frame 0.
    const OutsideCase cases[] = {{2, 0.25f, 0.125f}, {1000, 0.25f, 0.125f}, {-1, 0.0f, 0.0f}};
    for (const OutsideCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        // A fresh model and log capture per case, so each case counts its own messages; three
        // passes with one logged line show the message is not repeated.
        const Md3Model model = twoFrameModel("sonic\\lower.md3");
        LogCapture log;
        for (int pass = 0; pass < 3; ++pass) {
            const auto polygons = feedbackPolygons([&] { drawModelFrame(model, c.frame); });
            ASSERT_EQ(polygons.size(), 1u);
            expectCornersAt(polygons[0], c.dx, c.dy);
        }
        ASSERT_EQ(log.lines.size(), 1u) << log.joined();
        EXPECT_EQ(log.lines[0].rfind("^1sonic\\lower.md3: ", 0), 0u) << log.lines[0];
    }
}

TEST_F(MeshDrawTest, CornersOutsideTheArraysAreNeverRead)
{
    Md3Model model = twoFrameModel("fixture\\bad.md3");
    Md3Mesh& mesh = model.meshes[0];
    // Index 3 lies inside the six-entry vertex array but past numVertexs 3, and -1 lies below it;
    // both triangles are dropped, leaving the first triangle and the reversed {2, 1, 0}.
    mesh.triangles.push_back(Md3Triangle{{0, 1, 3}});   // 3 is past numVertexs
    mesh.triangles.push_back(Md3Triangle{{-1, 1, 2}});
    mesh.triangles.push_back(Md3Triangle{{2, 1, 0}});
    const auto polygons = feedbackPolygons([&] { drawModelFrame(model, 0); });
    ASSERT_EQ(polygons.size(), 2u);
    expectCornersAt(polygons[0], 0.0f, 0.0f);

    // A vertex array shorter than its header says: frame 1 is incomplete,
    // so the draw stays on frame 0.
    mesh.vertices.resize(5);
    const auto shortened = feedbackPolygons([&] { drawModelFrame(model, 1); });
    ASSERT_EQ(shortened.size(), 2u);
    expectCornersAt(shortened[0], 0.0f, 0.0f);
}
