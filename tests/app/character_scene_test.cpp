// A character opened by argument: from a --base folder's archives, its skin
// textures looked up as written and then in its own folder, the weapon
// textured from its own shader names, the ramp and null texture built in,
// the view framed and facing it; bad names end before any window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/zip_writer.h"
#include "app/options.h"
#include "app/scene.h"
#include "input/camera.h"
#include "input/input.h"
#include "md3/md3_writer.h"
#include "platform/scripted_platform.h"
#include "platform/platform.h"
#include "support/parse_words.h"
#include "support/log_capture.h"
#include "support/viewer_process.h"
#include "support/scratch_dir.h"
#include "support/scripted_fixture.h"
#include "textures/built_in_textures.h"
#include "textures/tga_writer.h"
#include "video/window.h"

namespace {

std::string bytesOf(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A part of one mesh and the given tags, its vertices spanning a figure 56
// units tall.
std::string partBytes(const std::vector<std::string>& tags, const char* mesh, const char* shader = "")
{
    Md3Model model;
    buildModel(model, 2, tags, {mesh});
    // Vertices spanning a figure's box (1/64 units).
    model.meshes[0].vertices = {{-1024, -1024, -1536, {0, 0}}, {1024, 1024, 2048, {0, 0}}, {0, 0, 0, {0, 0}},
                                {-1024, -1024, -1536, {0, 0}}, {1024, 1024, 2048, {0, 0}}, {0, 0, 0, {0, 0}}};
    if (shader[0] != '\0') {
        Md3Skin skin;
        std::strncpy(skin.name, shader, sizeof skin.name - 1);
        model.meshes[0].skins.push_back(skin);
    }
    return bytesOf(md3FileBytes(model));
}

std::string tgaBytes(uint8_t red)
{
    const uint8_t pixels[4] = {red, 0, 0, 255};
    return bytesOf(tgaFileBytes(1, 1, pixels, 2, 32));
}

ParseResult parse(const std::vector<std::string>& words, Options& options, std::string& error)
{
    return parseWords(words, options, error);
}

class CharacterSceneTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        resetProgramState();
        setPlatform(&scripted);
        // The game: "hero" in an archive, its head skin naming a texture in
        // another player's folder, its legs skin a texture of its own under
        // a folder that does not exist; the plasma gun naming its texture
        // without an extension.
        writeFile("game\\pak0.pk3",
                  zipFileBytes({
                      {"models/players/hero/lower.md3", partBytes({"tag_torso"}, "l_legs")},
                      {"models/players/hero/upper.md3", partBytes({"tag_head", "tag_weapon"}, "u_body")},
                      {"models/players/hero/head.md3", partBytes({}, "h_head")},
                      {"models/players/hero/lower_default.skin", "l_legs,models/players/nowhere/legs.tga\n"},
                      {"models/players/hero/upper_default.skin", "u_body,models/players/hero/body.tga\n"},
                      {"models/players/hero/head_default.skin", "h_head,models/players/other/face.tga\n"},
                      {"models/players/hero/lower_red.skin", "l_legs,legs.tga\n"},
                      {"models/players/hero/animation.cfg", "0 2 0 10\n"},
                      {"models/players/hero/legs.tga", tgaBytes(10)},
                      {"models/players/hero/body.tga", tgaBytes(20)},
                      {"models/players/other/face.tga", tgaBytes(30)},
                      {"models/weapons2/plasma/plasma.md3",
                       partBytes({}, "w_plasma", "models/weapons2/plasma/skin")},
                      {"models/weapons2/plasma/skin.tga", tgaBytes(40)},
                  }));
    }

    void TearDown() override
    {
        setPlatform(nullptr);
        resetProgramState();
        ScratchDirTest::TearDown();
    }

    SceneSetup setup(std::vector<std::string> words, std::string& error)
    {
        Options options;
        EXPECT_EQ(parse(std::move(words), options, error), ParseResult::Run) << error;
        return setupScene(options, error);
    }

    std::string gameDir() const { return (scratchDir / "game").string(); }

    // The registry path of a mesh's texture, or "" when it has none.
    static std::string texturePath(const Md3Model& model, const char* meshName)
    {
        const int slot = meshTexture(model, meshName);
        const TextureEntry* entry = slot > 0 ? textureSlot(slot) : nullptr;
        return entry != nullptr ? entry->path : "";
    }

