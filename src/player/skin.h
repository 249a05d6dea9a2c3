// Skin files: which texture each mesh of a model wears.
#pragma once

#include "md3/md3_model.h"

void loadSkin(Md3Model& model, const char* skinPath, const char* modelDir);
