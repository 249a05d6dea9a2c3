// Animation by wall-clock time and the hierarchy of models attached at tags,
// with slerp-interpolated tag frames.
#pragma once

#include <cstddef>

#include "md3/md3_model.h"

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

void advanceFrame(Md3Model& model, float time);
// One frame on: the next frame becomes the current one (the loop wraps from
// endFrame to startFrame) and the step is dated at currentTime, so the tags
// stand exactly on the new frame. advanceFrame takes this step once a frame's
// time has passed; a paused viewer takes it on request.
void stepFrame(Md3Model& model);
int linkModel(Md3Model& model, const char* tagName, Md3Model* child);
void unlinkModel(Md3Model& model, const char* tagName);

// Tags of frame 0 that the model holds, each with a link entry.
std::size_t linkedTagCount(const Md3Model& model);
// The tag's pose between the current and the next frame as a column-major
// 4x4 matrix: origin linear, orientation by slerp. A frame outside the
// model's tag frames uses the nearest one (logged once per model).
void interpolatedTagMatrix(const Md3Model& model, std::size_t tag, float matrix[16]);
// The tag's pose standing exactly on `frame` (clamped to the model's tag
// frames, silently), in the same form: where the drawing puts a child model
// attached there while the parent shows that frame.
void tagMatrixAtFrame(const Md3Model& model, std::size_t tag, int frame, float matrix[16]);

Quaternion matrixToQuaternion(const float axis[9]);
Quaternion quaternionSlerp(const Quaternion& from, const Quaternion& to, float t);
void quaternionToMatrix(const Quaternion& q, float matrix[9]);
