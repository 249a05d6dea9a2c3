// animation.cfg: reading the animation table and applying animations.
#include <gtest/gtest.h>

#include <string>

#include "player/anim_config.h"
#include "support/scratch_dir.h"
#include "support/log_capture.h"

namespace {

// An animation.cfg as characters ship it: keywords, comments, 25 lines.
const char* const kStandardConfig =
    "// animation config file\n"
    "\n"
    "sex\tm\n"
    "headoffset 0 0 0\n"
    "footsteps normal\n"
    "\n"
    "// first frame, num frames, looping frames, frames per second\n"
    "\n"
    "0\t30\t0\t25\t\t// BOTH_DEATH1\n"
    "29\t1\t0\t25\t\t// BOTH_DEAD1\n"
    "30\t30\t0\t25\t\t// BOTH_DEATH2\n"
    "59\t1\t0\t25\t\t// BOTH_DEAD2\n"
    "60\t30\t0\t25\t\t// BOTH_DEATH3\n"
    "89\t1\t0\t25\t\t// BOTH_DEAD3\n"
    "90\t40\t0\t13\t\t// TORSO_GESTURE\n"
    "130\t6\t0\t15\t\t// TORSO_ATTACK\n"
    "136\t6\t0\t15\t\t// TORSO_ATTACK2\n"
    "142\t5\t0\t20\t\t// TORSO_DROP\n"
    "147\t4\t0\t20\t\t// TORSO_RAISE\n"
    "151\t1\t0\t15\t\t// TORSO_STAND\n"
    "152\t0\t0\t15\t\t// TORSO_STAND2 (no frames)\n"
    "153\t8\t8\t20\t\t// LEGS_WALKCR\n"
    "161\t12\t12\t20\t\t// LEGS_WALK\n"
    "173\t9\t9\t15\t\t// LEGS_RUN\n"
    "182\t10\t10\t18\t\t// LEGS_BACK\n"
    "192\t10\t10\t15\t\t// LEGS_SWIM\n"
    "202\t8\t0\t15\t\t// LEGS_JUMP\n"
    "211\t8\t0\t20\t\t// LEGS_LAND\n"
    "219\t9\t0\t15\t\t// LEGS_JUMPB\n"
    "228\t6\t0\t20\t\t// LEGS_LANDB\n"
    "234\t10\t10\t10\t\t// LEGS_IDLE\n"
    "244\t10\t10\t10\t\t// LEGS_IDLECR\n"
    "254\t7\t7\t18\t\t// LEGS_TURN\n";

// Checks all four fields of one entry and tags each failure with `what`, so a failing case names
// itself.
void expectEntry(const AnimInfo& info, int firstFrame, int numFrames, int loopingFrames, int framesPerSecond,
                 const char* what)
{
    EXPECT_EQ(info.firstFrame, firstFrame) << what;
    EXPECT_EQ(info.numFrames, numFrames) << what;
    EXPECT_EQ(info.loopingFrames, loopingFrames) << what;
    EXPECT_EQ(info.framesPerSecond, framesPerSecond) << what;
}

// Each test writes its own animation.cfg into the scratch folder and loads it into a fresh
// `player`; entries the file never reaches are expected to read 0 in every field.
class AnimConfigTest : public ScratchDirTest {
protected:
    void load(const std::string& text)
    {
        writeFile("d\\animation.cfg", text);
        // The same path string is used to write and to load, and the log line in the first test
        // repeats it exactly.
        loadAnimationConfig(player, "d\\animation.cfg");
    }

