// A three-part character: legs, torso and head with the 25-entry animation
// table. Its parts link to one another, so a PlayerModel is never moved or
// copied once loaded.
#pragma once

#include <cstdint>

#include "md3/md3_model.h"

enum AnimationNumber {
    BOTH_DEATH1,
    BOTH_DEAD1,
    BOTH_DEATH2,
    BOTH_DEAD2,
    BOTH_DEATH3,
    BOTH_DEAD3,
    TORSO_GESTURE,
    TORSO_ATTACK,
    TORSO_ATTACK2,
    TORSO_DROP,
    TORSO_RAISE,
    TORSO_STAND,
    TORSO_STAND2,
    LEGS_WALKCR,
    LEGS_WALK,
    LEGS_RUN,
    LEGS_BACK,
    LEGS_SWIM,
    LEGS_JUMP,
    LEGS_LAND,
    LEGS_JUMPB,
    LEGS_LANDB,
    LEGS_IDLE,
    LEGS_IDLECR,
    LEGS_TURN,
    MAX_ANIMATIONS
};

struct AnimInfo {
    int32_t firstFrame = 0;
    int32_t numFrames = 0;
    int32_t loopingFrames = 0;
    int32_t framesPerSecond = 0;
};

struct PlayerModel {
    Md3Model lower;
    Md3Model upper;
    Md3Model head;
    AnimInfo animations[MAX_ANIMATIONS];
    int32_t animationCount = 0;  // animations the last animation.cfg gave, at most MAX_ANIMATIONS
    int32_t legsAnimation = 0;
    int32_t torsoAnimation = 0;

    PlayerModel() = default;
    PlayerModel(const PlayerModel&) = delete;
    PlayerModel& operator=(const PlayerModel&) = delete;
};
