// Animation by time, tag links, and the quaternion conversions and slerp of
// the tag interpolation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "md3/animation.h"
#include "support/log_capture.h"

namespace {

using Matrix3 = std::array<float, 9>;

void expectQuaternion(const Quaternion& q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.x, x, 1e-6f);
    EXPECT_NEAR(q.y, y, 1e-6f);
    EXPECT_NEAR(q.z, z, 1e-6f);
    EXPECT_NEAR(q.w, w, 1e-6f);
}

Matrix3 transposed(const Matrix3& m)
{
    return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
}

// Rows are the tag's axis[0], axis[1], axis[2].
Matrix3 rotationAbout(float x, float y, float z, float degrees)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    const float c = std::cos(degrees * 3.14159265f / 180.0f);
    const float s = std::sin(degrees * 3.14159265f / 180.0f);
    const float t = 1.0f - c;
    return {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
            t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
            t * x * z - s * y, t * y * z + s * x, t * z * z + c};
}

Md3Model modelWithTags(const std::vector<const char*>& names, const char* path)
{
    Md3Model model;
    model.path = path;
    model.header.numTags = static_cast<int32_t>(names.size());
    for (const char* name : names) {
        Md3Tag tag;
        std::strncpy(tag.name, name, sizeof(tag.name) - 1);
        model.tags.push_back(tag);
    }
    model.tagLinks.assign(names.size(), nullptr);
    model.frames.resize(1);
    return model;
}

}  // namespace

TEST(MatrixToQuaternion, IdentityIsTheUnitQuaternion)
{
    const Matrix3 identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Quaternion q = matrixToQuaternion(identity.data());
    expectQuaternion(q, 0, 0, 0, 1);
    Matrix3 back{};
    quaternionToMatrix(q, back.data());
    EXPECT_EQ(back, identity);
}

TEST(MatrixToQuaternion, TraceZeroTakesTheLargestDiagonalBranch)
{
    // A third of a turn about (1, 1, 1): trace exactly 0, all diagonal
    // elements tie at 0, so x is the component computed from the diagonal.
    const Matrix3 cyclic = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    expectQuaternion(matrixToQuaternion(cyclic.data()), 0.5f, 0.5f, 0.5f, 0.5f);
}

TEST(MatrixToQuaternion, TiedLargestDiagonalPicksTheEarlierPosition)
{
    // A half turn about (1, -1, 0): a0 and a4 tie at 0. Taking position 0
    // makes x the positive component; taking 1 would make y positive.
    const Matrix3 halfTurn = {0, -1, 0, -1, 0, 0, 0, 0, -1};
    expectQuaternion(matrixToQuaternion(halfTurn.data()), 0.70710677f, -0.70710677f, 0, 0);
    // Position 1 and 2 win when strictly larger.
    const Matrix3 aboutY = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    expectQuaternion(matrixToQuaternion(aboutY.data()), 0, 1, 0, 0);
    const Matrix3 aboutZ = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
    expectQuaternion(matrixToQuaternion(aboutZ.data()), 0, 0, 1, 0);
}

TEST(MatrixToQuaternion, RoundTripGivesTheTransposeSoTheTagMatrixIsTheAxes)
{
    // The tag matrix puts R(3r + c) at row r, column c; with R the transpose
    // of the axes, its columns are axis[0], axis[1], axis[2].
    const Matrix3 rotations[] = {
        rotationAbout(0, 0, 1, 90),  rotationAbout(1, 0, 0, 30),   rotationAbout(0, 1, 0, -70),
        rotationAbout(1, 2, 3, 170), rotationAbout(-2, 1, 0, 200), rotationAbout(0, 1, 1, 180),
        rotationAbout(3, -1, 2, 45),
    };
    for (const Matrix3& axes : rotations) {
        Matrix3 r{};
        const Quaternion q = matrixToQuaternion(axes.data());
        quaternionToMatrix(quaternionSlerp(q, q, 0.0f), r.data());
        const Matrix3 expected = transposed(axes);
        for (size_t i = 0; i < 9; ++i) {
            EXPECT_NEAR(r[i], expected[i], 2e-6f) << "element " << i;
        }
    }
}

TEST(QuaternionSlerp, EqualPosesStayPutForEveryFraction)
{
    const Matrix3 axes = rotationAbout(1, 2, 3, 170);
    const Quaternion q = matrixToQuaternion(axes.data());
    for (const float t : {0.0f, 0.3f, 0.5f, 1.0f, 1.2f}) {
        const Quaternion s = quaternionSlerp(q, q, t);
        expectQuaternion(s, q.x, q.y, q.z, q.w);
    }
}

