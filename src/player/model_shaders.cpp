// Textures from an MD3's stored shader names.
#include "player/model_shaders.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/log.h"
#include "files/game_file.h"
#include "textures/texture_registry.h"

namespace {

bool endsWith(const std::string& text, const char* suffix)
{
    const std::string tail = suffix;
    if (text.size() < tail.size()) {
        return false;
    }
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (c != tail[i]) {
            return false;
        }
    }
    return true;
}

// The program path of the texture a shader name means.
std::string texturePathOf(const char* shaderName)
{
    std::string path = shaderName;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    const size_t lastSeparator = path.rfind('\\');
    const size_t lastDot = path.rfind('.');
    if (lastDot == std::string::npos || (lastSeparator != std::string::npos && lastDot < lastSeparator)) {
        return path + ".tga";
    }
    if (endsWith(path, ".jpg") && gameFileExists(path.c_str()) == 0) {
        const std::string asTga = path.substr(0, path.size() - 4) + ".tga";
        if (gameFileExists(asTga.c_str()) != 0) {
            return asTga;
        }
    }
    return path;
}

int32_t readInt(const std::vector<uint8_t>& bytes, int64_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | bytes[static_cast<size_t>(at + i)];
    }
    return static_cast<int32_t>(value);
}

// The first shader name of each mesh where the file stores it: at the
// shader offset of the mesh header (the loader's records hold the names that
// follow the header, which is where most exporters, but not all, put them).
std::vector<std::string> storedShaderNames(const Md3Model& model)
{
    std::vector<std::string> names(model.meshes.size());
    std::vector<uint8_t> bytes;
    if (readGameFile(model.path.c_str(), bytes) != kGameFileRead) {
        return names;
    }
    const int64_t size = static_cast<int64_t>(bytes.size());
    int64_t meshStart = model.header.tag_end;
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        if (meshStart < 0 || meshStart + 108 > size) {
            break;
        }
        const int64_t shaderCount = readInt(bytes, meshStart + 76);
        const int64_t shaderStart = meshStart + readInt(bytes, meshStart + 92);
        if (shaderCount > 0 && shaderStart >= meshStart && shaderStart + 68 <= size) {
            const char* text = reinterpret_cast<const char*>(&bytes[static_cast<size_t>(shaderStart)]);
            names[i] = std::string(text, strnlen(text, 63));
        }
        const int64_t meshSize = readInt(bytes, meshStart + 104);
        if (meshSize <= 0) {
            break;
        }
        meshStart += meshSize;
    }
    return names;
}

}  // namespace

void textureFromShaders(Md3Model& model)
{
    const std::vector<std::string> stored = storedShaderNames(model);
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        Md3Mesh& mesh = model.meshes[i];
        std::string shader = stored[i];
        if (shader.empty() && !mesh.skins.empty()) {
            shader = std::string(mesh.skins[0].name, strnlen(mesh.skins[0].name, sizeof mesh.skins[0].name));
        }
        if (shader.empty()) {
            continue;
        }
        const char* shaderName = shader.c_str();
        if (!pathStaysInside(shaderName)) {
            logPrint("^1%s: shader %s of mesh %s leads outside the game folders, refused", model.path.c_str(),
                     shaderName, mesh.name);
            continue;
        }
        // The texture is registered under its path: meshes that share a
        // texture share one entry.
        const std::string path = texturePathOf(shaderName);
        if (registerTexture(path.c_str(), path.c_str()) == 1) {
            logPrint("texture for %s mesh (%s) loaded", mesh.name, path.c_str());
        } else {
            logPrint("failed: texture for %s mesh (%s) loaded", mesh.name, path.c_str());
        }
        int slot = 0;
        findTexture(path.c_str(), &slot);
        mesh.textureIndex = slot;
    }
}
