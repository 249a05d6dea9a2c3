// Player assembly: the seven files of a character, the start animations and
// the links between the parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "md3/md3_writer.h"
#include "player/player.h"
#include "support/scratch_dir.h"
#include "support/log_capture.h"
#include "textures/tga_writer.h"

namespace {

// Frame ranges that fit the fixture models' ten frames: TORSO_STAND is 5 to
// 7 at 15 fps; LEGS_RUN is 16 in the file, 6 to 9 at 20 fps after the legs
// move back by 12 - 2.
const char* const kFixtureConfig =
    "sex m\n"
    "0 2 0 10\n1 1 0 10\n0 2 0 10\n1 1 0 10\n0 2 0 10\n1 1 0 10\n"
    "2 3 0 12 // TORSO_GESTURE\n"
    "3 2 0 12\n3 2 0 12\n3 2 0 12\n3 2 0 12\n"
    "5 3 0 15 // TORSO_STAND\n"
    "8 1 0 15\n"
    "12 2 2 20 // LEGS_WALKCR\n"
    "14 2 2 20\n"
    "16 4 4 20 // LEGS_RUN\n"
    "12 1 0 10\n12 1 0 10\n12 1 0 10\n12 1 0 10\n12 1 0 10\n12 1 0 10\n12 1 0 10\n12 1 0 10\n12 1 0 10\n";

// Fixture for loadPlayer: SetUp resets the three parts, and writeCharacter writes a complete
// character that the tests load as folder "d" with skin set "s".
class PlayerTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        // All three parts go through resetModel before loadPlayer fills them, so each test starts
        // every part from the state resetModel gives.
        for (Md3Model* part : {&player.lower, &player.upper, &player.head}) {
            resetModel(*part);
        }
    }

    // Writes the character "d" with the skin set "s".
    void writeCharacter(const std::vector<std::string>& legsTags)
    {
        // The directory must exist before the writers below put files into it.
        std::filesystem::create_directories("d");
        Md3Model legs;
        Md3Model torso;
        Md3Model head;
        // Legs and torso get ten frames, and kFixtureConfig's frame ranges are sized to fit them.
        // The head gets one frame, so its start and end frame stay at 0. The caller chooses the
        // legs' tags, so a test can leave tag_torso out.
        buildModel(legs, 10, legsTags, {"l_legs"});
        // The order of the torso's tags matters because tagLinks follows it: slot 0 (tag_weapon)
        // stays null and slot 1 (tag_head) links the head.
        buildModel(torso, 10, {"tag_weapon", "tag_head"}, {"u_torso"});
        buildModel(head, 1, {}, {"h_head"});
        // Files are named in the same backslash form that loadPlayer builds; for example,
        // player.lower.path comes out as "d\\lower.md3".
        ASSERT_EQ(writeModelFile(legs, "d\\lower.md3"), 1);
        ASSERT_EQ(writeModelFile(torso, "d\\upper.md3"), 1);
        ASSERT_EQ(writeModelFile(head, "d\\head.md3"), 1);
        // A one-pixel, 32-bit TGA of type 2 is enough for each skin's texture to load.
        const uint8_t pixels[4] = {200, 100, 50, 255};
        for (const char* texture : {"d\\legs.tga", "d\\torso.tga", "d\\head.tga"}) {
            ASSERT_EQ(writeTgaFile(texture, 1, 1, pixels, 2, 32), 1);
        }
        // The lower skin names its texture by a full models/players path and the upper skin by a
        // bare file name; both resolve in the model directory, as the log line for d\\legs.tga
        // shows. The upper skin's tag_head word gives no texture, so the three skins count three
        // in all.
        writeFile("d\\lower_s.skin", "l_legs,models/players/d/legs.tga\n");
        writeFile("d\\upper_s.skin", "u_torso,torso.tga\ntag_head\n");
        writeFile("d\\head_s.skin", "h_head,head.tga\n");
        writeFile("d\\animation.cfg", kFixtureConfig);
    }

    // Counts the log lines that begin with "^1", the prefix the loader's error lines carry; rfind
    // at position 0 is a prefix test.
    static int errorLines(const LogCapture& log)
    {
        int count = 0;
        for (const std::string& line : log.lines) {
            count += line.rfind("^1", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    PlayerModel player;
};

TEST_F(PlayerTest, ReadsTheSevenFilesInOrder)
{
    writeCharacter({"tag_torso"});
    LogCapture log;
    EXPECT_EQ(loadPlayer(player, "d", "s"), 1);

    // Each part's path is the character folder joined by a backslash to that part's fixed file
    // name.
    EXPECT_EQ(player.lower.path, "d\\lower.md3");
    EXPECT_EQ(player.upper.path, "d\\upper.md3");
    EXPECT_EQ(player.head.path, "d\\head.md3");
    // Each skin finds its model's mesh, so the models were read first.
    EXPECT_TRUE(log.containsInOrder({
        "loading skin file d\\lower_s.skin ....\n",
        "texture for l_legs mesh (d\\legs.tga) loaded",
        "mesh l_legs set to texture 9",
        "loading skin file d\\upper_s.skin ....\n",
        "mesh u_torso set to texture 18",
        "loading skin file d\\head_s.skin ....\n",
        "mesh h_head set to texture 5",
        "loading anim file d\\animation.cfg ....\n",
    })) << log.joined();
    EXPECT_EQ(errorLines(log), 0) << log.joined();
    // Each skin registers exactly one texture, so each part counts one skin.
    EXPECT_EQ(player.lower.skinCount + player.upper.skinCount + player.head.skinCount, 3);
}

TEST_F(PlayerTest, StartsTorsoStandAndLegsRunLinkedAtTheTags)
{
    writeCharacter({"tag_torso"});
    loadPlayer(player, "d", "s");

    // Loading starts LEGS_RUN and TORSO_STAND. TORSO_STAND is "5 3 0 15", so the torso runs 5 to 5
    // + 3 - 1 = 7 at 15 fps. LEGS_RUN is "16 4 4 20", moved back to 16 - 10 = 6, so the legs run 6
    // to 9 at 20 fps.
    EXPECT_EQ(player.legsAnimation, LEGS_RUN);
    EXPECT_EQ(player.torsoAnimation, TORSO_STAND);
    EXPECT_EQ(player.upper.startFrame, 5);
    EXPECT_EQ(player.upper.endFrame, 7);
    EXPECT_EQ(player.upper.nextFrame, 5);
    EXPECT_EQ(player.upper.fps, 15);
    EXPECT_EQ(player.lower.startFrame, 6);
    EXPECT_EQ(player.lower.endFrame, 9);
    EXPECT_EQ(player.lower.nextFrame, 6);
    EXPECT_EQ(player.lower.fps, 20);
    EXPECT_EQ(player.head.startFrame, 0);
    EXPECT_EQ(player.head.endFrame, 0);
    EXPECT_EQ(player.head.fps, 10);

    // Links are indexed like the model's tags: the legs' single tag_torso slot holds the torso,
    // and the torso's tag_weapon slot stays null.
    ASSERT_EQ(player.lower.tagLinks.size(), 1u);
    EXPECT_EQ(player.lower.tagLinks[0], &player.upper);
    ASSERT_EQ(player.upper.tagLinks.size(), 2u);
    EXPECT_EQ(player.upper.tagLinks[0], nullptr);
    EXPECT_EQ(player.upper.tagLinks[1], &player.head);

    // One time for all three parts; each steps once into its own loop.
    animatePlayer(player, 1.0f);
    // At time 1.0 each part steps from its start frame to the next one: legs 6 to 7, torso 5 to 6,
    // while the one-frame head stays at 0 to 0.
    EXPECT_EQ(player.lower.currentFrame, 6);
    EXPECT_EQ(player.lower.nextFrame, 7);
    EXPECT_EQ(player.upper.currentFrame, 5);
    EXPECT_EQ(player.upper.nextFrame, 6);
    EXPECT_EQ(player.head.currentFrame, 0);
    EXPECT_EQ(player.head.nextFrame, 0);
    for (const Md3Model* part : {&player.lower, &player.upper, &player.head}) {
        EXPECT_EQ(part->currentTime, 1.0f);
        EXPECT_EQ(part->lastTime, 1.0f);
    }
}

TEST_F(PlayerTest, LegsWithoutTagTorsoLeaveTheTorsoUnattached)
{
    // Without tag_torso the legs' only link slot is null, yet the torso still links the head
    // through its own tag_head.
    writeCharacter({"tag_other"});
    loadPlayer(player, "d", "s");
    ASSERT_EQ(player.lower.tagLinks.size(), 1u);
    EXPECT_EQ(player.lower.tagLinks[0], nullptr);
    ASSERT_EQ(player.upper.tagLinks.size(), 2u);
    EXPECT_EQ(player.upper.tagLinks[1], &player.head);
}

TEST_F(PlayerTest, MissingCharacterStillRunsEveryStep)
{
    LogCapture log;
    // loadPlayer returns 1 even when no file exists, and it still walks the three skin files and
    // the animation file in order.
    EXPECT_EQ(loadPlayer(player, "nothere", "s"), 1);
    EXPECT_TRUE(log.containsInOrder({
        "loading skin file nothere\\lower_s.skin ....\n",
        "loading skin file nothere\\upper_s.skin ....\n",
        "loading skin file nothere\\head_s.skin ....\n",
        "loading anim file nothere\\animation.cfg ....\n",
    })) << log.joined();
    // The start animations are set anyway, but because no config was read, the legs' and torso's
    // frame ranges and fps stay 0.
    EXPECT_EQ(player.legsAnimation, LEGS_RUN);
    EXPECT_EQ(player.torsoAnimation, TORSO_STAND);
    for (const Md3Model* part : {&player.lower, &player.upper}) {
        EXPECT_EQ(part->startFrame, 0);
        EXPECT_EQ(part->endFrame, 0);
        EXPECT_EQ(part->fps, 0);
    }
}

TEST_F(PlayerTest, PathsThatDoNotFitAreRefused)
{
    writeCharacter({"tag_torso"});
    // A 1020-character directory plus a separator and a file name no longer fits, so each of the
    // seven paths (three models, three skins, the config) gives one error line and nothing else is
    // logged.
    const std::string longDir(1020, 'd');
    {
        LogCapture log;
        EXPECT_EQ(loadPlayer(player, longDir.c_str(), "s"), 1);
        EXPECT_EQ(errorLines(log), 7) << log.joined();
        EXPECT_EQ(log.lines.size(), 7u) << "nothing read from a cut path\n" << log.joined();
    }
    {
        PlayerModel other;
        // A long skin name breaks only the three skin paths: the models and the animation file
        // still load, the parts still link, and no skin counts.
        const std::string longSkin(1020, 's');
        LogCapture log;
        loadPlayer(other, "d", longSkin.c_str());
        EXPECT_EQ(errorLines(log), 3) << log.joined();
        EXPECT_EQ(other.lower.path, "d\\lower.md3");
        EXPECT_TRUE(log.contains("loading anim file d\\animation.cfg ....\n"));
        EXPECT_EQ(other.upper.tagLinks[1], &other.head);
        EXPECT_EQ(other.lower.skinCount + other.upper.skinCount + other.head.skinCount, 0);
    }
}

}  // namespace
