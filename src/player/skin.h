// Skin files: which texture each mesh of a model wears.
#pragma once

#include "md3/md3_model.h"

// Where a skin's textures are looked up.
enum class SkinLookup {
    // The file name in the model's directory; any directory written in the
    // skin is dropped (the fixed scene).
    ModelFolder,
    // The path as written, in the whole search path, as the games do (a skin
    // may name another character's texture); where that is missing, the file
    // name in the model's directory (a character opened by argument).
    SearchPath,
};

void loadSkin(Md3Model& model, const char* skinPath, const char* modelDir,
              SkinLookup lookup = SkinLookup::ModelFolder);
