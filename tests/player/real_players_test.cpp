// Every player character of Debian's openarena-data loads through loadPlayer
// from a directory of its own, plays each of its 25 animations for a few
// hundred frames inside its models' frame ranges, and draws.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "md3/animation.h"
#include "render/model_hierarchy.h"
#include "player/anim_config.h"
#include "player/player.h"
#include "support/gl_test_context.h"
#include "support/log_capture.h"
#include "textures/texture_registry.h"

namespace fs = std::filesystem;

namespace {

const char* const kDataDir = "/usr/share/games/openarena/baseoa";
// The archives that hold models/players, in the order the game reads them:
// a later archive replaces an earlier one's files.
const char* const kPlayerArchives[] = {"pak0.pk3", "pak2-players-mature.pk3", "pak2-players.pk3",
                                       "pak6-patch085.pk3"};

constexpr int kStepsPerAnimation = 300;
constexpr int kDrawEvery = 60;
constexpr float kStepSeconds = 0.25f;  // more than 1 / fps for every rate of 5 and up

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The skin set to load: "default" where the character has one, else the
// first set by name.
std::string chooseSkin(const fs::path& characterDir)
{
    std::set<std::string> skins;
    for (const fs::directory_entry& entry : fs::directory_iterator(characterDir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("lower_", 0) == 0 && entry.path().extension() == ".skin") {
            skins.insert(name.substr(6, name.size() - 6 - 5));
        }
    }
    if (skins.empty() || skins.count("default") != 0) {
        return "default";
    }
    return *skins.begin();
}

// Copies the character's own files (not its subdirectories) into
// destination, and next to them the textures that its skins name in other
// character directories, since the viewer reads textures only from the
// model directory. The skin files themselves are copied as they are.
void copyCharacter(const fs::path& extractRoot, const fs::path& characterDir, const std::string& skin,
                   const fs::path& destination)
{
    fs::create_directories(destination);
    for (const fs::directory_entry& entry : fs::directory_iterator(characterDir)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), destination / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
    for (const char* part : {"lower", "upper", "head"}) {
        std::istringstream words(readText(characterDir / (std::string(part) + "_" + skin + ".skin")));
        std::string word;
        while (words >> word) {
            const std::string reference = word.substr(word.find_last_of(',') + 1);
            const fs::path source = extractRoot / reference;
            if (reference.find('/') == std::string::npos || !fs::is_regular_file(source)) {
                continue;
            }
            const fs::path target = destination / source.filename();
            if (!fs::exists(target)) {
                fs::copy_file(source, target);
            }
        }
    }
}

bool framesInside(const Md3Model& model)
{
    const int frameCount = static_cast<int>(model.frames.size());
    return model.currentFrame >= 0 && model.currentFrame < frameCount && model.nextFrame >= 0 &&
           model.nextFrame < frameCount;
}

int tagPosition(const Md3Model& model, const char* name)
{
    for (int tag = 0; tag < model.header.numTags; ++tag) {
        if (std::string(model.tags[static_cast<size_t>(tag)].name) == name) {
            return tag;
        }
    }
    return -1;
}

class RealPlayersTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        previousDir = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "quolen_real_players_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratchDir = pattern;
        fs::current_path(scratchDir);
    }

    void TearDown() override
    {
        resetTextureRegistry();
        if (!scratchDir.empty()) {
            fs::current_path(previousDir);
            std::error_code ignored;
            fs::remove_all(scratchDir, ignored);
        }
        GlTest::TearDown();
    }

    // A view of the origin from the side, Quake's z up turned to GL's y up.
    static void setView()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 640.0 / 480.0, 4.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -140.0f);
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    }

    // Pixels of the back buffer that are not the clear colour.
    int drawnPixels() const
    {
        const std::vector<uint8_t> frame = readFrame();
        int drawn = 0;
        for (size_t pixel = 0; pixel + 3 < frame.size(); pixel += 4) {
            if (frame[pixel] != 0 || frame[pixel + 1] != 0 || frame[pixel + 2] != 255) {
                ++drawn;
            }
        }
        return drawn;
    }

    fs::path previousDir;
    fs::path scratchDir;
};

