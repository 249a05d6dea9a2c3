// File names in any case: characters made on a system that ignores case
// name their files in one case and store them in another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "files/search_path.h"
#include "md3/md3_writer.h"
#include "player/player.h"
#include "support/log_capture.h"
#include "support/openarena.h"
#include "support/scratch_dir.h"
#include "textures/tga_writer.h"

namespace fs = std::filesystem;

namespace {

class FileCaseTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        resetSearchPath();
        for (Md3Model* part : {&player->lower, &player->upper, &player->head}) {
            resetModel(*part);
        }
    }
    void TearDown() override
    {
        resetSearchPath();
        ScratchDirTest::TearDown();
    }

    int unableLines(const LogCapture& log) const
    {
        int count = 0;
        for (const std::string& line : log.lines) {
            count += line.rfind("^1unable to load file", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<PlayerModel> player = std::make_unique<PlayerModel>();
};

TEST_F(FileCaseTest, ModelsSkinsAnimationAndTexturesStoredInOtherCaseLoad)
{
    Md3Model legs;
    buildModel(legs, 1, {"tag_torso"}, {"m_body"});
    fs::create_directories("Sonic");
    ASSERT_EQ(writeModelFile(legs, "Sonic\\LOWER.md3"), 1);
    writeFile("Sonic\\Lower_Sonic.SKIN", "m_body,models/players/sonic/body.tga\n");
    writeFile("Sonic\\Animation.CFG", "0 1 0 10\n");
    const uint8_t pixels[4] = {10, 20, 30, 255};
    ASSERT_EQ(writeTgaFile("Sonic\\Body.TGA", 1, 1, pixels, 2, 32), 1);

    LogCapture log;
    loadPlayer(*player, "sonic", "sonic");
    EXPECT_EQ(player->lower.meshes.size(), 1u) << log.joined();
    EXPECT_EQ(player->lower.skinCount, 1) << log.joined();
    EXPECT_TRUE(log.contains("texture for m_body mesh (sonic\\body.tga) loaded")) << log.joined();
    EXPECT_EQ(unableLines(log), 0) << log.joined();
    EXPECT_EQ(player->animations[0].framesPerSecond, 10);
}

// Debian's openarena-data: tony's blue and red skins name "bluesuit.tga"
// and "redsuit.tga", stored as "Bluesuit.tga" and "Redsuit.tga".
TEST_F(FileCaseTest, TonysBlueSkinLoadsFromItsFilesAsStored)
{
    const std::string root = extractOpenArena("tony", "models/players/tony/*");
    ASSERT_FALSE(root.empty()) << "install Debian's openarena-data package and unzip";
    const fs::path tony = fs::path(root) / "pak2-players" / "models" / "players" / "tony";
    ASSERT_TRUE(fs::exists(tony / "Bluesuit.tga")) << tony;

    // Set up as the fixed scene: the folder "sonic", the skin set "sonic".
    fs::create_directories("sonic");
    for (const fs::directory_entry& entry : fs::directory_iterator(tony)) {
        std::string name = entry.path().filename().string();
        const size_t blue = name.find("_blue.skin");
        if (blue != std::string::npos) {
            name = name.substr(0, blue) + "_sonic.skin";
        }
        fs::copy_file(entry.path(), fs::path("sonic") / name);
    }

    LogCapture log;
    loadPlayer(*player, "sonic", "sonic");
    EXPECT_TRUE(log.contains("loading skin bluesuit.tga for mesh u_body")) << log.joined();
    EXPECT_TRUE(log.contains("texture for u_body mesh (sonic\\bluesuit.tga) loaded")) << log.joined();
    EXPECT_EQ(unableLines(log), 0) << log.joined();
    // The meshes the blue skin names wear its textures (tony's belt and vest
    // are named in no blue skin file).
    EXPECT_GT(meshTexture(player->lower, "l_lower"), 0);
    EXPECT_GT(meshTexture(player->upper, "u_body"), 0);
    EXPECT_GT(meshTexture(player->head, "h_head"), 0);
}

}  // namespace
