// Textures from an MD3's stored shader names.
#include "player/model_shaders.h"

#include <string>

#include "base/log.h"
#include "files/game_file.h"
#include "textures/texture_registry.h"

namespace {

// Only the text's tail is lowercased, so the suffix must be given in lowercase; "SKIN.JPG" matches
// ".jpg".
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
    // Forward slashes become backslashes, the separator the character's other paths use, so the
    // same texture named either way registers as one path.
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    const size_t lastSeparator = path.rfind('\\');
    const size_t lastDot = path.rfind('.');
    // A dot counts as an extension only after the last separator: "models\a.b\skin" becomes
    // "models\a.b\skin.tga".
    if (lastDot == std::string::npos || (lastSeparator != std::string::npos && lastDot < lastSeparator)) {
        return path + ".tga";
    }
    // The fallback runs only when the ".jpg" is reported missing; if the ".tga" is missing too,
    // the ".jpg" path is kept.
    if (endsWith(path, ".jpg") && gameFileExists(path.c_str()) == 0) {
        const std::string asTga = path.substr(0, path.size() - 4) + ".tga";
        if (gameFileExists(asTga.c_str()) != 0) {
            return asTga;
        }
    }
    return path;
}

}  // namespace

void textureFromShaders(Md3Model& model)
{
    for (Md3Mesh& mesh : model.meshes) {
        if (mesh.skins.empty() || mesh.skins[0].name[0] == '\0') {
            continue;
        }
        const char* shaderName = mesh.skins[0].name;
        if (!pathStaysInside(shaderName)) {
            logPrint("^1%s: shader %s of mesh %s leads outside the game folders, refused", model.path.c_str(),
                     shaderName, mesh.name);
            continue;
        }
        // The texture is registered under its path: meshes that share a
        // texture share one entry.
        const std::string path = texturePathOf(shaderName);
        // A result other than 1 is only logged; the mesh still takes whatever slot the lookup
        // gives.
        if (registerTexture(path.c_str(), path.c_str()) == 1) {
            logPrint("texture for %s mesh (%s) loaded", mesh.name, path.c_str());
        } else {
            logPrint("failed: texture for %s mesh (%s) loaded", mesh.name, path.c_str());
        }
        // The slot stays 0 unless findTexture writes it.
        int slot = 0;
        findTexture(path.c_str(), &slot);
        mesh.textureIndex = slot;
    }
}
