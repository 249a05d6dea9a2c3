// Player assembly: loads the legs, torso and head of a character from one
// directory with their skins and animation table, hangs them together at
// their tags and advances them together.
#include "player/player.h"

#include <cstdarg>
#include <cstdio>
#include <initializer_list>

#include "base/log.h"
#include "base/problems.h"
#include "md3/animation.h"
#include "player/anim_config.h"
#include "player/skin.h"

namespace {

constexpr int kPlayerPathSize = 1024;

// One of the character's file paths. A path that does not fit its buffer is
// refused rather than cut, since a cut path names another file.
struct PlayerPath {
    char text[kPlayerPathSize] = {};
    bool fits = false;
};

__attribute__((format(printf, 3, 4))) void buildPath(PlayerPath& path, const char* what, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(path.text, sizeof path.text, format, args);
    va_end(args);
    path.fits = length >= 0 && length < kPlayerPathSize;
    if (!path.fits) {
        path.text[0] = '\0';
        logPrint("^1path of the %s is longer than %d characters, not loaded", what, kPlayerPathSize - 1);
    }
}

// Hangs child at the tag of parent; a loaded parent without that tag is noted.
void linkPart(Md3Model& parent, const char* tagName, Md3Model* child, const char* childPart)
{
    if (linkModel(parent, tagName, child) < 0 && !parent.frames.empty()) {
        noteProblem(ProblemSeverity::Error, parent.path.c_str(), "missing-tag",
                    "add the tag in the modelling tool and export the model again",
                    "the model has no tag \"%s\", so the %s is not attached", tagName, childPart);
    }
}

}  // namespace

// Loads the character in modelDir with the skin set skinName into player,
// whose parts were reset before. Each step runs whatever the earlier ones
// found; returns 1.
int loadPlayer(PlayerModel& player, const char* modelDir, const char* skinName, SkinLookup lookup)
{
    PlayerPath legsModel;
    PlayerPath torsoModel;
    PlayerPath headModel;
    PlayerPath legsSkin;
    PlayerPath torsoSkin;
    PlayerPath headSkin;
    PlayerPath animationTable;
    buildPath(legsModel, "legs model", "%s\\lower.md3", modelDir);
    buildPath(torsoModel, "torso model", "%s\\upper.md3", modelDir);
    buildPath(headModel, "head model", "%s\\head.md3", modelDir);
    buildPath(legsSkin, "legs skin", "%s\\lower_%s.skin", modelDir, skinName);
    buildPath(torsoSkin, "torso skin", "%s\\upper_%s.skin", modelDir, skinName);
    buildPath(headSkin, "head skin", "%s\\head_%s.skin", modelDir, skinName);
    buildPath(animationTable, "animation table", "%s\\animation.cfg", modelDir);

    if (legsModel.fits) {
        loadModel(player.lower, legsModel.text);
    }
    if (torsoModel.fits) {
        loadModel(player.upper, torsoModel.text);
    }
    if (headModel.fits) {
        loadModel(player.head, headModel.text);
    }

    if (legsSkin.fits) {
        loadSkin(player.lower, legsSkin.text, modelDir, lookup);
    }
    if (torsoSkin.fits) {
        loadSkin(player.upper, torsoSkin.text, modelDir, lookup);
    }
    if (headSkin.fits) {
        loadSkin(player.head, headSkin.text, modelDir, lookup);
    }

    if (animationTable.fits) {
        loadAnimationConfig(player, animationTable.text);
    }

    for (Md3Model* part : {&player.lower, &player.upper, &player.head}) {
        part->startFrame = 0;
        part->endFrame = 0;
    }
    setAnimation(player, TORSO_STAND);
    setAnimation(player, LEGS_RUN);

    linkPart(player.lower, "tag_torso", &player.upper, "torso");
    linkPart(player.upper, "tag_head", &player.head, "head");
    return 1;
}

// Advances the three parts with the same time in seconds.
void animatePlayer(PlayerModel& player, float time)
{
    advanceFrame(player.lower, time);
    advanceFrame(player.upper, time);
    advanceFrame(player.head, time);
}

// The parts' own animation clocks keep their time: each part steps as
// advanceFrame would when its frame's time has passed.
void stepPlayer(PlayerModel& player)
{
    stepFrame(player.lower);
    stepFrame(player.upper);
    stepFrame(player.head);
}
