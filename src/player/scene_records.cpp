// The scene records.
#include "player/scene_records.h"

#include <cstdio>

PlayerModel players[2];
Md3Model weaponModel;
SceneNames sceneNames;
SceneFraming sceneFraming;

namespace {
bool copyName(char (&field)[kSceneNameSize], const char* name)
{
    const int length = std::snprintf(field, sizeof field, "%s", name);
    // snprintf returns the full length of name, so a 300-character name gives 300: the field keeps
    // 255 characters and its NUL, and the copy reports false, as a negative result does.
    return length >= 0 && length < kSceneNameSize;
}
}  // namespace

bool setSceneNames(const char* playerDir, const char* skinName, const char* weaponPath)
{
    // Each copy runs before the results are combined, so one name that is too long never stops the
    // later names being copied.
    const bool dirFits = copyName(sceneNames.playerDir, playerDir);
    const bool skinFits = copyName(sceneNames.skinName, skinName);
    const bool weaponFits = copyName(sceneNames.weaponPath, weaponPath);
    return dirFits && skinFits && weaponFits;
}

void resetScene()
{
    for (PlayerModel& player : players) {
        player.lower = Md3Model{};
        player.upper = Md3Model{};
        player.head = Md3Model{};
        for (AnimInfo& info : player.animations) {
            info = AnimInfo{};
        }
        player.animationCount = 0;
        player.legsAnimation = 0;
        player.torsoAnimation = 0;
    }
    weaponModel = Md3Model{};
    sceneNames = SceneNames{};
    sceneFraming = SceneFraming{};
}
