// Built-in textures: the shading ramp and the white null texture.
#include "textures/built_in_textures.h"

#include <GL/gl.h>

#include <cstring>
#include <new>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr uint32_t kWhiteSize = 8;

}  // namespace

// The viewer samples the ramp with linear filtering and repeat wrapping, so
// a shade of exactly 0 (every surface turned away from the light) blends the
// first and the last texel half and half: both hold the shadow colour, which
// leaves only the few pixels whose shade comes within half a texel of 1 a
// little darker.
std::vector<uint8_t> rampPixels()
{
    const Rgb shadow{164, 142, 172};
    const Rgb middle{226, 216, 222};
    const Rgb light{255, 255, 255};
    std::vector<uint8_t> rgba(kRampWidth * 4);
    for (uint32_t x = 0; x < kRampWidth; ++x) {
        const double shade = (x + 0.5) / kRampWidth;
        const bool wrapsToShadow = x + 1 == kRampWidth;
        const Rgb c = (shade < 0.15 || wrapsToShadow) ? shadow : shade < 0.4 ? middle : light;
        rgba[x * 4 + 0] = c.r;
        rgba[x * 4 + 1] = c.g;
        rgba[x * 4 + 2] = c.b;
        rgba[x * 4 + 3] = 255;
    }
    return rgba;
}

bool isBuiltInTexture(const char* path)
{
    return path != nullptr && (std::strcmp(path, kBuiltInRampPath) == 0 || std::strcmp(path, kBuiltInWhitePath) == 0);
}

TgaImage* newBuiltInImage(const char* path)
{
    if (!isBuiltInTexture(path)) {
        return nullptr;
    }
    const bool ramp = std::strcmp(path, kBuiltInRampPath) == 0;
    std::vector<uint8_t> pixels = ramp ? rampPixels() : std::vector<uint8_t>(kWhiteSize * kWhiteSize * 4, 255);
    TgaImage* image = new (std::nothrow) TgaImage();
    if (image == nullptr) {
        return nullptr;
    }
    image->width = ramp ? kRampWidth : kWhiteSize;
    image->height = ramp ? 1 : kWhiteSize;
    image->format = GL_RGBA;
    image->pixels.reset(new (std::nothrow) uint8_t[pixels.size()]);
    if (!image->pixels) {
        delete image;
        return nullptr;
    }
    std::memcpy(image->pixels.get(), pixels.data(), pixels.size());
    return image;
}
