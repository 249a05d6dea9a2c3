// Textures made in memory for game data that has none of its own: the
// shading ramp and a white null texture. Their registry paths begin with '*',
// which no file of a character opened by argument is given.
#pragma once

#include <cstdint>
#include <vector>

#include "textures/tga.h"

constexpr const char* kBuiltInRampPath = "*ramp";
constexpr const char* kBuiltInWhitePath = "*white";
constexpr uint32_t kRampWidth = 256;

// The shading ramp, kRampWidth x 1 RGBA: three flat bands from shadow to light.
std::vector<uint8_t> rampPixels();

// True for the path of a built-in texture.
bool isBuiltInTexture(const char* path);

// A new image of the built-in texture at path, or null for any other path.
TgaImage* newBuiltInImage(const char* path);
