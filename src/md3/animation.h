// Animation by wall-clock time and the hierarchy of models attached at tags,
// with slerp-interpolated tag frames.
#pragma once

#include "md3/md3_model.h"

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

void advanceFrame(Md3Model& model, float time);
int linkModel(Md3Model& model, const char* tagName, Md3Model* child);
void unlinkModel(Md3Model& model, const char* tagName);
void drawCurrentFrame(const Md3Model& model);
void drawModelHierarchy(const Md3Model& model);

Quaternion matrixToQuaternion(const float axis[9]);
Quaternion quaternionSlerp(const Quaternion& from, const Quaternion& to, float t);
void quaternionToMatrix(const Quaternion& q, float matrix[9]);
