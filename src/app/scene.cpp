// Scene setup, once before the window and the rendering context exist: the
// fixed scene (the character "sonic" holding the plasma weapon) for a start
// without arguments, or the character, skin and weapon the arguments name.
#include "app/scene.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "files/content_list.h"
#include "files/game_file.h"
#include "files/search_path.h"
#include "input/camera.h"
#include "input/input.h"
#include "md3/animation.h"
#include "player/anim_config.h"
#include "player/model_shaders.h"
#include "player/player.h"
#include "textures/built_in_textures.h"
#include "textures/texture_registry.h"
#include "video/window.h"

namespace {
// The null texture lives in slot 0, placed there directly rather than
// registered: a mesh with slot 0 has no texture of its own.
void createNullTexture(const char* path)
{
    auto entry = std::make_unique<TextureEntry>();
    std::strcpy(entry->name, "null");
    std::strcpy(entry->path, path);
    textureRegistry.slots[0] = std::move(entry);
    loadtex(textureRegistry.slots[0].get());
}

// The start of every scene: the defaults, the null texture and the ramp,
// the empty model slots.
void beginScene(const char* nullPath, const char* rampPath)
{
    logPrint("---quolen---");
    sceneFraming = SceneFraming{};

    videoSettings.colorBits = 16;
    videoSettings.width = 640;
    videoSettings.height = 480;
    videoSettings.fullscreen = 0;
    videoSettings.farPlane = VideoSettings{}.farPlane;

    renderToggles.wireframe = 0;
    renderToggles.lighting = 0;
    renderToggles.texturing = 1;
    renderToggles.celShading = 1;
    renderToggles.shadingRamp = 1;

    createNullTexture(nullPath);
    registerTexture("1d", rampPath);

    for (PlayerModel& player : players) {
        resetModel(player.head);
        resetModel(player.lower);
        resetModel(player.upper);
    }
}
}

int initGame()
{
    beginScene("blank.tga", "1d.tga");

    // The character and the weapon are loaded by the names the info panel shows.
    setSceneNames("sonic", "sonic", "plasma\\plasma.md3");
    loadPlayer(players[1], sceneNames.playerDir, sceneNames.skinName);

    // Leaves the torso on TORSO_STAND2 and the legs on LEGS_WALK.
    for (int animation = 0; animation <= LEGS_WALK; ++animation) {
        setAnimation(players[1], animation);
        setAnimation(players[0], animation);
    }

    loadModel(weaponModel, sceneNames.weaponPath);
    logPrint("md3 model loaded");
    resetModel(weaponModel);

    int weaponSlot = 0;
    int glowSlot = 0;
    registerTexture("w_plasma", "plasma\\plasma.tga");
    findTexture("w_plasma", &weaponSlot);
    registerTexture("w_plasma_glo", "plasma\\plasma_glo.tga");
    findTexture("w_plasma_glo", &glowSlot);

    setMeshTexture(weaponModel, "w_plasma01", weaponSlot);
    setMeshTexture(weaponModel, "w_plasma02", glowSlot);
    setMeshTexture(weaponModel, "w_plasma03", glowSlot);
    setMeshTexture(weaponModel, "w_plasma04", glowSlot);

    linkModel(players[1].upper, "tag_weapon", &weaponModel);
    return 1;
}

