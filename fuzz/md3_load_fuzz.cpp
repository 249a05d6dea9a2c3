// Fuzz target: the MD3 loader, then what the program does with a record
// whatever the load returned (texture all meshes and one by name, walk every
// array by the counts it holds). resetModel is left out: it only adds the
// normal table rebuild, which would slow every run down.
#include <cstddef>
#include <cstdint>

#include "base/log.h"
#include "fuzz_input_file.h"
#include "md3/md3_model.h"

namespace {
void discardLog(const char*, void*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = writeFuzzInputFile(data, size);
    if (path == nullptr) {
        return 0;
    }
    setLogSink(discardLog, nullptr);
    Md3Model model;
    const int result = loadModel(model, path);
    if (result != kMd3Loaded && (!model.meshes.empty() || !model.tags.empty() || model.header.numMeshes != 0 ||
                                 model.header.numTags != 0)) {
        __builtin_trap();  // a refused load must leave no meshes and no tags
    }
    setAllMeshTextures(model, 0);
    setMeshTexture(model, "tag_weapon", 3);
    // Touch every element the counts promise, as drawing and tag linking do.
    unsigned sum = 0;
    const int frames = result == kMd3Loaded ? model.header.numBoneFrames + 1 : 0;
    for (int f = 0; f < frames; ++f) {
        for (int t = 0; t < model.header.numTags; ++t) {
            sum += static_cast<unsigned>(model.tags.at(static_cast<size_t>(f * model.header.numTags + t)).name[0]);
        }
    }
    for (int m = 0; m < model.header.numMeshes; ++m) {
        const Md3Mesh& mesh = model.meshes.at(static_cast<size_t>(m));
        for (int f = 0; f < frames; ++f) {
            for (const Md3Triangle& triangle : mesh.triangles) {
                for (int32_t index : triangle.indexes) {
                    sum += static_cast<unsigned>(
                        mesh.vertices.at(static_cast<size_t>(f * mesh.numVertexs + index)).normal[0]);
                    sum += static_cast<unsigned>(mesh.texCoords.at(static_cast<size_t>(index)).s != 0.0f);
                }
            }
        }
    }
    releaseModel(model);
    setLogSink(nullptr, nullptr);
    return static_cast<int>(sum & 0);
}
