// Real files made by other people: Debian's openarena-data package, whose
// archives (zip files ending in .pk3) hold MD3 models, skins and textures.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

constexpr const char* kOpenArenaPackage = "/usr/share/games/openarena/baseoa";

// Extracts the files matching `pattern` (case-insensitive) of every archive
// into build/openarena/<folder>/<archive>/, once; later runs reuse them.
// The root folder, or "" when an archive could not be extracted (nothing is
// kept then, so the next run tries again).
std::string extractOpenArena(const std::string& folder, const std::string& pattern);

// Every regular file below root whose extension is `extension` (lower case,
// with the dot), whatever its case, sorted.
std::vector<std::filesystem::path> filesWithExtension(const std::string& root, const std::string& extension);