namespace {

// What a start with arguments opens, found before anything is loaded so
// that a bad name ends the program before any window opens.
struct SceneContent {
    std::string playerDir;   // program path of the character's folder
    std::string weaponPath;  // program path of the weapon's MD3; "" = none
};

bool isHostFolder(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

bool isHostFile(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// The last component of a host folder's full path ("." becomes its real name).
std::string hostFolderName(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ignored);
    std::string name = full.filename().string();
    return name.empty() ? full.parent_path().filename().string() : name;
}

bool endsWithMd3(const std::string& text)
{
    if (text.size() < 4) {
        return false;
    }
    std::string tail = text.substr(text.size() - 4);
    for (char& c : tail) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return tail == ".md3";
}

// The character's folder; unless a folder without lower.md3 is enough (the
// check reports what it lacks), a folder without one is refused.
bool findPlayer(const std::string& player, std::string& playerDir, std::string& error, bool needLowerModel = true)
{
    const std::string byName = "models\\players\\" + player;
    const bool plainName = player.find('/') == std::string::npos && player.find('\\') == std::string::npos &&
                           player != "." && player != "..";
    std::string treePath;
    if (plainName && (gameFileExists((byName + "\\lower.md3").c_str()) != 0 ||
                      (!needLowerModel && findGamePath(byName.c_str(), treePath)))) {
        playerDir = byName;
        return true;
    }
    if (isHostFolder(player)) {
        const std::string name = hostFolderName(player);
        const std::string mountPoint = "models/players/" + name;
        if (mountFolder(player.c_str(), mountPoint.c_str()) != 0) {
            playerDir = "models\\players\\" + name;
            if (!needLowerModel || gameFileExists((playerDir + "\\lower.md3").c_str()) != 0) {
                return true;
            }
        }
        error = "--player '" + player + "': the folder has no lower.md3";
        return false;
    }
    error = "--player '" + player + "': no such player (models/players/" + player + "/lower.md3) in the search path";
    return false;
}

bool findWeapon(const Options& options, std::string& weaponPath, std::string& error)
{
    const std::string& weapon = options.weapon;
    if (weapon == "none") {
        weaponPath.clear();
        return true;
    }
    if (weapon.empty()) {
        // The games' usual weapon, where the search path has it.
        const char* plasma = "models\\weapons2\\plasma\\plasma.md3";
        weaponPath = gameFileExists(plasma) != 0 ? plasma : "";
        return true;
    }
    if (endsWithMd3(weapon) && isHostFile(weapon)) {
        // Mounted where the games keep weapons, so the shader names stored
        // in the file ("models/weapons2/NAME/skin") find its textures.
        const std::filesystem::path file(weapon);
        const std::string folder = hostFolderName(file.has_parent_path() ? file.parent_path().string() : ".");
        const std::string mountPoint = "models/weapons2/" + folder;
        const std::string hostFolder = file.has_parent_path() ? file.parent_path().string() : ".";
        if (mountFolder(hostFolder.c_str(), mountPoint.c_str()) != 0) {
            weaponPath = "models\\weapons2\\" + folder + "\\" + file.filename().string();
            return true;
        }
    }
    const std::string byName = "models\\weapons2\\" + weapon + "\\" + weapon + ".md3";
    if (weapon.find('/') == std::string::npos && weapon.find('\\') == std::string::npos &&
        gameFileExists(byName.c_str()) != 0) {
        weaponPath = byName;
        return true;
    }
    error = "--weapon '" + weapon + "': no such weapon (models/weapons2/" + weapon + "/" + weapon +
            ".md3) in the search path, and no such .md3 file";
    return false;
}

// The start view of a character opened by argument: facing the viewer (the
// games' characters face +X, so a turn of 180 degrees shows the front), at
// the tilt and the nearest distance that show the whole figure.
constexpr float kFacingYaw = 180.0f;
// The start pitch is the one between these that frames the figure nearest,
// which centres it in the view (0 is the orbit's own start tilt).
constexpr float kLowestFramedPitch = 0.0f;
constexpr float kHighestFramedPitch = 30.0f;
constexpr float kFramedFill = 0.85f;
// A game character is some 56 units tall, seen from above at a distance of
// 40 to 60; from there its far side would lie beyond a view 100 units deep.
// Its view reaches far enough for the farthest zoom to keep all of it.
constexpr double kCharacterFarPlane = 400.0;

// A column-major 4x4 pose, as the tag matrices are.
struct Pose {
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

Pose compose(const Pose& outer, const Pose& inner)
{
    Pose result;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += outer.m[k * 4 + row] * inner.m[column * 4 + k];
            }
            result.m[column * 4 + row] = sum;
        }
    }
    return result;
}

