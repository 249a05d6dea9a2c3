// Mesh drawing: one vertex frame of a model in immediate mode, with the skin
// texture coordinate, the decoded normal and the shading coordinate.
#pragma once

#include "md3/md3_model.h"
#include "md3/vec3.h"

float dot(const Vec3& a, const Vec3& b);
void normalize(Vec3& v);

void drawModelFrame(const Md3Model& model, int frame);