    PlayerModel player;
};

TEST_F(AnimConfigTest, StandardFileFillsTheTable)
{
    LogCapture log;
    load(kStandardConfig);
    // Exactly one log line is expected, so a good file must print nothing beyond the loading line.
    EXPECT_EQ(log.lines, std::vector<std::string>{"loading anim file d\\animation.cfg ....\n"});

    // Keyword lines add nothing; the first value line is entry 0, one frame less.
    expectEntry(player.animations[BOTH_DEATH1], 0, 29, 0, 25, "BOTH_DEATH1");
    // The stored frame count is the file's count minus one, so 1 becomes 0.
    expectEntry(player.animations[BOTH_DEAD1], 29, 0, 0, 25, "one frame becomes 0");
    // Torso entries keep their first frame; only the count drops, 40 to 39.
    expectEntry(player.animations[TORSO_GESTURE], 90, 39, 0, 13, "torso not shifted");
    // A count of 0 is not decremented to -1.
    expectEntry(player.animations[TORSO_STAND2], 152, 0, 0, 15, "zero frames stay 0");
    // The legs move back by 153 - 90 = 63 and keep their distances.
    expectEntry(player.animations[LEGS_WALKCR], 90, 7, 8, 20, "LEGS_WALKCR");
    // 161 - 63 = 98; the count 12 drops to 11 but the looping count stays 12.
    expectEntry(player.animations[LEGS_WALK], 98, 11, 12, 20, "LEGS_WALK");
    // 254 - 63 = 191, so the shift reaches the last legs entry too.
    expectEntry(player.animations[LEGS_TURN], 191, 6, 7, 18, "LEGS_TURN");
}

TEST_F(AnimConfigTest, ShortLinesAreOverwrittenByTheNextLine)
{
    // Three values, then four: one entry, and the number moves on once.
    load("1 2 3\n10 20 30 40\n50 60 70 80\n");
    // The three-value line filled entry 0 only partly without moving on, so this line overwrites
    // it: 10, 20 - 1 = 19, 30, 40.
    expectEntry(player.animations[0], 10, 19, 30, 40, "second line overwrites");
    expectEntry(player.animations[1], 50, 59, 70, 80, "next entry");
    expectEntry(player.animations[2], 0, 0, 0, 0, "untouched");
}

TEST_F(AnimConfigTest, KeywordEndsTheUsefulPartOfItsLine)
{
    load("5 6 sex 7 8\n");
    // The keyword stops the line after 5 and 6; the count 6 is still decremented to 5, but entry 0
    // is unfinished, so entry 1 stays untouched.
    expectEntry(player.animations[0], 5, 5, 0, 0, "two values stored, entry not finished");
    expectEntry(player.animations[1], 0, 0, 0, 0, "untouched");

    PlayerModel other;
    writeFile("d\\unisex.cfg", "UniSex 1 2 3 4\n9 9 9 9\n");
    loadAnimationConfig(other, "d\\unisex.cfg");
    // The UniSex line stores nothing, so 9 9 9 9 lands in entry 0 and its count becomes 8.
    expectEntry(other.animations[0], 9, 8, 9, 9, "a token containing sex marks the line");
}

TEST_F(AnimConfigTest, FewerThanFourteenLinesStillShiftTheLegs)
{
    // Seven lines fill entries 0 to 6; LEGS_WALKCR stays 0 while TORSO_GESTURE is 90, giving a
    // shift of 0 - 90 = -90.
    load("0 30 0 25\n29 1 0 25\n30 30 0 25\n59 1 0 25\n60 30 0 25\n89 1 0 25\n90 40 0 13\n");
    // LEGS_WALKCR holds 0, so the shift is 0 - 90 and every legs entry starts at 90.
    for (int number = LEGS_WALKCR; number <= LEGS_TURN; ++number) {
        expectEntry(player.animations[number], 90, 0, 0, 0, "untouched legs entry");
    }
    // The torso entry still gets its count decremented although the legs part of the table was
    // never read.
    expectEntry(player.animations[TORSO_GESTURE], 90, 39, 0, 13, "torso");
}

TEST_F(AnimConfigTest, BoundsOfLinesAndValues)
{
    // A fifth number is ignored, a 0xFF byte ends a line like a newline, an
    // overlong line keeps its first 1023 characters (its tail is not a line
    // of its own), and lines beyond the 25th animation change nothing.
    std::string text = "1 2 3 4 5\n6 7 8 9\xFF" "11 12 13 14\n";
    // 1021 spaces plus "7 " make the 1023 kept characters; "8 9 10" is dropped.
    text += std::string(1021, ' ') + "7 8 9 10\n";
    // This line overwrites the unfinished entry 3; its first value is too large for 32 bits.
    text += "99999999999 1 1 1\n";
    for (int line = 4; line < 30; ++line) {
        text += std::to_string(line * 10) + " 2 3 4\n";
    }
    load(text);
    expectEntry(player.animations[0], 1, 1, 3, 4, "fifth value ignored");
    // The 0xFF byte ends "6 7 8 9" as a line, and "11 12 13 14" starts the next.
    expectEntry(player.animations[1], 6, 6, 8, 9, "line ended by 0xFF");
    expectEntry(player.animations[2], 11, 11, 13, 14, "line after 0xFF");
    expectEntry(player.animations[3], 2147483647, 0, 1, 1, "cut line overwritten; number held at the 32-bit limit");
    expectEntry(player.animations[4], 40, 1, 3, 4, "line 4");
    expectEntry(player.animations[12], 120, 1, 3, 4, "line 12");
    // shift = 130 - 60 = 70.
    expectEntry(player.animations[13], 60, 1, 3, 4, "legs shifted");
    expectEntry(player.animations[24], 170, 1, 3, 4, "last entry from line 24, not from later lines");
}

TEST_F(AnimConfigTest, FifthNumberOfALineIsIgnored)
{
    load("1 2 3 4 5 6\n");
    // Values after the fourth neither spill into entry 1 nor advance the entry number.
    expectEntry(player.animations[0], 1, 1, 3, 4, "first four values");
    expectEntry(player.animations[1], 0, 0, 0, 0, "later values go nowhere");
    expectEntry(player.animations[2], 0, 0, 0, 0, "and do not move on");
}

TEST_F(AnimConfigTest, CutLineDropsItsTail)
{
    load(std::string(1021, ' ') + "7 8 9 10\n");
    // The line is cut behind "7 ": only the first value is stored.
    expectEntry(player.animations[0], 7, 0, 0, 0, "cut line");
}

// With no file, the loading line is still logged, but the table gets neither the legs shift nor
// the count decrement.
TEST_F(AnimConfigTest, MissingFileLeavesTheTable)
{
    player.animations[LEGS_WALKCR] = AnimInfo{153, 8, 8, 20};
    player.animations[BOTH_DEATH1] = AnimInfo{0, 30, 0, 25};
    LogCapture log;
    loadAnimationConfig(player, "d\\missing.cfg");
    EXPECT_EQ(log.lines, std::vector<std::string>{"loading anim file d\\missing.cfg ....\n"});
    expectEntry(player.animations[LEGS_WALKCR], 153, 8, 8, 20, "no shift");
    expectEntry(player.animations[BOTH_DEATH1], 0, 30, 0, 25, "no decrement");
}

// setAnimation: which part each number drives, and whether it restarts it.
struct SetAnimationCase {
    int number;
    bool legs;
    bool torso;
    bool restart;  // nextFrame set to the first frame
};

// TORSO_STAND drives the torso only, legs numbers drive the legs only, BOTH_DEAD2 drives both
// without restarting, and 25 and -1 change nothing.
constexpr SetAnimationCase kSetAnimationCases[] = {
    {TORSO_STAND, false, true, true},
    {LEGS_RUN, true, false, true},
    {LEGS_WALKCR, true, false, true},
    {BOTH_DEAD2, true, true, false},
    {25, false, false, false},
    {-1, false, false, false},
};

class SetAnimationTest : public ::testing::Test {
protected:
    // Each entry gets distinct values (first 100 + 10n, count n % 4, rate 5 + n), and every part
    // gets marker frames 3, 4, 1, 6, 9, so any wrong entry or stray write shows.
    void SetUp() override
    {
        for (int number = 0; number < MAX_ANIMATIONS; ++number) {
            player.animations[number] = AnimInfo{100 + number * 10, number % 4, 0, 5 + number};
        }
        for (Md3Model* part : {&player.lower, &player.upper, &player.head}) {
            part->currentFrame = 3;
            part->nextFrame = 4;
            part->startFrame = 1;
            part->endFrame = 6;
            part->fps = 9;
        }
        player.legsAnimation = -7;
        player.torsoAnimation = -8;
    }