// The pose of the child at `tagName` while the model shows `frame`, after
// `parent`; the parent's own pose where the model has no such tag.
Pose tagPose(const Pose& parent, const Md3Model& model, const char* tagName, int frame)
{
    for (int tag = 0; tag < model.header.numTags && static_cast<size_t>(tag) < model.tags.size(); ++tag) {
        if (std::strcmp(model.tags[static_cast<size_t>(tag)].name, tagName) == 0) {
            Pose local;
            tagMatrixAtFrame(model, static_cast<size_t>(tag), frame, local.m);
            return compose(parent, local);
        }
    }
    return parent;
}

// The frame a part shows `step` frames into the range it starts out playing.
int startRangeFrame(const Md3Model& model, int step)
{
    const int first = std::max(model.startFrame, 0);
    const int length = std::max(model.endFrame - first, 1);
    return first + step % length;
}

// Adds where each vertex of the frame lands, placed by `pose`.
void addFramePoints(const Md3Model& model, int frame, const Pose& pose, std::vector<Vec3>& points)
{
    constexpr float kVertexScale = 1.0f / 64.0f;
    const float* m = pose.m;
    for (const Md3Mesh& mesh : model.meshes) {
        const int64_t perFrame = mesh.numVertexs;
        const int64_t frames = perFrame > 0 ? static_cast<int64_t>(mesh.vertices.size()) / perFrame : 0;
        if (frames == 0) {
            continue;
        }
        const int64_t at = std::clamp<int64_t>(frame, 0, frames - 1);
        for (int64_t index = at * perFrame; index < (at + 1) * perFrame; ++index) {
            const Md3Vertex& vertex = mesh.vertices[static_cast<size_t>(index)];
            const float x = vertex.x * kVertexScale;
            const float y = vertex.y * kVertexScale;
            const float z = vertex.z * kVertexScale;
            points.push_back(Vec3{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                                  m[2] * x + m[6] * y + m[10] * z + m[14]});
        }
    }
}

// The figure as the drawing places it through the frames its parts start out
// playing (step by step, each part in its own range, the attached parts at
// their parents' tags), and the nearest distance that shows all of it.
void frameFigure(const PlayerModel& player, const Md3Model* weapon, int width, int height)
{
    const int legsLength = std::max(player.lower.endFrame - std::max(player.lower.startFrame, 0), 1);
    const int torsoLength = std::max(player.upper.endFrame - std::max(player.upper.startFrame, 0), 1);
    const int steps = std::max(legsLength, torsoLength);
    std::vector<Vec3> points;
    for (int step = 0; step < steps; ++step) {
        const int legsFrame = startRangeFrame(player.lower, step);
        const int torsoFrame = startRangeFrame(player.upper, step);
        const Pose legs;
        const Pose torso = tagPose(legs, player.lower, "tag_torso", legsFrame);
        addFramePoints(player.lower, legsFrame, legs, points);
        addFramePoints(player.upper, torsoFrame, torso, points);
        addFramePoints(player.head, player.head.startFrame, tagPose(torso, player.upper, "tag_head", torsoFrame),
                       points);
        if (weapon != nullptr) {
            addFramePoints(*weapon, weapon->startFrame, tagPose(torso, player.upper, "tag_weapon", torsoFrame),
                           points);
        }
    }
    if (points.empty()) {
        setCameraHome(camera.homeZoom, kFacingYaw, kLowestFramedPitch);
        return;
    }
    FramingRequest request;
    request.points = points.data();
    request.count = points.size();
    request.yaw = kFacingYaw;
    request.width = width;
    request.height = height;
    request.farPlane = videoSettings.farPlane;
    request.fill = kFramedFill;
    request.pitch = framingPitch(request, kLowestFramedPitch, kHighestFramedPitch);
    setCameraHome(framingZoom(request), kFacingYaw, request.pitch);
}

