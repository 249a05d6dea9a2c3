// Scene setup with fixture files made by the writers: what it loads, links
// and logs, and that the program still runs with any one file missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/scene.h"
#include "input/input.h"
#include "md3/md3_writer.h"
#include "platform/scripted_platform.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"
#include "support/scripted_fixture.h"
#include "textures/texture_registry.h"
#include "textures/tga_writer.h"
#include "video/window.h"

namespace {

// 25 animation lines that fit ten-frame torso and legs models. TORSO_STAND2
// is frames 4 to 6, LEGS_WALK 7 to 9 after the legs shift (13 - 2 = 11).
const char* const kAnimationConfig =
    "0 2 0 10\n0 1 0 10\n0 2 0 10\n0 1 0 10\n0 2 0 10\n0 1 0 10\n"
    "2 2 0 10 // TORSO_GESTURE\n"
    "2 2 0 10\n2 2 0 10\n2 1 0 10\n2 1 0 10\n"
    "3 1 0 10 // TORSO_STAND\n"
    "4 3 0 12 // TORSO_STAND2\n"
    "13 2 0 15 // LEGS_WALKCR\n"
    "18 3 0 15 // LEGS_WALK\n"
    "16 2 0 15\n13 1 0 10\n13 1 0 10\n13 1 0 10\n13 1 0 10\n13 1 0 10\n13 1 0 10\n13 1 0 10\n13 1 0 10\n"
    "13 1 0 10\n";

const std::vector<std::string> kSceneFiles = {
    "blank.tga",          "1d.tga",           "sonic\\lower.md3",       "sonic\\upper.md3",
    "sonic\\head.md3",    "sonic\\lower_sonic.skin", "sonic\\upper_sonic.skin", "sonic\\head_sonic.skin",
    "sonic\\animation.cfg", "sonic\\legs.tga", "sonic\\torso.tga",      "sonic\\head.tga",
    "plasma\\plasma.md3", "plasma\\plasma.tga", "plasma\\plasma_glo.tga",
};

// Writes every fixture file into the current directory. An ASSERT that fails here returns only
// from this helper, so the test that called it keeps running with the files that were written
// before the failure.
void writeSceneFiles()
{
    std::filesystem::create_directories("sonic");
    std::filesystem::create_directories("plasma");
    const uint8_t white[4] = {255, 255, 255, 255};
    // Three RGBA texels whose grey rises from 40 through 128 to 230.
    const uint8_t ramp[12] = {40, 40, 40, 255, 128, 128, 128, 255, 230, 230, 230, 255};
    const uint8_t skin[4] = {200, 120, 60, 255};
    ASSERT_EQ(writeTgaFile("blank.tga", 1, 1, white, 2, 24), 1);
    ASSERT_EQ(writeTgaFile("1d.tga", 3, 1, ramp, 2, 32), 1);
    for (const char* texture : {"sonic\\legs.tga", "sonic\\torso.tga", "sonic\\head.tga", "plasma\\plasma.tga",
                                "plasma\\plasma_glo.tga"}) {
        ASSERT_EQ(writeTgaFile(texture, 1, 1, skin, 10, 32), 1);
    }

    Md3Model legs;
    Md3Model torso;
    Md3Model head;
    Md3Model weapon;
    // The legs and torso get ten frames each, to fit the ten-frame ranges in kAnimationConfig. The
    // weapon's four meshes later take texture 20 for the first mesh and 21 for the other three.
    buildModel(legs, 10, {"tag_torso"}, {"l_legs"});
    buildModel(torso, 10, {"tag_head", "tag_weapon"}, {"u_torso"});
    buildModel(head, 1, {"tag_head"}, {"h_head"});
    buildModel(weapon, 2, {"tag_flash"}, {"w_plasma01", "w_plasma02", "w_plasma03", "w_plasma04"});
    ASSERT_EQ(writeModelFile(legs, "sonic\\lower.md3"), 1);
    ASSERT_EQ(writeModelFile(torso, "sonic\\upper.md3"), 1);
    ASSERT_EQ(writeModelFile(head, "sonic\\head.md3"), 1);
    ASSERT_EQ(writeModelFile(weapon, "plasma\\plasma.md3"), 1);
    writeFile("sonic\\lower_sonic.skin", "l_legs,models/players/sonic/legs.tga\n");
    // The upper skin also lists tag_head and tag_weapon with no texture.
    writeFile("sonic\\upper_sonic.skin", "u_torso,models/players/sonic/torso.tga\ntag_head,\ntag_weapon,\n");
    writeFile("sonic\\head_sonic.skin", "h_head,models/players/sonic/head.tga\n");
    writeFile("sonic\\animation.cfg", kAnimationConfig);
}

class SceneTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        // Players, the weapon, the texture registry and the toggles are program-wide state. They
        // are reset both before and after each test so that no test sees another's leftovers.
        resetProgramState();
        setPlatform(&scripted);
        writeSceneFiles();
    }

    void TearDown() override
    {
        setPlatform(nullptr);
        resetProgramState();
        ScratchDirTest::TearDown();
    }

    // Looks up the tag by name among the first tagLinks.size() tags, which run parallel to
    // tagLinks. It returns 1 when that tag links to child, 0 when it links to something else, and
    // -1 when no such tag is found.
    int linkedAt(const Md3Model& parent, const char* tagName, const Md3Model* child) const
    {
        for (size_t i = 0; i < parent.tagLinks.size(); ++i) {
            if (std::string(parent.tags[i].name) == tagName) {
                return parent.tagLinks[i] == child ? 1 : 0;
            }
        }
        return -1;
    }

    ScriptedPlatform scripted;
};

