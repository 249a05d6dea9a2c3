// Texture registry: 99 slots of named textures with open addressing keyed by
// the first byte of the name; uploads each entry's TGA image as a GL texture.
#include "textures/texture_registry.h"

#include <GL/gl.h>

#include <cstring>
#include <new>

#include "base/log.h"
#include "base/problems.h"
#include "platform/platform.h"
#include "textures/built_in_textures.h"
#include "textures/tga.h"

TextureRegistry textureRegistry;

namespace {

constexpr char kReleasedMark = 1;

int homeSlot(const char* name)
{
    return static_cast<unsigned char>(name[0]) % kTextureSlots;
}

// The slot after `slot` on the probe that began at `home`, or -1 when the
// probe is over. The probe never examines the slot just before the home
// slot: a name can never live there, so a full table is detected after one
// pass. A probe from slot 0 covers all 99 slots.
int nextProbeSlot(int home, int slot)
{
    const int next = (slot + 1) % kTextureSlots;
    const int stop = home == 0 ? 0 : home - 1;
    return next == stop ? -1 : next;
}

bool sameName(const TextureEntry& entry, const char* name)
{
    return std::strncmp(entry.name, name, kTextureNameSize) == 0;
}

}  // namespace

void resetTextureRegistry()
{
    for (auto& slot : textureRegistry.slots) {
        slot.reset();
    }
}

int registerTexture(const char* name, const char* path)
{
    if (name == nullptr || path == nullptr || path[0] == '\0') {
        return 0;
    }
    if (textureRegistry.slots[0] && name[0] == '\0') {
        return 0;
    }
    if (strnlen(name, kTextureNameSize) >= kTextureNameSize || strnlen(path, kTexturePathSize) >= kTexturePathSize) {
        return 0;
    }
    const int home = homeSlot(name);
    int slot = home;
    for (; slot >= 0; slot = nextProbeSlot(home, slot)) {
        const TextureEntry* entry = textureRegistry.slots[slot].get();
        if (entry == nullptr) {
            break;
        }
        if (sameName(*entry, name)) {
            return 1;
        }
        if (entry->name[0] == kReleasedMark) {
            break;
        }
    }
    if (slot < 0) {
        return 0;
    }
    if (!textureRegistry.slots[slot]) {
        textureRegistry.slots[slot].reset(new (std::nothrow) TextureEntry());
        if (!textureRegistry.slots[slot]) {
            return 0;
        }
    }
    TextureEntry& entry = *textureRegistry.slots[slot];
    std::memset(entry.name, 0, sizeof entry.name);
    std::memset(entry.path, 0, sizeof entry.path);
    std::memcpy(entry.name, name, std::strlen(name));
    std::memcpy(entry.path, path, std::strlen(path));
    return loadtex(&entry);
}

int findTexture(const char* name, int* slot)
{
    if (name == nullptr || strnlen(name, 2) < 2) {
        return 0;
    }
    const int home = homeSlot(name);
    for (int i = home; i >= 0; i = nextProbeSlot(home, i)) {
        const TextureEntry* entry = textureRegistry.slots[i].get();
        if (entry == nullptr) {
            return 0;
        }
        if (sameName(*entry, name)) {
            if (slot != nullptr) {
                *slot = i;
            }
            return 1;
        }
    }
    return 0;
}

int loadtex(TextureEntry* entry)
{
    if (entry == nullptr) {
        logPrint("^1texture is null");
        return 0;
    }
    const int callsBefore = problemList.calls;
    TgaImage* image = isBuiltInTexture(entry->path) ? newBuiltInImage(entry->path) : loadTgaImage(entry->path);
    if (image == nullptr) {
        logPrint("^1unable to load file %s", entry->path);
        // The reader notes why when it can tell; otherwise say that it failed.
        if (problemList.calls == callsBefore) {
            noteProblem(ProblemSeverity::Error, entry->path, "unreadable-texture", nullptr,
                        "the texture cannot be loaded");
        }
        return 0;
    }
    // The scene registers its textures before the window exists; then the
    // image is still read, but no GL call is made. The platform knows whether
    // a context is current, whichever window system made it.
    if (glContextIsCurrent()) {
        GLuint name = 0;
        glGenTextures(1, &name);
        entry->glName = name;
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(image->format), static_cast<GLsizei>(image->width),
                     static_cast<GLsizei>(image->height), 0, image->format, GL_UNSIGNED_BYTE, image->pixels.get());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    freeTgaImage(image);
    logPrint("loadtex() true");
    return 1;
}

int releaseTexture(int slot)
{
    TextureEntry* entry = textureSlot(slot);
    if (entry != nullptr) {
        entry->name[0] = kReleasedMark;
        entry->path[0] = '\0';
    }
    return 1;
}

TextureEntry* textureSlot(int slot)
{
    if (slot < 0 || slot >= kTextureSlots) {
        return nullptr;
    }
    return textureRegistry.slots[slot].get();
}
