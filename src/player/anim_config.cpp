// animation.cfg: reads the character's 25 animations (first frame, frames,
// looping frames, frames per second) and applies one of them to the legs,
// the torso or both.
#include "player/anim_config.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include <initializer_list>

#include "base/log.h"
#include "base/problems.h"
#include "files/game_file.h"
#include "player/tokenizer.h"

namespace {

constexpr int kAnimLineSize = 1024;

constexpr const char* kAnimationNames[MAX_ANIMATIONS] = {
    "BOTH_DEATH1", "BOTH_DEAD1", "BOTH_DEATH2", "BOTH_DEAD2", "BOTH_DEATH3", "BOTH_DEAD3",
    "TORSO_GESTURE", "TORSO_ATTACK", "TORSO_ATTACK2", "TORSO_DROP", "TORSO_RAISE", "TORSO_STAND", "TORSO_STAND2",
    "LEGS_WALKCR", "LEGS_WALK", "LEGS_RUN", "LEGS_BACK", "LEGS_SWIM", "LEGS_JUMP", "LEGS_LAND",
    "LEGS_JUMPB", "LEGS_LANDB", "LEGS_IDLE", "LEGS_IDLECR", "LEGS_TURN",
};

// Reads one line into line; 0 at the end of the file. A line ends at a
// newline, at a byte 0xFF or at the end of the file, and that byte is not
// part of it. A line longer than 1023 characters keeps its first 1023 and
// the rest is dropped.
int readLine(ByteReader& file, char* line)
{
    int c = file.next();
    if (c < 0) {
        return 0;
    }
    int length = 0;
    while (c >= 0 && c != '\n' && c != 0xFF) {
        if (length < kAnimLineSize - 1) {
            line[length++] = static_cast<char>(c);
        }
        c = file.next();
    }
    line[length] = '\0';
    return 1;
}

void lowerCase(char* text)
{
    for (char* c = text; *c != '\0'; ++c) {
        if (*c >= 'A' && *c <= 'Z') {
            *c = static_cast<char>(*c - 'A' + 'a');
        }
    }
}

// The words after which nothing more of a line is read.
bool isKeyword(const char* token)
{
    return std::strstr(token, "sex") != nullptr || std::strstr(token, "headoffset") != nullptr ||
           std::strstr(token, "footsteps") != nullptr;
}

// A string of digits as a number; a value beyond the 32-bit range stays at
// the largest one instead of wrapping.
int32_t decimalValue(const char* digits)
{
    int64_t value = 0;
    for (const char* c = digits; *c != '\0'; ++c) {
        value = value * 10 + (*c - '0');
        if (value > INT32_MAX) {
            return INT32_MAX;
        }
    }
    return static_cast<int32_t>(value);
}

// Frame arithmetic on numbers from the file: the result is held to the
// 32-bit range, so odd files give odd frames but never an overflow.
int32_t clampFrame(int64_t value)
{
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

void storeValue(AnimInfo& info, int valueCount, int32_t value)
{
    switch (valueCount) {
    case 0:
        info.firstFrame = value;
        break;
    case 1:
        info.numFrames = value;
        break;
    case 2:
        info.loopingFrames = value;
        break;
    default:
        info.framesPerSecond = value;
        break;
    }
}

// The fields a torso or a legs animation sets: it restarts at its first frame.
void startPartAnimation(Md3Model& part, const AnimInfo& info)
{
    part.fps = info.framesPerSecond;
    part.nextFrame = info.firstFrame;
    part.startFrame = info.firstFrame;
    part.endFrame = clampFrame(int64_t{info.firstFrame} + info.numFrames);
}

// Notes the faults of the table as the file gives it: too few animations, a
// rate of 0 (the part never moves on) and more looping frames than frames.
void noteTableProblems(const PlayerModel& player, const char* path, int animationsRead)
{
    if (animationsRead < MAX_ANIMATIONS) {
        noteProblem(ProblemSeverity::Error, path, "animation-count",
                    "give all 25 animations, one line each: first frame, frames, looping frames, fps",
                    "the file describes %d animations, a character needs %d (%s is the first missing)",
                    animationsRead, MAX_ANIMATIONS, animationName(animationsRead));
    }
    for (int number = 0; number < animationsRead && number < MAX_ANIMATIONS; ++number) {
        const AnimInfo& info = player.animations[number];
        if (info.framesPerSecond == 0) {
            noteProblem(ProblemSeverity::Error, path, "animation-fps", "give it a rate above 0, e.g. 15",
                        "%s runs at 0 frames per second, so it never moves on", animationName(number));
        }
        if (info.loopingFrames > info.numFrames) {
            noteProblem(ProblemSeverity::Error, path, "animation-looping",
                        "make the looping frames at most the frames",
                        "%s loops %d frames but has only %d", animationName(number), info.loopingFrames,
                        info.numFrames);
        }
    }
}

}  // namespace

// Fills player.animations from the file at path; a missing file leaves the
// table as it was.
void loadAnimationConfig(PlayerModel& player, const char* path)
{
    logPrint("loading anim file %s ....\n", path);
    std::vector<uint8_t> bytes;
    if (readGameFile(path, bytes) != kGameFileRead) {
        noteProblem(ProblemSeverity::Error, path, "missing-animation-cfg",
                    "write animation.cfg with the 25 animations of the character",
                    "the animation table does not exist");
        return;
    }
    ByteReader file{bytes.data(), bytes.size()};

    char line[kAnimLineSize];
    int animation = 0;
    while (readLine(file, line)) {
        int valueCount = 0;
        bool keywordSeen = false;
        for (const char* position = nextToken(line); position != nullptr; position = nextToken(position)) {
            if (tokenBuffer[0] == '\0') {
                continue;
            }
            lowerCase(tokenBuffer);
            if (isKeyword(tokenBuffer)) {
                keywordSeen = true;
            }
            if (!isNumeric(tokenBuffer) || keywordSeen) {
                continue;
            }
            // A fifth and later number on a line is ignored: only the first
            // four describe the animation.
            if (valueCount >= 4) {
                continue;
            }
            if (animation < MAX_ANIMATIONS) {
                storeValue(player.animations[animation], valueCount, decimalValue(tokenBuffer));
            }
            valueCount++;
            if (valueCount == 4) {
                animation++;
            }
        }
    }

    player.animationCount = animation < MAX_ANIMATIONS ? animation : MAX_ANIMATIONS;
    noteTableProblems(player, path, animation);

    // The legs animations are numbered in the file as if they followed the
    // torso animations in one long run; in lower.md3 they begin where the
    // torso animations begin, so they move back by the distance between
    // LEGS_WALKCR and TORSO_GESTURE.
    const int64_t shift =
        int64_t{player.animations[LEGS_WALKCR].firstFrame} - player.animations[TORSO_GESTURE].firstFrame;
    for (int number = LEGS_WALKCR; number <= LEGS_TURN; ++number) {
        AnimInfo& info = player.animations[number];
        info.firstFrame = clampFrame(info.firstFrame - shift);
    }

    // From here on firstFrame + numFrames is the last frame of an animation.
    for (AnimInfo& info : player.animations) {
        if (info.numFrames > 0) {
            info.numFrames--;
        }
    }
}

// Applies animation number to the legs, the torso or both; the head never
// changes, and a number outside 0 to 24 changes nothing.
void setAnimation(PlayerModel& player, int number)
{
    if (number < 0 || number >= MAX_ANIMATIONS) {
        return;
    }
    const AnimInfo& info = player.animations[number];
    if (number <= BOTH_DEAD3) {
        // Both parts run on from their current next frame into the new loop.
        for (Md3Model* part : {&player.lower, &player.upper}) {
            part->fps = info.framesPerSecond;
            part->startFrame = info.firstFrame;
            part->endFrame = clampFrame(int64_t{info.firstFrame} + info.numFrames);
        }
        player.legsAnimation = number;
        player.torsoAnimation = number;
    } else if (number <= TORSO_STAND2) {
        startPartAnimation(player.upper, info);
        player.torsoAnimation = number;
    } else {
        startPartAnimation(player.lower, info);
        player.legsAnimation = number;
    }
}

const char* animationName(int number)
{
    if (number < 0 || number >= MAX_ANIMATIONS) {
        return "none";
    }
    return kAnimationNames[number];
}
