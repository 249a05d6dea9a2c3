// The tag hierarchy drawn in a real context: where attached models land, in
// which order they are drawn, and that the matrix stack is left as found.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "md3/animation.h"
#include "render/model_hierarchy.h"
#include "md3/normal_table.h"
#include "render/render_test_support.h"
#include "support/gl_test_context.h"
#include "support/log_capture.h"
#include "textures/texture_registry.h"
#include "video/gl_caps.h"

using namespace render_test;

namespace {

class HierarchyTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        buildNormalTable();
        resetTextureRegistry();
        identityTransforms();
    }
};

// A small triangle with its first corner at the model's origin.
Md3Model markerModel(const char* path)
{
    MeshBuilder builder("marker");
    builder.addVertex({0.0f, 0.0f, 0.0f}, 0, 0);
    builder.addVertex({0.25f, 0.0f, 0.0f}, 0, 0);
    builder.addVertex({0.0f, 0.125f, 0.0f}, 0, 0);
    builder.addTriangle(0, 1, 2);
    return modelOf({builder.finish()}, path);
}

struct TagPose {
    Point3 origin;
    std::array<Point3, 3> axis;
};

constexpr std::array<Point3, 3> kUnitAxes = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Gives a model tags named tag_0, tag_1, ... with one pose per frame:
// poses[frame][tag].
void giveTags(Md3Model& model, const std::vector<std::vector<TagPose>>& poses)
{
    const size_t tagsPerFrame = poses[0].size();
    model.header.numTags = static_cast<int32_t>(tagsPerFrame);
    model.header.numBoneFrames = static_cast<int32_t>(poses.size()) - 1;
    model.frames.resize(poses.size());
    model.tags.clear();
    for (const auto& frame : poses) {
        for (size_t i = 0; i < frame.size(); ++i) {
            Md3Tag tag;
            std::snprintf(tag.name, sizeof(tag.name), "tag_%zu", i);
            tag.origin = Vec3{frame[i].origin.x, frame[i].origin.y, frame[i].origin.z};
            for (int a = 0; a < 3; ++a) {
                tag.axis[a] = Vec3{frame[i].axis[static_cast<size_t>(a)].x, frame[i].axis[static_cast<size_t>(a)].y,
                                   frame[i].axis[static_cast<size_t>(a)].z};
            }
            model.tags.push_back(tag);
        }
    }
    model.tagLinks.assign(tagsPerFrame, nullptr);
    model.endFrame = model.header.numBoneFrames;
}

// The first corner of a drawn marker, back in object coordinates.
Point3 markerOrigin(const std::vector<FeedbackVertex>& polygon)
{
    return Point3{polygon[0].x / (static_cast<float>(videoSettings.width) / 2.0f) - 1.0f,
                  polygon[0].y / (static_cast<float>(videoSettings.height) / 2.0f) - 1.0f, polygon[0].z * 2.0f - 1.0f};
}

void expectNear(Point3 actual, Point3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

}  // namespace

TEST_F(HierarchyTest, ChildLandsAtOriginPlusItsPointAlongTheTagAxes)
{
    Md3Model parent = markerModel("fixture\\parent.md3");
    Md3Model child = markerModel("fixture\\child.md3");
    // A quarter turn about z, then a tilt: orthonormal, trace below 0.
    const TagPose pose{{0.25f, -0.125f, 0.5f}, {{{0, 0.6f, 0.8f}, {-1, 0, 0}, {0, -0.8f, 0.6f}}}};
    giveTags(parent, {{pose}, {pose}});
    ASSERT_EQ(linkModel(parent, "tag_0", &child), 0);

    const auto polygons = feedbackPolygons([&] { drawModelHierarchy(parent); });
    ASSERT_EQ(polygons.size(), 2u);
    expectNear(markerOrigin(polygons[0]), {0, 0, 0});
    // Each child corner p lands at origin + p.x axis[0] + p.y axis[1] + p.z axis[2].
    const Point3 corners[3] = {{0, 0, 0}, {0.25f, 0, 0}, {0, 0.125f, 0}};
    for (size_t i = 0; i < 3; ++i) {
        const Point3 p = corners[i];
        const Point3 expected{pose.origin.x + p.x * pose.axis[0].x + p.y * pose.axis[1].x + p.z * pose.axis[2].x,
                              pose.origin.y + p.x * pose.axis[0].y + p.y * pose.axis[1].y + p.z * pose.axis[2].y,
                              pose.origin.z + p.x * pose.axis[0].z + p.y * pose.axis[1].z + p.z * pose.axis[2].z};
        std::vector<FeedbackVertex> corner{polygons[1][i]};
        SCOPED_TRACE(testing::Message() << "corner " << i);
        expectNear(markerOrigin(corner), expected);
    }
}