    // Untouched parts keep the markers; a driven part takes the entry's rate and frames. LEGS_RUN
    // (15), for example, gives start 250, end 250 + 3 = 253 and rate 20, with nextFrame 250 only
    // when it restarts. currentFrame always stays 3.
    void expectPart(const Md3Model& part, int number, bool applied, bool restart, const char* what)
    {
        if (!applied) {
            EXPECT_EQ(part.nextFrame, 4) << what;
            EXPECT_EQ(part.startFrame, 1) << what;
            EXPECT_EQ(part.endFrame, 6) << what;
            EXPECT_EQ(part.fps, 9) << what;
            return;
        }
        const AnimInfo& info = player.animations[number];
        EXPECT_EQ(part.fps, info.framesPerSecond) << what;
        EXPECT_EQ(part.startFrame, info.firstFrame) << what;
        EXPECT_EQ(part.endFrame, info.firstFrame + info.numFrames) << what;
        EXPECT_EQ(part.nextFrame, restart ? info.firstFrame : 4) << what;
        EXPECT_EQ(part.currentFrame, 3) << what;
    }

    PlayerModel player;
};

TEST_F(SetAnimationTest, EachBranchDrivesItsParts)
{
    for (const SetAnimationCase& animationCase : kSetAnimationCases) {
        // SetUp runs again for every case, because the previous case overwrote the markers.
        SetUp();
        SCOPED_TRACE(animationCase.number);
        setAnimation(player, animationCase.number);
        expectPart(player.lower, animationCase.number, animationCase.legs, animationCase.restart, "legs");
        expectPart(player.upper, animationCase.number, animationCase.torso, animationCase.restart, "torso");
        // The head is never driven by any number.
        expectPart(player.head, animationCase.number, false, false, "head");
        EXPECT_EQ(player.legsAnimation, animationCase.legs ? animationCase.number : -7);
        EXPECT_EQ(player.torsoAnimation, animationCase.torso ? animationCase.number : -8);
    }
}

TEST_F(SetAnimationTest, ApplyingZeroToFourteenLeavesTorsoOnTwelveAndLegsOnFourteen)
{
    // Numbers 0 to 14 are applied in order, so the last torso number is 12 (TORSO_STAND2) and the
    // last legs number is 14.
    for (int number = 0; number <= LEGS_WALK; ++number) {
        setAnimation(player, number);
    }
    EXPECT_EQ(player.torsoAnimation, TORSO_STAND2);
    EXPECT_EQ(player.legsAnimation, LEGS_WALK);
    const AnimInfo& torso = player.animations[TORSO_STAND2];
    const AnimInfo& legs = player.animations[LEGS_WALK];
    EXPECT_EQ(player.upper.startFrame, torso.firstFrame);
    // nextFrame equal to the first frame shows that both final animations restarted.
    EXPECT_EQ(player.upper.nextFrame, torso.firstFrame);
    EXPECT_EQ(player.upper.endFrame, torso.firstFrame + torso.numFrames);
    EXPECT_EQ(player.upper.fps, torso.framesPerSecond);
    EXPECT_EQ(player.lower.startFrame, legs.firstFrame);
    EXPECT_EQ(player.lower.nextFrame, legs.firstFrame);
    EXPECT_EQ(player.lower.endFrame, legs.firstFrame + legs.numFrames);
    EXPECT_EQ(player.lower.fps, legs.framesPerSecond);
}

}  // namespace