TEST_F(RealPlayersTest, EveryCharacterLoadsAnimatesAndDraws)
{
    const fs::path extractRoot = scratchDir / "pk3";
    fs::create_directories(extractRoot);
    for (const char* archive : kPlayerArchives) {
        const fs::path archivePath = fs::path(kDataDir) / archive;
        ASSERT_TRUE(fs::is_regular_file(archivePath))
            << archivePath << " is missing: install Debian's openarena-data package";
        const std::string command = "unzip -o -q '" + archivePath.string() + "' 'models/players/*' -d '" +
                                    extractRoot.string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command << " failed (is unzip installed?)";
    }

    std::vector<std::string> characters;
    for (const fs::directory_entry& entry : fs::directory_iterator(extractRoot / "models" / "players")) {
        const fs::path dir = entry.path();
        if (fs::exists(dir / "lower.md3") && fs::exists(dir / "upper.md3") && fs::exists(dir / "head.md3") &&
            fs::exists(dir / "animation.cfg")) {
            characters.push_back(dir.filename().string());
        }
    }
    std::sort(characters.begin(), characters.end());
    ASSERT_GE(characters.size(), 17u) << "openarena-data ships 17 player characters";

    setView();
    for (const std::string& name : characters) {
        SCOPED_TRACE(name);
        const fs::path characterDir = extractRoot / "models" / "players" / name;
        const std::string skin = chooseSkin(characterDir);
        copyCharacter(extractRoot, characterDir, skin, scratchDir / name);

        resetTextureRegistry();
        auto player = std::make_unique<PlayerModel>();
        for (Md3Model* part : {&player->lower, &player->upper, &player->head}) {
            resetModel(*part);
        }
        LogCapture log;
        ASSERT_EQ(loadPlayer(*player, name.c_str(), skin.c_str()), 1);

        // Every part loaded from its own path, and the parts hang together.
        // (A part may hold no mesh of its own: angelyss draws its torso
        // from lower.md3 and keeps only the tags in upper.md3.)
        size_t meshCount = 0;
        for (const Md3Model* part : {&player->lower, &player->upper, &player->head}) {
            EXPECT_FALSE(part->frames.empty()) << part->path;
            EXPECT_GE(part->skinCount, 1) << part->path;
            meshCount += part->meshes.size();
        }
        EXPECT_GE(meshCount, 2u);
        EXPECT_EQ(player->lower.path, name + "\\lower.md3");
        const int torsoTag = tagPosition(player->lower, "tag_torso");
        const int headTag = tagPosition(player->upper, "tag_head");
        ASSERT_GE(torsoTag, 0);
        ASSERT_GE(headTag, 0);
        EXPECT_EQ(player->lower.tagLinks[static_cast<size_t>(torsoTag)], &player->upper);
        EXPECT_EQ(player->upper.tagLinks[static_cast<size_t>(headTag)], &player->head);
        EXPECT_EQ(player->legsAnimation, LEGS_RUN);
        EXPECT_EQ(player->torsoAnimation, TORSO_STAND);

        // A texture fails only where the skin names a file the character
        // does not have; every other mesh of the skin gets a loaded texture.
        std::vector<std::string> failed;
        const std::string failedPrefix = "failed: texture for ";
        for (const std::string& line : log.lines) {
            if (line.rfind(failedPrefix, 0) == 0) {
                const size_t open = line.rfind('(');
                const std::string path = line.substr(open + 1, line.size() - open - 1 - std::string(") loaded").size());
                failed.push_back(path);
                EXPECT_FALSE(fs::exists(fs::path(name) / fs::path(path).filename()))
                    << "existing texture failed to load: " << path;
            }
        }
        int texturedMeshes = 0;
        for (const Md3Model* part : {&player->lower, &player->upper, &player->head}) {
            for (const Md3Mesh& mesh : part->meshes) {
                const TextureEntry* entry = textureSlot(mesh.textureIndex);
                if (mesh.textureIndex != 0 && entry != nullptr && entry->glName != 0) {
                    ++texturedMeshes;
                }
            }
        }
        EXPECT_GT(texturedMeshes, 0) << log.joined();

        // Each animation for a few hundred steps: the parts stay inside their
        // frame ranges, and the character is drawn without GL errors.
        float seconds = 1.0f;
        int oddAnimations = 0;
        for (int number = 0; number < MAX_ANIMATIONS; ++number) {
            setAnimation(*player, number);
            int lastDrawn = 0;
            for (int step = 0; step < kStepsPerAnimation; ++step) {
                seconds += kStepSeconds;
                animatePlayer(*player, seconds);
                const bool inside =
                    framesInside(player->lower) && framesInside(player->upper) && framesInside(player->head);
                EXPECT_TRUE(inside) << "animation " << number << " step " << step << ": legs "
                                    << player->lower.currentFrame << "/" << player->lower.nextFrame << " of "
                                    << player->lower.frames.size() << ", torso " << player->upper.currentFrame << "/"
                                    << player->upper.nextFrame << " of " << player->upper.frames.size();
                if (!inside) {
                    ++oddAnimations;
                    break;
                }
                if (step % kDrawEvery == 0) {
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                    drawModelHierarchy(player->lower);
                    lastDrawn = drawnPixels();
                    EXPECT_GT(lastDrawn, 200) << "animation " << number << " step " << step;
                }
            }
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "animation " << number;
        }

        std::cout << "[ player   ] " << name << " (skin " << skin << "): " << player->lower.frames.size() << "/"
                  << player->upper.frames.size() << "/" << player->head.frames.size() << " frames, "
                  << texturedMeshes << " meshes textured, " << failed.size() << " textures missing";
        for (const std::string& path : failed) {
            std::cout << " " << path;
        }
        std::cout << (oddAnimations != 0 ? ", frames left their range" : "") << "\n";
    }
}

}  // namespace
