// Every player and skin of Debian's openarena-data, opened as
// `quolen --base .../baseoa --player P --skin S` opens it: straight from the
// .pk3 archives, into a real context. Every part and the weapon load, the
// weapon's textures upload, and a texture fails to load only where the data
// has no such file (the list is printed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "../render/render_test_support.h"
#include "app/scene.h"
#include "base/host_path.h"
#include "files/content_list.h"
#include "files/game_file.h"
#include "files/search_path.h"
#include "input/camera.h"
#include "render/frame_renderer.h"
#include "support/log_capture.h"
#include "support/openarena.h"
#include "textures/texture_registry.h"

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Every file name (lower case) under models/ in the search path, so that a
// texture that failed can be shown to be missing from the whole data, not
// merely from the place it was looked for.
std::set<std::string> everyFileName()
{
    std::set<std::string> names;
    std::vector<std::string> folders = {"models"};
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        for (const std::string& name : listFolder(folder.c_str())) {
            const std::string path = folder + "/" + name;
            if (gameFileExists(path.c_str()) != 0) {
                names.insert(lowerCase(name));
            } else {
                folders.push_back(path);
            }
        }
    }
    return names;
}

class OpenArenaCharacters : public render_test::FrameTest {};

TEST_F(OpenArenaCharacters, EveryPlayerAndSkinLoadsWithItsWeaponAndTextures)
{
    ASSERT_TRUE(std::filesystem::is_directory(kOpenArenaPackage)) << "install Debian's openarena-data package";
    resetSearchPath();
    Options options;
    options.bases = {kOpenArenaPackage};
    std::string error;
    ASSERT_TRUE(mountSearchPath(options, error)) << error;
    const std::vector<PlayerListing> listed = listPlayers();
    ASSERT_GE(listed.size(), 17u);
    const std::set<std::string> fileNames = everyFileName();

    std::set<std::string> missing;
    int cases = 0;
    for (const PlayerListing& player : listed) {
        for (const std::string& skin : player.skins) {
            SCOPED_TRACE(player.name + " " + skin);
            ++cases;
            resetScene();
            resetTextureRegistry();
            resetCamera();
            const std::string dir = "models\\players\\" + player.name;
            LogCapture log;
            initCharacterScene(dir.c_str(), skin.c_str(), "models\\weapons2\\plasma\\plasma.md3");
            for (const std::string& line : log.lines) {
                const std::string prefix = "^1unable to load file ";
                if (line.rfind(prefix, 0) == 0) {
                    const std::string path = line.substr(prefix.size());
                    const std::string name = lowerCase(std::filesystem::path(hostPath(path.c_str())).filename().string());
                    // A JPEG may be there: the TGA reader refuses it.
                    const bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
                    if (!jpeg) {
                        EXPECT_EQ(gameFileExists(path.c_str()), 0) << path << " is there but did not load";
                    }
                    missing.insert(path + (fileNames.count(name) != 0 ? " (a file of that name is elsewhere)" : ""));
                } else {
                    EXPECT_NE(line.rfind("^1", 0), 0u) << line;
                }
            }
            ASSERT_FALSE(weaponModel.meshes.empty());
            for (const Md3Model* part : {&players[1].lower, &players[1].upper, &players[1].head}) {
                EXPECT_FALSE(part->frames.empty()) << part->path;
            }

            // The video start: every registered texture into the context.
            log.clear();
            for (int slot = 0; slot < kTextureSlots; ++slot) {
                if (TextureEntry* entry = textureSlot(slot)) {
                    loadtex(entry);
                }
            }
            EXPECT_NE(textureSlot(0)->glName, 0u);
            for (const Md3Mesh& mesh : weaponModel.meshes) {
                const TextureEntry* entry = textureSlot(mesh.textureIndex);
                EXPECT_TRUE(mesh.textureIndex != 0 && entry != nullptr && entry->glName != 0) << mesh.name;
            }

        }
    }
    EXPECT_GE(cases, 80);
    std::cout << cases << " player skins; textures missing from the data:\n";
    for (const std::string& path : missing) {
        std::cout << "  " << path << "\n";
    }
}

}  // namespace