TEST(QuaternionSlerp, NegativeDotProductTakesTheShorterWay)
{
    const Quaternion identity{0, 0, 0, 1};
    // The same orientation written with the opposite sign: a linear blend
    // without the negation would pass through zero.
    expectQuaternion(quaternionSlerp(identity, Quaternion{0, 0, 0, -1}, 0.5f), 0, 0, 0, 1);
    // A quarter turn about z written negated: half way is an eighth turn.
    const float h = 0.70710677f;
    expectQuaternion(quaternionSlerp(identity, Quaternion{0, 0, -h, -h}, 0.5f), 0, 0, 0.38268343f, 0.92387953f);
}

TEST(QuaternionSlerp, SphericalBeyondTheThresholdLinearWithin)
{
    const Quaternion identity{0, 0, 0, 1};
    // A 60 degree turn, 30 degrees apart on the sphere: 1 - cos = 0.134 > 0.1,
    // true slerp.
    const Quaternion far{0, 0, 0.5f, 0.8660254f};
    const Quaternion mid = quaternionSlerp(identity, far, 0.5f);
    expectQuaternion(mid, 0, 0, 0.25881905f, 0.96592583f);
    // A 40 degree turn, 20 degrees apart: 1 - cos = 0.060, a plain blend that
    // is not normalised.
    const Quaternion near{0, 0, 0.34202015f, 0.9396926f};
    const Quaternion blend = quaternionSlerp(identity, near, 0.5f);
    expectQuaternion(blend, 0, 0, 0.5f * 0.34202015f, 0.5f * (1.0f + 0.9396926f));
    EXPECT_LT(std::sqrt(blend.z * blend.z + blend.w * blend.w), 0.99f);
}

TEST(AdvanceFrame, StepsOnlyAfterMoreThanOneFrameTime)
{
    struct StepCase {
        float time;
        bool steps;
    };
    // fps 4: a step needs strictly more than 0.25 s since lastTime 1.0.
    const StepCase cases[] = {{1.125f, false}, {1.25f, false}, {1.375f, true}};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time);
        Md3Model model;
        model.fps = 4;
        model.lastTime = 1.0f;
        model.startFrame = 0;
        model.endFrame = 5;
        model.currentFrame = 2;
        model.nextFrame = 3;
        advanceFrame(model, c.time);
        EXPECT_EQ(model.currentTime, c.time);
        EXPECT_EQ(model.currentFrame, c.steps ? 3 : 2);
        EXPECT_EQ(model.nextFrame, c.steps ? 4 : 3);
        EXPECT_EQ(model.lastTime, c.steps ? c.time : 1.0f);
    }
}

TEST(AdvanceFrame, OneStepHoweverLateAndTheLateTimeIsDropped)
{
    Md3Model model;
    model.fps = 10;
    model.lastTime = 5.0f;
    model.endFrame = 9;
    model.currentFrame = 0;
    model.nextFrame = 1;
    advanceFrame(model, 15.0f);
    EXPECT_EQ(model.currentFrame, 1);
    EXPECT_EQ(model.nextFrame, 2);
    EXPECT_EQ(model.lastTime, 15.0f);
    advanceFrame(model, 15.05f);  // counted from 15.0, not from 5.1
    EXPECT_EQ(model.currentFrame, 1);
}

