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
#include "support/openarena.h"
#include "textures/tga.h"

namespace {

namespace fs = std::filesystem;

// Each .tga file is decoded with its own log capture, so a file counts as decoded only when
// newTgaImage returns an image with both sides above zero and logs nothing at all.
TEST(OpenArenaTextures, EveryTgaDecodes)
{
    // The extraction reads the package's pk3 zip files, so without the installed package the test
    // stops here with a message that names what is needed.
    ASSERT_TRUE(fs::exists(std::string(kOpenArenaPackage) + "/pak0.pk3"))
        << "the real-file tests need Debian's openarena-data package (" << kOpenArenaPackage << ")";
    const std::string root = extractOpenArena("tga", "*.tga");
    ASSERT_FALSE(root.empty()) << "unzip failed";
    const std::vector<fs::path> images = filesWithExtension(root, ".tga");
    // A lower count means the extraction matched too little, and a loop over a handful of files
    // would pass without testing much.
    ASSERT_GT(images.size(), 1000u) << "fewer images than the package holds";

    int refused = 0;
    for (const fs::path& file : images) {
        LogCapture log;
        TgaImage* image = newTgaImage(file.c_str());
        if (image == nullptr) {
            ADD_FAILURE() << file << " not decoded: " << log.joined();
            // Stops after the eleventh failure, so a broken decoder yields a short list of files
            // rather than one failure for each of a thousand images.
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

// The JPEG files share the package and extraction; each one must be refused on its TGA image type,
// with exactly two log lines and nothing more.
TEST(OpenArenaTextures, JpegImagesAreRefusedByType)
{
    ASSERT_TRUE(fs::exists(std::string(kOpenArenaPackage) + "/pak0.pk3"))
        << "the real-file tests need Debian's openarena-data package (" << kOpenArenaPackage << ")";
    const std::string root = extractOpenArena("jpg", "*.jpg");
    ASSERT_FALSE(root.empty()) << "unzip failed";
    const std::vector<fs::path> images = filesWithExtension(root, ".jpg");
    ASSERT_GT(images.size(), 1000u) << "fewer images than the package holds";

    for (const fs::path& file : images) {
        LogCapture log;
        EXPECT_EQ(loadTgaImage(file.c_str()), nullptr) << file;
        // ASSERT rather than EXPECT: one mismatch ends the test, since every later file would most
        // likely log the same wrong lines.
        ASSERT_EQ(log.lines, (std::vector<std::string>{"LoadTGA: Only type 2 and 10 targa RGB images supported",
                                                       "[tga] texture " + file.string() + " not loaded"}))
            << file;
    }
}

}  // namespace