TEST_F(SceneTest, LoadsTheCharacterWithTheWeaponAndLogsInOrder)
{
    LogCapture log;
    EXPECT_EQ(initGame(), 1);

    // containsInOrder needs these lines as a subsequence, so other log lines may fall between
    // them.
    EXPECT_TRUE(log.containsInOrder({
        "---quolen---",
        "texture blank.tga loaded",
        "loadtex() true",
        "texture 1d.tga loaded",
        "loadtex() true",
        "loading skin file sonic\\lower_sonic.skin ....\n",
        "loading skin file sonic\\upper_sonic.skin ....\n",
        "loading skin file sonic\\head_sonic.skin ....\n",
        "loading anim file sonic\\animation.cfg ....\n",
        "md3 model loaded",
        "mesh 0: w_plasma01",
        "mesh 3: w_plasma04",
        "texture plasma\\plasma.tga loaded",
        "loadtex() true",
        "texture plasma\\plasma_glo.tga loaded",
        "loadtex() true",
        "mesh w_plasma01 set to texture 20",
        "mesh w_plasma02 set to texture 21",
        "mesh w_plasma03 set to texture 21",
        "mesh w_plasma04 set to texture 21",
    })) << log.joined();

    // The defaults of the video and the toggles.
    EXPECT_EQ(videoSettings.width, 640);
    EXPECT_EQ(videoSettings.height, 480);
    EXPECT_EQ(videoSettings.colorBits, 16);
    EXPECT_EQ(videoSettings.fullscreen, 0);
    EXPECT_EQ(renderToggles.wireframe, 0);
    EXPECT_EQ(renderToggles.lighting, 0);
    EXPECT_EQ(renderToggles.texturing, 1);
    EXPECT_EQ(renderToggles.celShading, 1);
    EXPECT_EQ(renderToggles.shadingRamp, 1);

    // The null texture sits in slot 0, the ramp in slot 49.
    ASSERT_NE(textureSlot(0), nullptr);
    EXPECT_STREQ(textureSlot(0)->name, "null");
    EXPECT_STREQ(textureSlot(0)->path, "blank.tga");
    int rampSlot = 0;
    EXPECT_EQ(findTexture("1d", &rampSlot), 1);
    EXPECT_EQ(rampSlot, 49);

    // The weapon wears its two textures and hangs at the torso's hand.
    ASSERT_EQ(weaponModel.meshes.size(), 4u);
    EXPECT_EQ(weaponModel.meshes[0].textureIndex, 20);
    EXPECT_EQ(weaponModel.meshes[1].textureIndex, 21);
    EXPECT_EQ(weaponModel.meshes[3].textureIndex, 21);
    EXPECT_EQ(linkedAt(players[1].upper, "tag_weapon", &weaponModel), 1);
    EXPECT_EQ(linkedAt(players[1].lower, "tag_torso", &players[1].upper), 1);
    EXPECT_EQ(linkedAt(players[1].upper, "tag_head", &players[1].head), 1);
    // The weapon stays at its reset animation state: frame 0, loop 0..0.
    EXPECT_EQ(weaponModel.endFrame, 0);
    EXPECT_EQ(weaponModel.fps, 10);

    // The scene's selections replace the player load's: TORSO_STAND2 and LEGS_WALK.
    EXPECT_EQ(players[1].torsoAnimation, TORSO_STAND2);
    EXPECT_EQ(players[1].legsAnimation, LEGS_WALK);
    EXPECT_EQ(players[1].upper.startFrame, 4);
    EXPECT_EQ(players[1].upper.endFrame, 6);
    EXPECT_EQ(players[1].upper.fps, 12);
    EXPECT_EQ(players[1].lower.startFrame, 7);
    EXPECT_EQ(players[1].lower.endFrame, 9);
    EXPECT_EQ(players[1].lower.nextFrame, 7);

    // players[0] takes the same selections from its empty table and stays empty.
    EXPECT_TRUE(players[0].lower.meshes.empty());
    EXPECT_TRUE(players[0].upper.tags.empty());
    EXPECT_EQ(players[0].legsAnimation, LEGS_WALK);
    EXPECT_EQ(players[0].lower.endFrame, 0);
    EXPECT_EQ(players[0].lower.fps, 0);
}