TEST(AdvanceFrame, LoopsFromEndFrameBackToStartFrame)
{
    Md3Model model;
    model.fps = 10;
    model.startFrame = 0;
    model.endFrame = 2;
    std::vector<int> shown;
    for (int pass = 1; pass <= 6; ++pass) {
        advanceFrame(model, static_cast<float>(pass));
        shown.push_back(model.currentFrame);
    }
    // The first call, with lastTime 0, steps at once.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST(AdvanceFrame, ZeroFpsNeverSteps)
{
    Md3Model model;
    model.fps = 0;
    model.endFrame = 4;
    model.nextFrame = 1;
    for (const float time : {0.5f, 100.0f, 1.0e6f}) {
        advanceFrame(model, time);
    }
    EXPECT_EQ(model.currentFrame, 0);
    EXPECT_EQ(model.nextFrame, 1);
    EXPECT_EQ(model.lastTime, 0.0f);
    EXPECT_EQ(model.currentTime, 1.0e6f);
}

TEST(AdvanceFrame, SingleFrameLoopStaysOnItsFrame)
{
    Md3Model model;
    model.fps = 15;
    model.startFrame = 7;
    model.endFrame = 7;
    model.currentFrame = 7;
    model.nextFrame = 7;
    for (int pass = 1; pass <= 3; ++pass) {
        advanceFrame(model, static_cast<float>(pass));
        EXPECT_EQ(model.currentFrame, 7);
        EXPECT_EQ(model.nextFrame, 7);
        EXPECT_EQ(model.lastTime, static_cast<float>(pass));
    }
}

TEST(LinkModel, FindsTheTagByExactNameAndReplacesAnEarlierLink)
{
    Md3Model torso = modelWithTags({"tag_head", "tag_weapon", "tag_weapon"}, "sonic\\upper.md3");
    Md3Model head;
    Md3Model weapon;
    Md3Model other;
    EXPECT_EQ(linkModel(torso, "tag_weapon", &weapon), 1);
    EXPECT_EQ(linkModel(torso, "tag_weapon", &other), 1);
    EXPECT_EQ(torso.tagLinks[1], &other);
    EXPECT_EQ(torso.tagLinks[2], nullptr);
    EXPECT_EQ(linkModel(torso, "tag_head", &head), 0);
    EXPECT_EQ(linkModel(torso, "TAG_HEAD", &weapon), -1);
    EXPECT_EQ(linkModel(torso, "tag_hea", &weapon), -1);
    EXPECT_EQ(torso.tagLinks[0], &head);

    unlinkModel(torso, "tag_weapon");
    EXPECT_EQ(torso.tagLinks[1], nullptr);
    EXPECT_EQ(torso.tagLinks[0], &head);
}

TEST(LinkModel, ModelWithoutTagsRefuses)
{
    Md3Model empty;
    Md3Model child;
    EXPECT_EQ(linkModel(empty, "tag_torso", &child), -1);
    // A header that promises tags the record does not hold.
    empty.header.numTags = 3;
    EXPECT_EQ(linkModel(empty, "tag_torso", &child), -1);
}

TEST(LinkModel, RefusesToHangAModelBelowItself)
{
    Md3Model legs = modelWithTags({"tag_torso"}, "sonic\\lower.md3");
    Md3Model torso = modelWithTags({"tag_head", "tag_weapon"}, "sonic\\upper.md3");
    Md3Model head = modelWithTags({"tag_hat"}, "sonic\\head.md3");
    ASSERT_EQ(linkModel(legs, "tag_torso", &torso), 0);
    ASSERT_EQ(linkModel(torso, "tag_head", &head), 0);

    LogCapture log;
    EXPECT_EQ(linkModel(head, "tag_hat", &head), -1);
    EXPECT_EQ(linkModel(head, "tag_hat", &legs), -1);
    EXPECT_EQ(linkModel(torso, "tag_weapon", &torso), -1);
    EXPECT_EQ(head.tagLinks[0], nullptr);
    EXPECT_EQ(torso.tagLinks[1], nullptr);
    ASSERT_EQ(log.lines.size(), 3u) << log.joined();
    EXPECT_EQ(log.lines[1].rfind("^1", 0), 0u);
    EXPECT_NE(log.lines[1].find("sonic\\lower.md3"), std::string::npos) << log.lines[1];

    // A sibling branch is fine.
    Md3Model weapon;
    EXPECT_EQ(linkModel(torso, "tag_weapon", &weapon), 1);
}

TEST(TagMatrixAtFrame, StandsOnTheFrameAsTheDrawingDoesAndClampsQuietly)
{
    // Two tag frames: a turn of 30 degrees about z with one origin, then 70
    // degrees about x with another.
    Md3Model model = modelWithTags({"tag_weapon"}, "sonic\\upper.md3");
    model.tags.push_back(model.tags[0]);
    const Matrix3 turns[2] = {rotationAbout(0, 0, 1, 30), rotationAbout(1, 0, 0, 70)};
    const Vec3 origins[2] = {{1, 2, 3}, {-4, 5, 6}};
    for (int frame = 0; frame < 2; ++frame) {
        Md3Tag& tag = model.tags[static_cast<size_t>(frame)];
        for (int row = 0; row < 3; ++row) {
            tag.axis[row] = Vec3{turns[frame][3 * row], turns[frame][3 * row + 1], turns[frame][3 * row + 2]};
        }
        tag.origin = origins[frame];
    }
    model.frames.resize(2);
    model.fps = 10;

    struct Case {
        int asked;
        int shown;
    };
    LogCapture log;
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{-3, 0}, Case{9, 1}}) {
        SCOPED_TRACE(c.asked);
        float atFrame[16];
        tagMatrixAtFrame(model, 0, c.asked, atFrame);
        // The drawing's matrix with the model standing on that frame.
        model.currentFrame = c.shown;
        model.nextFrame = c.shown;
        model.lastTime = model.currentTime;
        float drawn[16];
        interpolatedTagMatrix(model, 0, drawn);
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(atFrame[i], drawn[i]) << i;
        }
        EXPECT_FLOAT_EQ(atFrame[12], origins[c.shown].x);
        EXPECT_FLOAT_EQ(atFrame[14], origins[c.shown].z);
    }
    EXPECT_TRUE(log.lines.empty()) << log.joined();

    // A tag the model does not hold stands still.
    float missing[16];
    tagMatrixAtFrame(model, 3, 0, missing);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(missing[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
}
