// Drawing a model and everything hung at its tags, each child inside its
// interpolated tag matrix.
#pragma once

#include "md3/md3_model.h"

void drawCurrentFrame(const Md3Model& model);
void drawModelHierarchy(const Md3Model& model);
