// --check: loads each character the options name as the viewer would, draws
// nothing, and reports what the loaders and the player check noted.
#pragma once

#include <string>

#include "app/options.h"

// Checks the characters and skins the options name and fills `report` with
// the text lines or the JSON array. Returns 0 when nothing is wrong, 1 when
// something is, 2 for bad usage (one line in `error`).
int checkCharacters(const Options& options, std::string& report, std::string& error);