TEST_F(SceneTest, VideoStartUploadsEveryRegisteredTextureInSlotOrder)
{
    {
        LogCapture quiet;
        ASSERT_EQ(initGame(), 1);
    }
    LogCapture log;
    ASSERT_EQ(restartVideo(), 1);
    // The expected lines start with the restart's own messages, followed by one loaded line and
    // one loadtex line per registered slot, in slot order.
    std::vector<std::string> expected = {"^1Could Not Unregister Class", "--old window killed--",
                                         "--created new gl window--", "--video restarted at 640x480--"};
    for (int slot = 0; slot < kTextureSlots; ++slot) {
        if (const TextureEntry* entry = textureSlot(slot)) {
            expected.push_back("texture " + std::string(entry->path) + " loaded");
            expected.push_back("loadtex() true");
        }
    }
    // Seven slots are filled: the null texture, the ramp, the three skin textures and the two
    // weapon textures.
    EXPECT_EQ(expected.size(), 4u + 2u * 7u) << "null, ramp, three skins and two weapon textures";
    EXPECT_TRUE(log.containsInOrder(expected)) << log.joined();
    EXPECT_EQ(log.count("loadtex() true"), 7);
    // Closes the window that the restart opened.
    killGLWindow();
}

// The texture slot of a part's first mesh, or -1 when it has none.
int firstMeshTexture(const Md3Model& model)
{
    return model.meshes.empty() ? -1 : model.meshes[0].textureIndex;
}

