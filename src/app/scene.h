// Scene setup: the fixed scene, or the character the arguments name.
#pragma once

#include <string>

#include "app/options.h"
#include "player/scene_records.h"

// The fixed scene: "sonic" with the plasma weapon, from the current folder.
int initGame();

// A character opened by argument: playerDir (a program path in the search
// path) wearing the skin set, holding the weapon MD3 at weaponPath ("" for
// none) textured from its own shader names; the ramp and the null texture
// built in where the search path has none; its view reaching far enough for
// a game character. The view is framed by frameCharacterFor (setupScene
// frames it for the window). Returns 1.
int initCharacterScene(const char* playerDir, const char* skin, const char* weaponPath);

// Mounts the --base folders in the order given. False with one line in
// `error` when one is not a folder.
bool mountSearchPath(const Options& options, std::string& error);

// The program path of the folder --player names (a name under
// models/players, or a host folder, mounted there), whether or not it holds
// a lower.md3. False with one line in `error` when there is no such folder.
bool findCharacterFolder(const std::string& player, std::string& playerDir, std::string& error);

enum class SceneSetup { Ready, BadUsage };

// Sets up the scene the options ask for, before any window or context
// exists: the fixed scene when they name no content, else the character,
// skin and weapon they name. BadUsage leaves one line in `error`.
SceneSetup setupScene(const Options& options, std::string& error);

// Frames the character opened by argument for a view of this size (the
// window, a picture or a sheet cell) and makes that the start view, facing
// the figure. Nothing is worked out again for the size last framed; the
// fixed scene's view is left as it is.
void frameCharacterFor(int width, int height);
