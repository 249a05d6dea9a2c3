// Every MD3 model of Debian's openarena-data loads. The archives are zip
// files; their models are extracted once into the build directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "md3/md3_model.h"
#include "support/log_capture.h"
#include "support/openarena.h"

namespace {

namespace fs = std::filesystem;

TEST(OpenArenaModels, EveryModelLoads)
{
    // Stops with a message naming the package path when its first archive is absent, rather than
    // failing once per model.
    ASSERT_TRUE(fs::exists(std::string(kOpenArenaPackage) + "/pak0.pk3"))
        << "the real-file tests need Debian's openarena-data package (" << kOpenArenaPackage << ")";
    const std::string root = extractOpenArena("md3", "*.md3");
    // An empty root means the extraction failed.
    ASSERT_FALSE(root.empty()) << "unzip failed";
    const std::vector<fs::path> models = filesWithExtension(root, ".md3");
    ASSERT_GT(models.size(), 250u) << "fewer models than the package holds";

    int refused = 0;
    for (const fs::path& file : models) {
        Md3Model model;
        LogCapture log;
        const int result = loadModel(model, file.c_str());
        if (result != 1) {
            ADD_FAILURE() << file << ": result " << result << " " << log.joined();
            // Counts refused models and stops after the eleventh, so a broken loader reports a
            // handful of files rather than hundreds.
            if (++refused > 10) {
                break;
            }
            continue;
        }
        // A model that loads with result 1 must also have logged nothing.
        EXPECT_TRUE(log.lines.empty()) << file;
        EXPECT_EQ(model.meshes.size(), static_cast<size_t>(model.header.numMeshes)) << file;
        // frames holds one more entry than numBoneFrames, and tags one entry per tag per frame: 10
        // frames and 2 tags give 20.
        EXPECT_EQ(model.frames.size(), static_cast<size_t>(model.header.numBoneFrames + 1)) << file;
        EXPECT_EQ(model.tags.size(), model.frames.size() * model.header.numTags) << file;
    }
}

}  // namespace