TEST_F(HierarchyTest, TagPoseIsInterpolatedByTheParentsFraction)
{
    Md3Model parent = markerModel("fixture\\parent.md3");
    Md3Model child = markerModel("fixture\\child.md3");
    const std::array<Point3, 3> quarterTurn = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    giveTags(parent, {{TagPose{{0, 0, 0}, kUnitAxes}}, {TagPose{{0.5f, 0.25f, 0}, quarterTurn}}});
    linkModel(parent, "tag_0", &child);
    parent.currentFrame = 0;
    parent.nextFrame = 1;
    parent.fps = 10;
    parent.lastTime = 2.0f;
    parent.currentTime = 2.05f;  // half a frame: t = 0.5
    child.fps = 0;               // the child's own timing does not matter

    const auto polygons = feedbackPolygons([&] { drawModelHierarchy(parent); });
    ASSERT_EQ(polygons.size(), 2u);
    const float t = 10.0f * (2.05f - 2.0f);
    // Origin half way, axes turned by half the quarter: (0.25, 0) lands at 0.25 (cos 45, sin 45).
    expectNear(markerOrigin({polygons[1][0]}), {0.5f * t, 0.25f * t, 0});
    expectNear(markerOrigin({polygons[1][1]}),
               {0.5f * t + 0.25f * std::cos(1.5707963f * t), 0.25f * t + 0.25f * std::sin(1.5707963f * t), 0});
}

TEST_F(HierarchyTest, ChildrenAreDrawnInTagOrderEachInItsOwnMatrix)
{
    Md3Model parent = markerModel("fixture\\parent.md3");
    Md3Model first = markerModel("fixture\\first.md3");
    Md3Model second = markerModel("fixture\\second.md3");
    Md3Model grandchild = markerModel("fixture\\grandchild.md3");
    const TagPose tag0{{-0.5f, 0.25f, 0}, kUnitAxes};
    const TagPose tag1{{0.75f, 0.75f, 0}, kUnitAxes};
    const TagPose tag2{{0.25f, -0.5f, 0}, kUnitAxes};
    giveTags(parent, {{tag0, tag1, tag2}});
    giveTags(first, {{TagPose{{0.125f, 0.125f, 0}, kUnitAxes}}});
    // Linked out of order, tag 1 left empty.
    ASSERT_EQ(linkModel(parent, "tag_2", &second), 2);
    ASSERT_EQ(linkModel(parent, "tag_0", &first), 0);
    ASSERT_EQ(linkModel(first, "tag_0", &grandchild), 0);

    GLint depthBefore = 0;
    GLfloat matrixBefore[16];
    glTranslatef(0.0f, 0.0f, -0.25f);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    glGetFloatv(GL_MODELVIEW_MATRIX, matrixBefore);

    const auto polygons = feedbackPolygons([&] { drawModelHierarchy(parent); });

    GLint depthAfter = 0;
    GLfloat matrixAfter[16];
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    glGetFloatv(GL_MODELVIEW_MATRIX, matrixAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(matrixAfter[i], matrixBefore[i]) << "element " << i;
    }

    // Parent, the child at tag 0 and its own child, then the child at tag 2,
    // which sits at its tag alone: the first child's matrix was popped.
    ASSERT_EQ(polygons.size(), 4u);
    expectNear(markerOrigin(polygons[0]), {0, 0, -0.25f});
    expectNear(markerOrigin(polygons[1]), {-0.5f, 0.25f, -0.25f});
    expectNear(markerOrigin(polygons[2]), {-0.375f, 0.375f, -0.25f});
    expectNear(markerOrigin(polygons[3]), {0.25f, -0.5f, -0.25f});
}

TEST_F(HierarchyTest, TagFrameOutsideTheModelUsesTheNearestAndSaysSoOnce)
{
    Md3Model parent = markerModel("sonic\\upper.md3");
    Md3Model child = markerModel("sonic\\head.md3");
    giveTags(parent, {{TagPose{{0, 0, 0}, kUnitAxes}}, {TagPose{{0.5f, 0.5f, 0}, kUnitAxes}}});
    linkModel(parent, "tag_0", &child);
    parent.currentFrame = 40;  // an animation table made for a longer model
    parent.nextFrame = 41;
    parent.lastTime = 1.0f;
    parent.currentTime = 1.0f;

    LogCapture log;
    for (int pass = 0; pass < 3; ++pass) {
        const auto polygons = feedbackPolygons([&] { drawModelHierarchy(parent); });
        ASSERT_EQ(polygons.size(), 2u);
        expectNear(markerOrigin(polygons[1]), {0.5f, 0.5f, 0});
    }
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_EQ(log.lines[0].rfind("^1sonic\\upper.md3: ", 0), 0u) << log.lines[0];
}
