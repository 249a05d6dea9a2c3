// Animation by wall-clock time and the hierarchy of models attached at tags.
// Only the tag frames are interpolated: positions linearly, orientations by
// quaternion slerp between the tag's pose in the current and the next frame.
#include "md3/animation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "base/log.h"
#include "base/problems.h"

namespace {

// Tags of frame 0 that the model really holds, with a link entry each.
std::size_t tagCount(const Md3Model& model)
{
    if (model.header.numTags <= 0) {
        return 0;
    }
    std::size_t count = static_cast<std::size_t>(model.header.numTags);
    if (count > model.tags.size()) {
        count = model.tags.size();
    }
    if (count > model.tagLinks.size()) {
        count = model.tagLinks.size();
    }
    return count;
}

// Position of the first tag of frame 0 with exactly that name, or -1.
int findTag(const Md3Model& model, const char* tagName)
{
    if (tagName == nullptr) {
        return -1;
    }
    const std::size_t count = tagCount(model);
    for (std::size_t i = 0; i < count; ++i) {
        const Md3Tag& tag = model.tags[i];
        if (std::strncmp(tag.name, tagName, sizeof(tag.name)) == 0 && std::strlen(tagName) < sizeof(tag.name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// True when target is root or hangs somewhere below it.
bool isInSubtree(const Md3Model& root, const Md3Model& target)
{
    if (&root == &target) {
        return true;
    }
    for (const Md3Model* child : root.tagLinks) {
        if (child != nullptr && isInSubtree(*child, target)) {
            return true;
        }
    }
    return false;
}

// The nearest tag frame the model holds. An animation range that does not
// fit the model is logged once per model, naming its file.
int tagFrameFor(const Md3Model& model, int frame, std::size_t frameCount)
{
    int nearest = frame;
    if (nearest < 0) {
        nearest = 0;
    } else if (static_cast<std::size_t>(nearest) >= frameCount) {
        nearest = static_cast<int>(frameCount - 1);
    }
    if (nearest != frame && !model.frameRangeReported) {
        model.frameRangeReported = true;
        logPrint("^1%s: frame %d lies outside the model's frames, drawing frame %d instead", model.path.c_str(),
                 frame, nearest);
        noteProblem(ProblemSeverity::Error, model.path.c_str(), "frame-range",
                    "make the animation.cfg ranges fit the model's frames",
                    "frame %d lies outside the model's frames, drawing frame %d instead", frame, nearest);
    }
    return nearest;
}

// The tag's axes as nine floats in file order: axis[0], axis[1], axis[2].
void axisToMatrix(const Md3Tag& tag, float matrix[9])
{
    for (int row = 0; row < 3; ++row) {
        matrix[3 * row + 0] = tag.axis[row].x;
        matrix[3 * row + 1] = tag.axis[row].y;
        matrix[3 * row + 2] = tag.axis[row].z;
    }
}

}  // namespace

void advanceFrame(Md3Model& model, float time)
{
    model.currentTime = time;

    // A model at 0 fps takes an infinite time per frame and never advances.
    const double step = model.fps != 0 ? 1.0 / static_cast<double>(model.fps)
                                       : std::numeric_limits<double>::infinity();
    const double elapsed = static_cast<double>(model.currentTime) - static_cast<double>(model.lastTime);
    if (!(step < elapsed)) {
        return;
    }

    // One step however late the call is; the time beyond the step is dropped.
    stepFrame(model);
}

void stepFrame(Md3Model& model)
{
    model.currentFrame = model.nextFrame;
    model.nextFrame = model.nextFrame + 1;
    if (model.nextFrame > model.endFrame) {
        model.nextFrame = model.startFrame;
    }
    model.lastTime = model.currentTime;
}

int linkModel(Md3Model& model, const char* tagName, Md3Model* child)
{
    const int position = findTag(model, tagName);
    if (position < 0) {
        return -1;
    }
    // A model hung below itself would make the hierarchy draw recurse forever.
    if (child != nullptr && isInSubtree(*child, model)) {
        logPrint("^1cannot link %s at %s of %s: it would hang below itself", child->path.c_str(), tagName,
                 model.path.c_str());
        return -1;
    }
    model.tagLinks[static_cast<std::size_t>(position)] = child;
    return position;
}

void unlinkModel(Md3Model& model, const char* tagName)
{
    const int position = findTag(model, tagName);
    if (position >= 0) {
        model.tagLinks[static_cast<std::size_t>(position)] = nullptr;
    }
}

std::size_t linkedTagCount(const Md3Model& model)
{
    return tagCount(model);
}

namespace {

// Column-major for glMultMatrixf: row r, column c of the rotation is r[3r + c].
void poseMatrix(const float r[9], const Vec3& origin, float matrix[16])
{
    const float columns[16] = {
        r[0], r[3], r[6], 0.0f,
        r[1], r[4], r[7], 0.0f,
        r[2], r[5], r[8], 0.0f,
        origin.x, origin.y, origin.z, 1.0f,
    };
    std::memcpy(matrix, columns, sizeof columns);
}

}  // namespace

void interpolatedTagMatrix(const Md3Model& model, std::size_t tag, float matrix[16])
{
    const std::size_t stride = static_cast<std::size_t>(model.header.numTags);
    const std::size_t tagFrames = model.tags.size() / stride;
    // The fraction belongs to this model: the tags are its frames.
    const float t = static_cast<float>(model.fps) * (model.currentTime - model.lastTime);

    const std::size_t current = static_cast<std::size_t>(tagFrameFor(model, model.currentFrame, tagFrames));
    const std::size_t next = static_cast<std::size_t>(tagFrameFor(model, model.nextFrame, tagFrames));
    const Md3Tag& a = model.tags[current * stride + tag];
    const Md3Tag& b = model.tags[next * stride + tag];

    float axisA[9];
    float axisB[9];
    axisToMatrix(a, axisA);
    axisToMatrix(b, axisB);
    const Quaternion qa = matrixToQuaternion(axisA);
    const Quaternion qb = matrixToQuaternion(axisB);
    const Quaternion q = quaternionSlerp(qa, qb, t);
    float r[9];
    quaternionToMatrix(q, r);

    const Vec3 origin{(b.origin.x - a.origin.x) * t + a.origin.x, (b.origin.y - a.origin.y) * t + a.origin.y,
                      (b.origin.z - a.origin.z) * t + a.origin.z};
    poseMatrix(r, origin, matrix);
}

void tagMatrixAtFrame(const Md3Model& model, std::size_t tag, int frame, float matrix[16])
{
    const std::size_t stride = static_cast<std::size_t>(model.header.numTags);
    const std::size_t tagFrames = stride > 0 ? model.tags.size() / stride : 0;
    if (tag >= stride || tagFrames == 0) {
        const float identity[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        poseMatrix(identity, Vec3{0.0f, 0.0f, 0.0f}, matrix);
        return;
    }
    const std::size_t at = static_cast<std::size_t>(std::clamp(frame, 0, static_cast<int>(tagFrames) - 1));
    const Md3Tag& pose = model.tags[at * stride + tag];
    float axis[9];
    axisToMatrix(pose, axis);
    float r[9];
    // Through a quaternion, as the drawing goes.
    quaternionToMatrix(matrixToQuaternion(axis), r);
    poseMatrix(r, pose.origin, matrix);
}

Quaternion matrixToQuaternion(const float axis[9])
{
    const float* a = axis;
    Quaternion q;
    const float trace = a[0] + a[4] + a[8];
    if (trace > 0.0f) {
        float s = static_cast<float>(std::sqrt(static_cast<double>(trace + 1.0f)));
        q.w = s / 2.0f;
        s = 0.5f / s;
        q.x = (a[7] - a[5]) * s;
        q.y = (a[2] - a[6]) * s;
        q.z = (a[3] - a[1]) * s;
        return q;
    }

    // The largest diagonal element; on a tie the earlier position wins.
    static constexpr int kSuccessor[3] = {1, 2, 0};
    int n = 0;
    if (a[4] > a[0]) {
        n = 1;
    }
    if (a[8] > a[4 * n]) {
        n = 2;
    }
    const int m = kSuccessor[n];
    const int k = kSuccessor[m];

    float s = static_cast<float>(std::sqrt(static_cast<double>((a[4 * n] - (a[4 * m] + a[4 * k])) + 1.0f)));
    float component[3];
    component[n] = s * 0.5f;
    if (s != 0.0f) {
        s = 0.5f / s;
    }
    q.w = (a[3 * k + m] - a[3 * m + k]) * s;
    component[m] = (a[3 * m + n] + a[3 * n + m]) * s;
    component[k] = (a[3 * k + n] + a[3 * n + k]) * s;
    q.x = component[0];
    q.y = component[1];
    q.z = component[2];
    return q;
}

Quaternion quaternionSlerp(const Quaternion& from, const Quaternion& to, float t)
{
    float c = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    Quaternion target = to;
    // The shorter way round goes through the negated target.
    if (c < 0.0f) {
        c = -c;
        target = Quaternion{-to.x, -to.y, -to.z, -to.w};
    }

    float k0;
    float k1;
    if (1.0 - static_cast<double>(c) > 0.1) {
        const float omega = static_cast<float>(std::acos(static_cast<double>(c)));
        const float sinOmega = static_cast<float>(std::sin(static_cast<double>(omega)));
        k0 = static_cast<float>(std::sin(static_cast<double>((1.0f - t) * omega))) / sinOmega;
        k1 = static_cast<float>(std::sin(static_cast<double>(t * omega))) / sinOmega;
    } else {
        // Close poses blend linearly; the result is not normalised.
        k0 = 1.0f - t;
        k1 = t;
    }

    return Quaternion{k0 * from.x + k1 * target.x, k0 * from.y + k1 * target.y, k0 * from.z + k1 * target.z,
                      k0 * from.w + k1 * target.w};
}

void quaternionToMatrix(const Quaternion& q, float matrix[9])
{
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;
    const float xx = q.x * x2;
    const float xy = q.x * y2;
    const float xz = q.x * z2;
    const float yy = q.y * y2;
    const float yz = q.y * z2;
    const float zz = q.z * z2;
    const float wx = q.w * x2;
    const float wy = q.w * y2;
    const float wz = q.w * z2;

    matrix[0] = 1.0f - (yy + zz);
    matrix[1] = xy + wz;
    matrix[2] = xz - wy;
    matrix[3] = xy - wz;
    matrix[4] = 1.0f - (xx + zz);
    matrix[5] = yz + wx;
    matrix[6] = xz + wy;
    matrix[7] = yz - wx;
    matrix[8] = 1.0f - (xx + yy);
}
