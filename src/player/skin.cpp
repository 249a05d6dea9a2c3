// Skin files: each word names a mesh and the texture it wears; the texture
// is registered under the mesh name and taken from the model's directory.
#include "player/skin.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/problems.h"
#include "files/game_file.h"
#include "player/tokenizer.h"
#include "textures/texture_registry.h"

namespace {

constexpr int kSkinWordSize = 1024;
constexpr int kSkinPathSize = 1024;

// The separators of skin words: space, tab, newline, carriage return,
// vertical tab and form feed. Other bytes, 0x80 and up included, belong to
// the word (the tokenizer splits there later).
bool isWordSeparator(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the next word into word; 0 at the end of the file. A word longer
// than 1023 characters keeps its first 1023 and the rest is dropped.
int readWord(ByteReader& file, char* word)
{
    int c = file.next();
    while (c >= 0 && isWordSeparator(c)) {
        c = file.next();
    }
    if (c < 0) {
        return 0;
    }
    int length = 0;
    while (c >= 0 && !isWordSeparator(c)) {
        if (length < kSkinWordSize - 1) {
            word[length++] = static_cast<char>(c);
        }
        c = file.next();
    }
    word[length] = '\0';
    return 1;
}

void lowerCase(char* text)
{
    for (char* c = text; *c != '\0'; ++c) {
        if (*c >= 'A' && *c <= 'Z') {
            *c = static_cast<char>(*c - 'A' + 'a');
        }
    }
}

// The last path component of a token. "/" splits words in the tokenizer,
// but a quoted token keeps it, and a backslash is never a separator; the
// host path mapping would turn either into real directories, so only the
// file name is kept and a skin can never reach outside the model directory.
const char* lastComponent(const char* token)
{
    const char* name = token;
    for (const char* c = token; *c != '\0'; ++c) {
        if (*c == '\\' || *c == '/') {
            name = c + 1;
        }
    }
    return name;
}

bool namesTextureFile(const char* name)
{
    return std::strstr(name, ".tga") != nullptr || std::strstr(name, ".jpg") != nullptr;
}

// The texture path as the word writes it (after its last comma, lower-cased,
// backslash separators), when it ends in the texture file the tokens found;
// else "".
std::string writtenTexturePath(const char* word, const char* textureFile)
{
    const char* comma = std::strrchr(word, ',');
    std::string written = comma != nullptr ? comma + 1 : "";
    for (char& c : written) {
        if (c == '/') {
            c = '\\';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const std::string file = std::string("\\") + textureFile;
    if (written.size() <= file.size() || written.compare(written.size() - file.size(), file.size(), file) != 0) {
        return "";
    }
    return written;
}

// The fix for a texture missing where the skin says and in the model's
// folder alike.
std::string nor(const char* folderPath)
{
    return std::string("name a texture that exists (the player's folder has no ") + lastComponent(folderPath) + " either)";
}

// Registers the word's texture under its mesh name and gives the mesh the
// slot found.
void applySkin(Md3Model& model, const char* skinPath, const char* word, const char* meshName,
               const char* textureFile, const char* modelDir, SkinLookup lookup)
{
    logPrint("loading skin %s for mesh %s", textureFile, meshName);

    char texturePath[kSkinPathSize];
    int pathLength = -1;
    bool refused = false;
    std::string written;
    if (lookup == SkinLookup::SearchPath) {
        written = writtenTexturePath(word, textureFile);
        refused = !written.empty() && !pathStaysInside(written.c_str());
        if (refused) {
            logPrint("^1%s: texture %s leads outside the game folders, refused", skinPath, written.c_str());
            noteProblem(ProblemSeverity::Error, skinPath, "refused-path", "name a path inside the game folders",
                        "texture %s leads outside the game folders", written.c_str());
        } else if (!written.empty() && written.size() < sizeof texturePath && gameFileExists(written.c_str())) {
            pathLength = std::snprintf(texturePath, sizeof texturePath, "%s", written.c_str());
        }
    }
    if (pathLength < 0) {
        pathLength = std::snprintf(texturePath, sizeof texturePath, "%s\\%s", modelDir, textureFile);
    }
    // A refused path has had its line; its file name is taken from the
    // model's folder only where that holds one.
    if (refused && pathLength >= 0 && pathLength < kSkinPathSize && !gameFileExists(texturePath)) {
        model.skinCount++;
        return;
    }
    if (pathLength < 0 || pathLength >= kSkinPathSize) {
        logPrint("^1skin texture path for mesh %s is longer than %d characters", meshName, kSkinPathSize - 1);
        model.skinCount++;
        return;
    }

    // Neither the path as written nor the file in the model's folder: the
    // fault is the path the skin wrote, and it is noted under that name.
    const bool writtenMissing = !written.empty() && !refused && written != texturePath &&
                                !gameFileExists(written.c_str()) && !gameFileExists(texturePath);
    if (writtenMissing) {
        noteProblem(ProblemSeverity::Error, written.c_str(), "missing-texture", nor(texturePath).c_str(),
                    "the texture file does not exist");
        muteProblems(true);
    }
    const int registered = registerTexture(meshName, texturePath);
    muteProblems(false);
    if (registered == 1) {
        logPrint("texture for %s mesh (%s) loaded", meshName, texturePath);
    } else {
        logPrint("failed: texture for %s mesh (%s) loaded", meshName, texturePath);
    }

    int slot = 0;
    findTexture(meshName, &slot);
    if (setMeshTexture(model, meshName, slot) < 0 && !model.meshes.empty()) {
        noteProblem(ProblemSeverity::Warning, skinPath, "unknown-mesh", "remove the line, or name a mesh of the model",
                    "a line names mesh \"%s\", which %s does not have", meshName, model.path.c_str());
    }
    model.skinCount++;
}

// Notes every mesh of the model that no line of the skin named.
void noteUncoveredMeshes(const Md3Model& model, const char* skinPath, const std::vector<bool>& covered)
{
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        if (!covered[i]) {
            noteProblem(ProblemSeverity::Warning, skinPath, "uncovered-mesh",
                        "add a line \"mesh,texture.tga\" for it",
                        "no line gives mesh \"%s\" of %s a texture", model.meshes[i].name, model.path.c_str());
        }
    }
}

// Marks the meshes of that name as named by the skin.
void markCovered(const Md3Model& model, const char* meshName, std::vector<bool>& covered)
{
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        if (std::strncmp(model.meshes[i].name, meshName, sizeof model.meshes[i].name) == 0) {
            covered[i] = true;
        }
    }
}

}  // namespace

// Reads the skin file and textures the model's meshes from modelDir.
void loadSkin(Md3Model& model, const char* skinPath, const char* modelDir, SkinLookup lookup)
{
    logPrint("loading skin file %s ....\n", skinPath);
    std::vector<uint8_t> bytes;
    if (readGameFile(skinPath, bytes) != kGameFileRead) {
        noteProblem(ProblemSeverity::Error, skinPath, "missing-skin", nullptr, "the skin file does not exist");
        return;
    }
    ByteReader file{bytes.data(), bytes.size()};
    std::vector<bool> covered(model.meshes.size(), false);
    setProblemSource(skinPath);

    char word[kSkinWordSize];
    char meshName[kTokenBufferSize];
    char textureFile[kTokenBufferSize];
    while (readWord(file, word)) {
        logPrint("%s\n", word);

        meshName[0] = '\0';
        textureFile[0] = '\0';
        bool tagWord = false;
        bool namedSomething = false;

        for (const char* position = nextToken(word); position != nullptr; position = nextToken(position)) {
            lowerCase(tokenBuffer);
            if (meshName[0] == '\0' && !tagWord && std::strstr(tokenBuffer, "tag_") != nullptr) {
                tagWord = true;
            } else if (meshName[0] == '\0' && !tagWord) {
                std::strcpy(meshName, tokenBuffer);
            } else if (meshName[0] != '\0' && !tagWord) {
                const char* name = lastComponent(tokenBuffer);
                // "null" hides a mesh on purpose.
                namedSomething = namedSomething || (name[0] != '\0' && std::strcmp(name, "null") != 0);
                if (namesTextureFile(name)) {
                    std::strcpy(textureFile, name);
                }
            }
        }

        if (meshName[0] != '\0' && textureFile[0] != '\0') {
            applySkin(model, skinPath, word, meshName, textureFile, modelDir, lookup);
        } else if (meshName[0] != '\0' && namedSomething) {
            noteProblem(ProblemSeverity::Warning, skinPath, "skin-line", "name a .tga file after the comma",
                        "the line for mesh \"%s\" names no .tga or .jpg texture", meshName);
        }
        if (meshName[0] != '\0' && (textureFile[0] != '\0' || namedSomething)) {
            markCovered(model, meshName, covered);
        }
    }
    setProblemSource(nullptr);
    noteUncoveredMeshes(model, skinPath, covered);
}
