// Test fixtures: a scratch directory that becomes the current
// directory, text files written into it, and small MD3 models built in code.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/host_path.h"
#include "md3/md3_model.h"
#include "textures/texture_registry.h"

// A fresh empty directory under the system's temp directory for one test,
// removed with everything in it when the object goes away. Tests that run
// side by side never share a file.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quolen_test_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            folder = pattern;
        }
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!folder.empty()) {
            std::filesystem::remove_all(folder, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when the directory could not be made.
    const std::string& path() const { return folder; }
    // A file name inside the folder.
    std::string file(const std::string& name) const { return folder + "/" + name; }

private:
    std::string folder;
};

// Runs each test in a fresh directory under the system's temp directory, so
// program paths such as "d\\body.tga" resolve inside it; the texture
// registry starts empty.
class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousDir = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "quolen_player_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratchDir = pattern;
        std::filesystem::current_path(scratchDir);
        resetTextureRegistry();
    }

    void TearDown() override
    {
        resetTextureRegistry();
        std::filesystem::current_path(previousDir);
        std::error_code ignored;
        std::filesystem::remove_all(scratchDir, ignored);
    }

    std::filesystem::path previousDir;
    std::filesystem::path scratchDir;
};

// Writes bytes to a program path (backslash separators), creating its directories.
inline void writeFile(const std::string& programPath, const std::string& bytes)
{
    const std::filesystem::path path = hostPath(programPath.c_str());
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << programPath;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
}

// A model of numFrames frames with the given tags (every frame) and meshes
// of one triangle each.
inline void buildModel(Md3Model& model, int numFrames, const std::vector<std::string>& tagNames,
                       const std::vector<std::string>& meshNames)
{
    model.frames.resize(static_cast<size_t>(numFrames));
    for (int frame = 0; frame < numFrames; ++frame) {
        for (size_t tag = 0; tag < tagNames.size(); ++tag) {
            Md3Tag record;
            tagNames[tag].copy(record.name, sizeof record.name - 1);
            record.origin = Vec3{static_cast<float>(frame), static_cast<float>(tag), 0.0f};
            record.axis[0] = Vec3{1.0f, 0.0f, 0.0f};
            record.axis[1] = Vec3{0.0f, 1.0f, 0.0f};
            record.axis[2] = Vec3{0.0f, 0.0f, 1.0f};
            model.tags.push_back(record);
        }
    }
    for (const std::string& meshName : meshNames) {
        Md3Mesh mesh;
        meshName.copy(mesh.name, sizeof mesh.name - 1);
        mesh.triangles.push_back(Md3Triangle{{0, 1, 2}});
        mesh.texCoords.resize(3);
        for (int frame = 0; frame < numFrames; ++frame) {
            mesh.vertices.push_back(Md3Vertex{0, 0, 0, {0, 0}});
            mesh.vertices.push_back(Md3Vertex{64, 0, 0, {0, 0}});
            mesh.vertices.push_back(Md3Vertex{0, 64, static_cast<int16_t>(frame), {0, 0}});
        }
        model.meshes.push_back(mesh);
    }
    model.header.numMeshes = static_cast<int32_t>(meshNames.size());
    model.header.numTags = static_cast<int32_t>(tagNames.size());
    model.header.numBoneFrames = numFrames;
}

// The texture position of the first mesh of that name, or -2 when absent.
inline int meshTexture(const Md3Model& model, const char* meshName)
{
    for (const Md3Mesh& mesh : model.meshes) {
        if (std::string(mesh.name) == meshName) {
            return mesh.textureIndex;
        }
    }
    return -2;
}