// Where a skin set is missing, the line names the ones the player has.
void reportMissingSkin(const std::string& playerDir, const std::string& skin)
{
    if (gameFileExists((playerDir + "\\lower_" + skin + ".skin").c_str()) != 0) {
        return;
    }
    std::string have;
    for (const std::string& name : listSkins(playerDir.c_str())) {
        have += (have.empty() ? "" : ", ") + name;
    }
    logPrint("^1%s has no skin \"%s\" (lower_%s.skin); its skins: %s", playerDir.c_str(), skin.c_str(),
             skin.c_str(), have.empty() ? "none" : have.c_str());
}

// A texture the scene needs, from the search path when it has one, else
// built in.
const char* fileOrBuiltIn(const char* path, const char* builtIn)
{
    return gameFileExists(path) != 0 ? path : builtIn;
}

}  // namespace

bool findCharacterFolder(const std::string& player, std::string& playerDir, std::string& error)
{
    return findPlayer(player, playerDir, error, false);
}

bool mountSearchPath(const Options& options, std::string& error)
{
    for (const std::string& base : options.bases) {
        if (mountBase(base.c_str()) == 0) {
            error = "--base '" + base + "' is not a folder";
            return false;
        }
    }
    return true;
}

int initCharacterScene(const char* playerDir, const char* skin, const char* weaponPath)
{
    // Game data has no null texture and no ramp of the viewer's: both are
    // built in unless the search path brings its own.
    beginScene(fileOrBuiltIn("blank.tga", kBuiltInWhitePath), fileOrBuiltIn("1d.tga", kBuiltInRampPath));

    const bool withWeapon = weaponPath != nullptr && weaponPath[0] != '\0';
    setSceneNames(playerDir, skin, withWeapon ? weaponPath : "none");
    reportMissingSkin(playerDir, skin);
    loadPlayer(players[1], playerDir, skin, SkinLookup::SearchPath);
    for (int animation = 0; animation <= LEGS_WALK; ++animation) {
        setAnimation(players[1], animation);
        setAnimation(players[0], animation);
    }

    if (withWeapon) {
        loadModel(weaponModel, weaponPath);
        logPrint("md3 model loaded");
        resetModel(weaponModel);
        textureFromShaders(weaponModel);
        linkModel(players[1].upper, "tag_weapon", &weaponModel);
    }

    videoSettings.farPlane = kCharacterFarPlane;
    sceneFraming.framed = true;
    sceneFraming.withWeapon = withWeapon;
    return 1;
}

void frameCharacterFor(int width, int height)
{
    if (!sceneFraming.framed) {
        return;
    }
    if (sceneFraming.width == width && sceneFraming.height == height) {
        setCameraHome(camera.homeZoom, camera.homeYaw, camera.homePitch);
        return;
    }
    frameFigure(players[1], sceneFraming.withWeapon ? &weaponModel : nullptr, width, height);
    sceneFraming.width = width;
    sceneFraming.height = height;
}

SceneSetup setupScene(const Options& options, std::string& error)
{
    if (!options.anyArguments) {
        initGame();
        return SceneSetup::Ready;
    }
    if (!mountSearchPath(options, error)) {
        return SceneSetup::BadUsage;
    }
    if (options.player.empty()) {
        if (!options.weapon.empty()) {
            error = "--weapon needs --player";
            return SceneSetup::BadUsage;
        }
        // No character named: the fixed scene, from the search path.
        initGame();
        return SceneSetup::Ready;
    }
    SceneContent content;
    if (!findPlayer(options.player, content.playerDir, error) || !findWeapon(options, content.weaponPath, error)) {
        return SceneSetup::BadUsage;
    }
    initCharacterScene(content.playerDir.c_str(), options.skin.c_str(), content.weaponPath.c_str());
    frameCharacterFor(videoSettings.width, videoSettings.height);
    return SceneSetup::Ready;
}
