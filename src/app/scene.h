// The fixed scene: the character "sonic" holding the plasma weapon.
#pragma once

#include <string>

#include "app/options.h"
#include "player/scene_records.h"

// The fixed scene: "sonic" with the plasma weapon, from the current folder.
int initGame();

enum class SceneSetup { Ready, BadUsage };

// Sets up the scene the options ask for, before any window or context
// exists: the fixed scene when they name no content, else the character,
// skin and weapon they name. BadUsage leaves one line in `error`.
SceneSetup setupScene(const Options& options, std::string& error);
