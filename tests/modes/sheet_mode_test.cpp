// The contact sheet as a user runs it, with no display: a character that
// loads is drawn in its cell, one that does not is marked as failed, and the
// sheet has the size the cells and columns give.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "md3/md3_writer.h"
#include "support/scratch_dir.h"
#include "support/viewer_process.h"
#include "textures/tga_writer.h"

namespace {

class SheetModeTest : public ScratchDirTest {};

TEST_F(SheetModeTest, DrawnCellAndFailedCellInOneSheet)
{
    Md3Model legs;
    Md3Model torso;
    Md3Model head;
    buildModel(legs, 2, {"tag_torso"}, {"l_legs"});
    buildModel(torso, 2, {"tag_weapon", "tag_head"}, {"u_torso"});
    buildModel(head, 1, {}, {"h_head"});
    std::filesystem::create_directories("game/models/players/good");
    std::filesystem::create_directories("game/models/players/broken");
    ASSERT_EQ(writeModelFile(legs, "game/models/players/good/lower.md3"), 1);
    ASSERT_EQ(writeModelFile(torso, "game/models/players/good/upper.md3"), 1);
    ASSERT_EQ(writeModelFile(head, "game/models/players/good/head.md3"), 1);
    writeFile("game/models/players/good/lower_default.skin", "l_legs,x.tga\n");
    writeFile("game/models/players/broken/lower.md3", "not a model");
    writeFile("game/models/players/broken/lower_default.skin", "l_legs,x.tga\n");

    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + viewerBinary() +
                                " --sheet sheet.png --base game --cell 64x48 --columns 2 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load("sheet.png", &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 48 + 14);
    // Cells in name order: "broken" first, marked failed in dark red; then
    // "good", drawn over the clear colour.
    const unsigned char* failedCorner = pixels + (2 * width + 2) * 3;
    EXPECT_EQ(failedCorner[0], 96);
    EXPECT_EQ(failedCorner[1], 16);
    const unsigned char* drawnCorner = pixels + (2 * width + 64 + 2) * 3;
    EXPECT_EQ(drawnCorner[0], 26);
    EXPECT_EQ(drawnCorner[1], 102);
    EXPECT_EQ(drawnCorner[2], 153);
    stbi_image_free(pixels);
}

}  // namespace
