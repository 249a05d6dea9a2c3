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

namespace {

namespace fs = std::filesystem;

constexpr const char* kPackage = "/usr/share/games/openarena/baseoa";

// Extracts every *.md3 of every archive (case-insensitive) into its own
// folder per archive, once; later runs reuse the files.
std::string extractModels()
{
    const std::string root = std::string(QUOLEN_BINARY_DIR) + "/openarena/md3";
    const std::string marker = root + "/.complete";
    if (fs::exists(marker)) {
        return root;
    }
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string command = "cd '" + root +
                                "' && for pak in /usr/share/games/openarena/baseoa/*.pk3; do "
                                "unzip -qq -o -C \"$pak\" '*.md3' -d \"$(basename \"$pak\" .pk3)\" >/dev/null 2>&1; "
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

TEST(OpenArenaModels, EveryModelLoads)
{
    ASSERT_TRUE(fs::exists(std::string(kPackage) + "/pak0.pk3"))
        << "the real-file tests need Debian's openarena-data package (" << kPackage << ")";
    const std::string root = extractModels();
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
            if (++refused > 10) {
                break;
            }
            continue;
        }
        EXPECT_TRUE(log.lines.empty()) << file;
        EXPECT_EQ(model.meshes.size(), static_cast<size_t>(model.header.numMeshes)) << file;
        EXPECT_EQ(model.frames.size(), static_cast<size_t>(model.header.numBoneFrames + 1)) << file;
        EXPECT_EQ(model.tags.size(), model.frames.size() * model.header.numTags) << file;
    }
}

}  // namespace