    static int errorLines(const LogCapture& log)
    {
        int count = 0;
        for (const std::string& line : log.lines) {
            count += line.rfind("^1", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    ScriptedPlatform scripted;
};

TEST_F(CharacterSceneTest, OpensThePlayerFromArchivesWithSkinsWeaponAndBuiltInTextures)
{
    LogCapture log;
    std::string error;
    ASSERT_EQ(setup({"--base", gameDir(), "--player", "hero"}, error), SceneSetup::Ready) << error;

    EXPECT_EQ(players[1].lower.path, "models\\players\\hero\\lower.md3");
    EXPECT_EQ(players[1].lower.meshes.size(), 1u);
    // As written where that exists (another player's folder), else the file
    // name in the character's own folder.
    EXPECT_EQ(texturePath(players[1].head, "h_head"), "models\\players\\other\\face.tga");
    EXPECT_EQ(texturePath(players[1].upper, "u_body"), "models\\players\\hero\\body.tga");
    EXPECT_EQ(texturePath(players[1].lower, "l_legs"), "models\\players\\hero\\legs.tga");
    // The weapon from its stored shader name, ".tga" added.
    EXPECT_EQ(weaponModel.path, "models\\weapons2\\plasma\\plasma.md3");
    EXPECT_EQ(texturePath(weaponModel, "w_plasma"), "models\\weapons2\\plasma\\skin.tga");
    EXPECT_EQ(weaponModel.header.numMeshes, 1);
    // The ramp and the null texture made in memory, with no failure line.
    int rampSlot = 0;
    ASSERT_EQ(findTexture("1d", &rampSlot), 1);
    EXPECT_STREQ(textureSlot(rampSlot)->path, kBuiltInRampPath);
    EXPECT_STREQ(textureSlot(0)->path, kBuiltInWhitePath);
    EXPECT_EQ(errorLines(log), 0) << log.joined();
}

TEST_F(CharacterSceneTest, StartsFramedAndFacingAndCtrlGoesBackThere)
{
    std::string error;
    ASSERT_EQ(setup({"--base", gameDir(), "--player", "hero", "--weapon", "none"}, error), SceneSetup::Ready);
    EXPECT_FLOAT_EQ(camera.yaw, 180.0f) << "game characters face +X";
    EXPECT_GT(camera.zoom, 30.0f) << "a 56-unit figure needs more than the fixed distance of 10";
    EXPECT_LT(camera.zoom, 100.0f) << "beyond the farthest zoom";
    for (const Md3Model* linked : players[1].upper.tagLinks) {
        EXPECT_NE(linked, &weaponModel);
    }
    const float framed = camera.zoom;
    const float startPitch = camera.pitch;
    EXPECT_GE(startPitch, 0.0f);
    EXPECT_LE(startPitch, 30.0f);

    // Drag both ways, then Ctrl with each button.
    keys[VK_RBUTTON] = 1;
    keys[VK_LBUTTON] = 1;
    mouseDeltaX = 7;
    mouseDeltaY = 9;
    updateCamera(1.0f);
    EXPECT_NE(camera.zoom, framed);
    EXPECT_NE(camera.yaw, 180.0f);
    EXPECT_NE(camera.pitch, startPitch);
    keys[VK_CONTROL] = 1;
    updateCamera(1.0f);
    EXPECT_FLOAT_EQ(camera.zoom, framed);
    EXPECT_FLOAT_EQ(camera.yaw, 180.0f);
    EXPECT_FLOAT_EQ(camera.pitch, startPitch);

    // The character's view reaches deep enough for the farthest zoom; the
    // fixed scene set up afterwards has its own depth of 100 again.
    EXPECT_GE(videoSettings.farPlane, 100.0 * std::sqrt(2.0) + 60.0);
    ASSERT_EQ(setup({"--base", gameDir()}, error), SceneSetup::Ready) << error;
    EXPECT_EQ(videoSettings.farPlane, 100.0);
}

TEST_F(CharacterSceneTest, AMissingSkinNamesTheSkinsThePlayerHasAndStillRuns)
{
    LogCapture log;
    std::string error;
    ASSERT_EQ(setup({"--base", gameDir(), "--player", "hero", "--skin", "blue"}, error), SceneSetup::Ready);
    EXPECT_EQ(errorLines(log), 1) << log.joined();
    EXPECT_TRUE(log.contains(
        "^1models\\players\\hero has no skin \"blue\" (lower_blue.skin); its skins: default, red"))
        << log.joined();
    EXPECT_EQ(players[1].lower.meshes.size(), 1u);
}

TEST_F(CharacterSceneTest, APlayerFolderOnDiskIsMountedAsTheCharacter)
{
    Md3Model legs;
    buildModel(legs, 1, {"tag_torso"}, {"l_legs"});
    writeFile("mine\\lower.md3", bytesOf(md3FileBytes(legs)));
    writeFile("mine\\lower_default.skin", "l_legs,models/players/mine/legs.tga\n");
    writeFile("mine\\legs.tga", tgaBytes(50));
    LogCapture log;
    std::string error;
    ASSERT_EQ(setup({"--base", gameDir(), "--player", (scratchDir / "mine").string()}, error), SceneSetup::Ready)
        << error;
    EXPECT_EQ(players[1].lower.path, "models\\players\\mine\\lower.md3");
    EXPECT_EQ(texturePath(players[1].lower, "l_legs"), "models\\players\\mine\\legs.tga");
    EXPECT_EQ(weaponModel.path, "models\\weapons2\\plasma\\plasma.md3") << "plasma from the base";
}

struct BadContent {
    std::vector<std::string> words;
    const char* errorStart;
};

TEST_F(CharacterSceneTest, NamesThatAreNotThereAreBadUsage)
{
    const std::string game = gameDir();
    const std::vector<BadContent> cases = {
        {{"--base", game, "--player", "nobody"}, "--player 'nobody': no such player"},
        {{"--base", game, "--player", "hero", "--weapon", "bfg"}, "--weapon 'bfg': no such weapon"},
        {{"--base", game, "--player", "../hero"}, "--player '../hero': no such player"},
        {{"--base", game, "--weapon", "plasma"}, "--weapon needs --player"},
    };
    for (const BadContent& bad : cases) {
        resetProgramState();
        setPlatform(&scripted);
        std::string error;
        EXPECT_EQ(setup(bad.words, error), SceneSetup::BadUsage) << bad.errorStart;
        EXPECT_EQ(error.rfind(bad.errorStart, 0), 0u) << error;
    }
}

// Broken files inside the archive: one "^1" line each, and the scene still
// comes up with what could be read.
TEST_F(CharacterSceneTest, MalformedFilesInsideTheArchiveGiveOneLineEach)
{
    std::string badMd3 = partBytes({}, "h_head");
    badMd3.resize(200);  // cut inside the mesh records
    writeFile("game\\pak1.pk3",
              zipFileBytes({
                  {"models/players/hero/head.md3", badMd3},
                  {"models/players/hero/body.tga", std::string("\x00\x00\x01", 3) + std::string(20, '\0')},
                  {"models/players/hero/head_default.skin", "h_head,../../../secret.tga\n"},
                  {"models/players/hero/lower_default.skin", "l_legs,/etc/legs.tga\n"},
              }));
    writeFile("secret.tga", tgaBytes(60));
    LogCapture log;
    std::string error;
    ASSERT_EQ(setup({"--base", gameDir(), "--player", "hero"}, error), SceneSetup::Ready) << error;
    EXPECT_TRUE(players[1].head.meshes.empty());
    EXPECT_EQ(texturePath(players[1].lower, "l_legs"), "models\\players\\hero\\legs.tga");
    EXPECT_NE(texturePath(players[1].upper, "u_body"), "");
    for (const char* start : {"^1models\\players\\hero\\head.md3", "^1models\\players\\hero\\head_default.skin",
                              "^1models\\players\\hero\\lower_default.skin", "^1unable to load file"}) {
        int count = 0;
        for (const std::string& line : log.lines) {
            count += line.rfind(start, 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(count, 1) << start << "\n" << log.joined();
    }
    EXPECT_EQ(errorLines(log), 4) << log.joined();
    EXPECT_EQ(log.joined().find("texture secret.tga loaded"), std::string::npos);
}

}  // namespace

namespace {

// The real program with content that is not there: one line and the usage
// on stderr, exit code 2, and no display is ever asked for.
TEST_F(CharacterSceneTest, TheProgramEndsWithExitTwoBeforeAnyWindow)
{
    const std::string game = gameDir();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--base '" + game + "' --player nobody", "quolen: --player 'nobody': no such player"},
        {"--base '" + game + "' --player hero --weapon bfg", "quolen: --weapon 'bfg': no such weapon"},
        {"--base '" + game + "/missing' --player hero", "quolen: --base '" + game + "/missing' is not a folder"},
    };
    for (const auto& [arguments, firstLine] : cases) {
        const std::string output =
            commandOutput("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none '" + viewerBinary() + "' " +
                          arguments + " 2>&1 >/dev/null; echo \"exit=$?\"");
        EXPECT_EQ(output.rfind(firstLine, 0), 0u) << output;
        EXPECT_NE(output.find("\nUsage: quolen"), std::string::npos) << output;
        EXPECT_NE(output.find("exit=2"), std::string::npos) << output;
    }
}

}  // namespace
