// The scene records: two player slots, the weapon and the names they were
// loaded from. The scene setup fills them once; the frame loop animates them,
// the renderer draws them and the info panel names them.
#pragma once

#include "md3/md3_model.h"
#include "player/player_model.h"

// players[1] holds the character; players[0] is never loaded.
extern PlayerModel players[2];
extern Md3Model weaponModel;

constexpr int kSceneNameSize = 256;

// Program paths and names as the scene setup used them (backslash
// separators kept); empty until it runs.
struct SceneNames {
    char playerDir[kSceneNameSize] = {};   // the character's folder, "sonic"
    char skinName[kSceneNameSize] = {};    // its skin set, "sonic"
    char weaponPath[kSceneNameSize] = {};  // "plasma\\plasma.md3"
};

extern SceneNames sceneNames;

// Whether the view is framed on the figure (a character opened by argument),
// whether the weapon belongs to what is framed, and the view size it was
// last framed for (0 until it is).
struct SceneFraming {
    bool framed = false;
    bool withWeapon = false;
    int width = 0;
    int height = 0;
};

extern SceneFraming sceneFraming;

// Copies the three names in; false when one is too long for its field (it
// keeps its first 255 characters, which name another file).
bool setSceneNames(const char* playerDir, const char* skinName, const char* weaponPath);

// Empties the scene records (tests).
void resetScene();
