// Every TGA image of Debian's openarena-data decodes, and its JPEG images are
// refused by type. The archives are zip files; the images are extracted once
// into the build directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "textures/tga.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPackage = "/usr/share/games/openarena/baseoa";

// Extracts every file matching the pattern (case-insensitive) of every
// archive into its own folder per archive, once; later runs reuse them.
std::string extract(const std::string& folder, const std::string& pattern)
{
    const std::string root = std::string(QUOLEN_BINARY_DIR) + "/openarena/" + folder;
    const std::string marker = root + "/.complete";
    if (fs::exists(marker)) {
        return root;
    }
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string command = "cd '" + root +
                                "' && for pak in /usr/share/games/openarena/baseoa/*.pk3; do "
                                "unzip -qq -o -C \"$pak\" '" + pattern +
                                "' -d \"$(basename \"$pak\" .pk3)\" >/dev/null 2>&1; "
                                "done; touch .complete";
    if (std::system(command.c_str()) != 0) {
        return std::string();
    }
    return root;
}

std::vector<fs::path> filesWithExtension(const std::string& root, const std::string& extension)
{
    std::vector<fs::path> found;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        std::string ext = item.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (item.is_regular_file() && ext == extension) {
            found.push_back(item.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(OpenArenaTextures, EveryTgaDecodes)
{
    ASSERT_TRUE(fs::exists(std::string(kPackage) + "/pak0.pk3"))
        << "the real-file tests need Debian's openarena-data package (" << kPackage << ")";
    const std::string root = extract("tga", "*.tga");
    ASSERT_FALSE(root.empty()) << "unzip failed";
    const std::vector<fs::path> images = filesWithExtension(root, ".tga");
    ASSERT_GT(images.size(), 1000u) << "fewer images than the package holds";

    int refused = 0;
    for (const fs::path& file : images) {
        LogCapture log;
        TgaImage* image = newTgaImage(file.c_str());
        if (image == nullptr) {
            ADD_FAILURE() << file << " not decoded: " << log.joined();
            if (++refused > 10) {
                break;
            }
            continue;
        }
        EXPECT_GT(image->width, 0u) << file;
        EXPECT_GT(image->height, 0u) << file;
        EXPECT_TRUE(log.lines.empty()) << file << ": " << log.joined();
        freeTgaImage(image);
    }
}

TEST(OpenArenaTextures, JpegImagesAreRefusedByType)
{
    ASSERT_TRUE(fs::exists(std::string(kPackage) + "/pak0.pk3"))
        << "the real-file tests need Debian's openarena-data package (" << kPackage << ")";
    const std::string root = extract("jpg", "*.jpg");
    ASSERT_FALSE(root.empty()) << "unzip failed";
    const std::vector<fs::path> images = filesWithExtension(root, ".jpg");
    ASSERT_GT(images.size(), 1000u) << "fewer images than the package holds";

    for (const fs::path& file : images) {
        LogCapture log;
        EXPECT_EQ(loadTgaImage(file.c_str()), nullptr) << file;
        ASSERT_EQ(log.lines, (std::vector<std::string>{"LoadTGA: Only type 2 and 10 targa RGB images supported",
                                                       "[tga] texture " + file.string() + " not loaded"}))
            << file;
    }
}

}  // namespace