TEST_F(SceneTest, AnyOneMissingFileStillGivesARunningProgram)
{
    struct MissingCase {
        const char* file;
        std::vector<std::string> lines;   // what shows the loss, in order
        std::vector<std::string> absent;  // lines of the whole scene that the loss takes away
        void (*changes)();                // what else the loss changes in the scene
    };
    // Each case takes away one file. Cases with no lines of their own show the loss only through
    // what is absent and through changes.
    const MissingCase cases[] = {
        {"blank.tga", {"[tga] texture blank.tga not loaded", "^1unable to load file blank.tga"},
         {"texture blank.tga loaded"}, [] {}},
        {"1d.tga", {"[tga] texture 1d.tga not loaded", "^1unable to load file 1d.tga"}, {"texture 1d.tga loaded"},
         [] {}},
        {"sonic\\lower.md3", {}, {},
         [] {
             EXPECT_TRUE(players[1].lower.meshes.empty()) << "no legs to draw";
             EXPECT_TRUE(players[1].lower.frames.empty());
             EXPECT_FALSE(players[1].upper.meshes.empty()) << "the torso still loads";
         }},
        {"sonic\\upper_sonic.skin", {}, {"texture sonic\\torso.tga loaded"},
         [] {
             // Slot 0 is the null texture, so a torso with no skin file stays at index 0.
             EXPECT_EQ(firstMeshTexture(players[1].upper), 0) << "the torso keeps no texture";
             EXPECT_NE(firstMeshTexture(players[1].lower), 0) << "the legs keep theirs";
         }},
        {"sonic\\animation.cfg", {}, {},
         [] {
             // No table: every selection gives the empty range.
             EXPECT_EQ(players[1].upper.startFrame, 0);
             EXPECT_EQ(players[1].upper.endFrame, 0);
             EXPECT_EQ(players[1].upper.fps, 0);
             EXPECT_EQ(players[1].lower.startFrame, 0);
             EXPECT_EQ(players[1].lower.endFrame, 0);
             EXPECT_EQ(players[1].lower.fps, 0);
         }},
        {"sonic\\torso.tga",
         {"[tga] texture sonic\\torso.tga not loaded", "^1unable to load file sonic\\torso.tga",
          "failed: texture for u_torso mesh (sonic\\torso.tga) loaded"},
         {"texture sonic\\torso.tga loaded"}, [] {}},
        {"plasma\\plasma.md3", {}, {"mesh 0: w_plasma01", "mesh w_plasma01 set to texture 20"},
         [] { EXPECT_TRUE(weaponModel.meshes.empty()) << "no weapon to draw"; }},
        {"plasma\\plasma_glo.tga",
         {"[tga] texture plasma\\plasma_glo.tga not loaded", "^1unable to load file plasma\\plasma_glo.tga"},
         {"texture plasma\\plasma_glo.tga loaded"}, [] {}},
    };
    // Every case starts from nothing: reset state, a fresh platform and rewritten files, and only
    // then is the one file removed.
    for (const MissingCase& missing : cases) {
        SCOPED_TRACE(missing.file);
        resetProgramState();
        ScriptedPlatform fresh;
        setPlatform(&fresh);
        writeSceneFiles();
        // The file is removed through hostPath, under the same backslash name used when writing
        // it.
        std::filesystem::remove(hostPath(missing.file));

        // Escape goes down on the fourth pass.
        fresh.beforePeek = [](ScriptedPlatform& services, int peek) {
            // The key stays down from that peek on, so the loop stops after three swaps, as
            // checked below.
            services.setKey(VK_ESCAPE, peek >= 3);
        };
        LogCapture log;
        // The whole program runs with no arguments and still returns 0 with a file missing.
        EXPECT_EQ(quolenMain(0, nullptr, nullptr), 0);
        EXPECT_TRUE(log.containsInOrder(missing.lines)) << log.joined();
        for (const std::string& line : missing.absent) {
            EXPECT_FALSE(log.contains(line)) << line << "\n" << log.joined();
        }
        missing.changes();
        // However the load went, each run logs the start, a model load, the video restart and the
        // video kill.
        EXPECT_TRUE(log.containsInOrder({"---quolen---", "md3 model loaded", "video restarted", "killed video"}))
            << log.joined();
        EXPECT_EQ(fresh.swapCount, 3);
    }
    // fresh is destroyed at the end of each iteration, so the fixture's platform is put back
    // before TearDown uses it.
    setPlatform(&scripted);
}

TEST_F(SceneTest, MissingWeaponLeavesNothingToDrawOrTexture)
{
    std::filesystem::remove(hostPath("plasma\\plasma.md3"));
    LogCapture log;
    // initGame still succeeds without the weapon file.
    ASSERT_EQ(initGame(), 1);
    EXPECT_TRUE(weaponModel.meshes.empty());
    EXPECT_FALSE(log.contains("mesh w_plasma01 set to texture 20"));
    // The link still hangs the (empty) weapon at the hand.
    EXPECT_EQ(linkedAt(players[1].upper, "tag_weapon", &weaponModel), 1);
}

}  // namespace
