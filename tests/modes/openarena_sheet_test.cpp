// Every player and skin of Debian's openarena-data as the viewer draws it,
// checked in the pixels of contact sheets made by the real program with no
// display: each figure lies whole inside its picture and fills it, its
// silhouette is ringed by the black outline of the cel-shaded look (and not
// in the plain look), and the weapon shows in its hand.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/scene.h"
#include "files/content_list.h"
#include "files/search_path.h"
#include "support/openarena.h"
#include "support/scratch_dir.h"
#include "support/viewer_process.h"

namespace {

constexpr int kCellWidth = 160;
constexpr int kCellHeight = 120;  // the window's shape
constexpr int kLabelHeight = 14;
constexpr int kColumns = 9;
constexpr unsigned char kClear[3] = {26, 102, 153};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Runs the program to make a sheet; false when it fails or writes nothing.
bool makeSheet(const std::string& arguments, Picture& picture)
{
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + viewerBinary() + " --base " +
                                kOpenArenaPackage + " --sheet sheet.png --cell " + std::to_string(kCellWidth) + "x" +
                                std::to_string(kCellHeight) + " --columns " + std::to_string(kColumns) + " " +
                                arguments + " >/dev/null 2>&1";
    std::filesystem::remove("sheet.png");
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    int channels = 0;
    unsigned char* pixels = stbi_load("sheet.png", &picture.width, &picture.height, &channels, 3);
    if (pixels == nullptr) {
        return false;
    }
    picture.rgb.assign(pixels, pixels + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(pixels);
    return true;
}

// What one cell's picture shows.
struct CellLook {
    int figure = 0;           // pixels that are not the clear colour
    bool touchesEdge = false; // a figure pixel on the picture's border
    double fill = 0.0;        // the figure's box, the larger share of width or height
    int silhouette = 0;       // figure pixels beside a clear one
    int blackSilhouette = 0;  // of those, the near-black ones
};

CellLook lookAtCell(const Picture& sheet, int index)
{
    const int left = (index % kColumns) * kCellWidth;
    const int top = (index / kColumns) * (kCellHeight + kLabelHeight);
    const auto at = [&](int x, int y) { return &sheet.rgb[(static_cast<size_t>(top + y) * sheet.width + left + x) * 3]; };
    const auto clear = [&](int x, int y) {
        const unsigned char* p = at(x, y);
        return p[0] == kClear[0] && p[1] == kClear[1] && p[2] == kClear[2];
    };
    CellLook look;
    int minX = kCellWidth, maxX = -1, minY = kCellHeight, maxY = -1;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (clear(x, y)) {
                continue;
            }
            ++look.figure;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            if (x == 0 || y == 0 || x == kCellWidth - 1 || y == kCellHeight - 1) {
                look.touchesEdge = true;
                continue;
            }
            if (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)) {
                ++look.silhouette;
                const unsigned char* p = at(x, y);
                look.blackSilhouette += std::max({p[0], p[1], p[2]}) < 48 ? 1 : 0;
            }
        }
    }
    if (maxX >= 0) {
        look.fill = std::max(static_cast<double>(maxX - minX + 1) / kCellWidth,
                             static_cast<double>(maxY - minY + 1) / kCellHeight);
    }
    return look;
}

double blackShare(const CellLook& look)
{
    return look.silhouette > 0 ? static_cast<double>(look.blackSilhouette) / look.silhouette : 0.0;
}

// The sheet's cells in order: every player of the data with every skin, or
// with the one skin given.
std::vector<std::string> cellNames(const char* onlySkin)
{
    resetSearchPath();
    Options options;
    options.bases = {kOpenArenaPackage};
    std::string error;
    EXPECT_TRUE(mountSearchPath(options, error)) << error;
    std::vector<std::string> names;
    for (const PlayerListing& player : listPlayers()) {
        if (onlySkin != nullptr) {
            names.push_back(player.name + " " + onlySkin);
            continue;
        }
        for (const std::string& skin : player.skins) {
            names.push_back(player.name + " " + skin);
        }
    }
    resetSearchPath();
    return names;
}

class OpenArenaSheet : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        ASSERT_TRUE(std::filesystem::is_directory(kOpenArenaPackage)) << "install Debian's openarena-data package";
    }
};

TEST_F(OpenArenaSheet, EveryPlayerAndSkinIsDrawnWholeFramedAndOutlined)
{
    const std::vector<std::string> names = cellNames(nullptr);
    ASSERT_GE(names.size(), 80u);
    Picture sheet;
    ASSERT_TRUE(makeSheet("--all-skins", sheet));
    const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
    ASSERT_EQ(sheet.width, kColumns * kCellWidth);
    ASSERT_EQ(sheet.height, rows * (kCellHeight + kLabelHeight));

    double smallestFill = 1.0;
    double leastBlack = 1.0;
    for (size_t index = 0; index < names.size(); ++index) {
        SCOPED_TRACE(names[index]);
        const CellLook look = lookAtCell(sheet, static_cast<int>(index));
        EXPECT_GT(look.figure, kCellWidth * kCellHeight / 50) << "too little of the figure is drawn";
        EXPECT_FALSE(look.touchesEdge) << "the figure runs off the picture";
        EXPECT_GE(look.fill, 0.5) << "the figure is framed too small";
        EXPECT_GE(blackShare(look), 0.5) << look.blackSilhouette << " of " << look.silhouette
                                         << " silhouette pixels are outline black";
        smallestFill = std::min(smallestFill, look.fill);
        leastBlack = std::min(leastBlack, blackShare(look));
    }
    std::cout << names.size() << " cells; smallest framing " << smallestFill << ", least outlined silhouette "
              << leastBlack << "\n";
}

TEST_F(OpenArenaSheet, PlainLookHasNoOutlineAndTheWeaponShowsInTheHand)
{
    const std::vector<std::string> names = cellNames("default");
    ASSERT_GE(names.size(), 17u);
    // One fixed view for all three sheets, so that only the look or the
    // weapon differs between them.
    const std::string view = "--skin default --distance 60 --pitch 9";
    Picture celShaded;
    Picture plain;
    Picture unarmed;
    ASSERT_TRUE(makeSheet(view, celShaded));
    ASSERT_TRUE(makeSheet(view + " --plain", plain));
    ASSERT_TRUE(makeSheet(view + " --weapon none", unarmed));

    for (size_t index = 0; index < names.size(); ++index) {
        SCOPED_TRACE(names[index]);
        const int cell = static_cast<int>(index);
        const CellLook outlined = lookAtCell(celShaded, cell);
        const CellLook flat = lookAtCell(plain, cell);
        EXPECT_GE(blackShare(outlined) - blackShare(flat), 0.3)
            << "outlined " << blackShare(outlined) << ", plain " << blackShare(flat);

        const int left = (cell % kColumns) * kCellWidth;
        const int top = (cell / kColumns) * (kCellHeight + kLabelHeight);
        int changed = 0;
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                const size_t at = (static_cast<size_t>(top + y) * celShaded.width + left + x) * 3;
                changed += std::equal(&celShaded.rgb[at], &celShaded.rgb[at] + 3, &unarmed.rgb[at]) ? 0 : 1;
            }
        }
        EXPECT_GE(changed, 40) << "the weapon changes " << changed << " pixels";
    }
}

}  // namespace
