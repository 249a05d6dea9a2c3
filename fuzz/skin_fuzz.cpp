// Fuzz target: the skin file reader. The input is written to a skin file in
// a scratch directory that also holds one valid texture, and read for a
// model with a few meshes. A skin may only ever register paths inside the
// model directory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/log.h"
#include "md3/md3_model.h"
#include "player/skin.h"
#include "textures/texture_registry.h"
#include "textures/tga_writer.h"

namespace {

void dropLine(const char* /*line*/, void* /*user*/)
{
}

struct Scratch {
    std::string dir;
    std::string skinPath;

    Scratch()
    {
        char pattern[] = "/tmp/quolen_skin_fuzz_XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::abort();
        }
        dir = pattern;
        skinPath = dir + "/fuzz.skin";
        const uint8_t pixels[4] = {1, 2, 3, 255};
        writeTgaFile((dir + "/body.tga").c_str(), 1, 1, pixels, 2, 32);
        setLogSink(dropLine, nullptr);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scratch scratch;

    std::FILE* file = std::fopen(scratch.skinPath.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    resetTextureRegistry();
    Md3Model model;
    model.meshes.resize(3);
    std::strcpy(model.meshes[0].name, "m_body");
    std::strcpy(model.meshes[1].name, "h_head");
    std::strcpy(model.meshes[2].name, "x");
    loadSkin(model, scratch.skinPath.c_str(), scratch.dir.c_str());

    const std::string prefix = scratch.dir + "\\";
    for (int slot = 0; slot < kTextureSlots; ++slot) {
        const TextureEntry* entry = textureSlot(slot);
        if (entry == nullptr) {
            continue;
        }
        const char* fileName = entry->path + prefix.size();
        if (std::strncmp(entry->path, prefix.c_str(), prefix.size()) != 0 || std::strchr(fileName, '/') != nullptr ||
            std::strchr(fileName, '\\') != nullptr) {
            __builtin_trap();
        }
    }
    for (const Md3Mesh& mesh : model.meshes) {
        if (mesh.textureIndex < 0 || mesh.textureIndex >= kTextureSlots) {
            __builtin_trap();
        }
    }
    return 0;
}
