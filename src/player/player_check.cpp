// Checks of a loaded character: reads the records the loaders filled and
// notes what does not fit together.
#include "player/player_check.h"

#include <cstdint>
#include <cstring>

#include "base/problems.h"
#include "player/anim_config.h"

namespace {

bool hasTag(const Md3Model& model, const char* tagName)
{
    for (int32_t i = 0; i < model.header.numTags && static_cast<size_t>(i) < model.tags.size(); ++i) {
        if (std::strncmp(model.tags[static_cast<size_t>(i)].name, tagName, sizeof model.tags[0].name) == 0) {
            return true;
        }
    }
    return false;
}

// Every frame holds the same tags in the same order: the program finds a tag
// by its name in frame 0 and reads the same position in the others.
void checkTagFrames(const Md3Model& model)
{
    const int32_t numTags = model.header.numTags;
    if (numTags <= 0) {
        return;
    }
    const size_t stride = static_cast<size_t>(numTags);
    const size_t frames = model.tags.size() / stride;
    for (size_t tag = 0; tag < stride; ++tag) {
        const char* name = model.tags[tag].name;
        for (size_t frame = 1; frame < frames; ++frame) {
            const char* other = model.tags[frame * stride + tag].name;
            if (std::strncmp(name, other, sizeof model.tags[0].name) != 0) {
                noteProblem(ProblemSeverity::Error, model.path.c_str(), "tag-frames",
                            "export the tags of every frame in the same order",
                            "tag %d is \"%s\" in frame 0 but \"%s\" in frame %d", static_cast<int>(tag), name, other,
                            static_cast<int>(frame));
                break;
            }
        }
    }
}

// The animation plays frames first to last of the part; the part has frames
// 0 to lastFrame.
void checkRange(const Md3Model& part, const char* animationPath, int number, const AnimInfo& info)
{
    if (part.frames.empty()) {
        return;
    }
    const int64_t first = info.firstFrame;
    const int64_t last = first + info.numFrames;
    const int32_t lastFrame = part.header.numBoneFrames;
    if (first >= 0 && last <= lastFrame) {
        return;
    }
    noteProblem(ProblemSeverity::Error, animationPath, "animation-range",
                "make the range fit the model, or export the missing frames",
                "%s plays frames %lld to %lld of %s, which has frames 0 to %d", animationName(number),
                static_cast<long long>(first), static_cast<long long>(last), part.path.c_str(), lastFrame);
}

}  // namespace

void checkPlayer(const PlayerModel& player, const char* animationPath)
{
    if (!player.upper.frames.empty() && !hasTag(player.upper, "tag_weapon")) {
        noteProblem(ProblemSeverity::Error, player.upper.path.c_str(), "missing-tag",
                    "add the tag in the modelling tool and export the model again",
                    "the model has no tag \"tag_weapon\", so the weapon is not attached");
    }
    for (const Md3Model* part : {&player.lower, &player.upper, &player.head}) {
        checkTagFrames(*part);
    }
    for (int number = 0; number < player.animationCount; ++number) {
        const AnimInfo& info = player.animations[number];
        if (number <= BOTH_DEAD3 || number > TORSO_STAND2) {
            checkRange(player.lower, animationPath, number, info);
        }
        if (number <= TORSO_STAND2) {
            checkRange(player.upper, animationPath, number, info);
        }
    }
}
