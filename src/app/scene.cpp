// The fixed scene: the character "sonic" holding the plasma weapon, set up
// once before the window and the rendering context exist.
#include "app/scene.h"

#include <cstring>
#include <memory>

#include "base/log.h"
#include "input/input.h"
#include "md3/animation.h"
#include "player/anim_config.h"
#include "player/player.h"
#include "textures/texture_registry.h"
#include "video/window.h"

namespace {
// The null texture lives in slot 0, placed there directly rather than
// registered: a mesh with slot 0 has no texture of its own.
void createNullTexture()
{
    auto entry = std::make_unique<TextureEntry>();
    std::strcpy(entry->name, "null");
    std::strcpy(entry->path, "blank.tga");
    textureRegistry.slots[0] = std::move(entry);
    loadtex(textureRegistry.slots[0].get());
}
}

int initGame()
{
    logPrint("---quolen---");

    videoSettings.colorBits = 16;
    videoSettings.width = 640;
    videoSettings.height = 480;
    videoSettings.fullscreen = 0;

    renderToggles.wireframe = 0;
    renderToggles.lighting = 0;
    renderToggles.texturing = 1;
    renderToggles.celShading = 1;
    renderToggles.shadingRamp = 1;

    createNullTexture();
    registerTexture("1d", "1d.tga");

    for (PlayerModel& player : players) {
        resetModel(player.head);
        resetModel(player.lower);
        resetModel(player.upper);
    }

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
