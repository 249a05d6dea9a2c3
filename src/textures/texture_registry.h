// Texture registry: 99 slots of named textures with open addressing keyed by
// the first byte of the name. Other code keeps slot indices; slot 0 is the
// null texture, and a mesh with slot 0 has no texture of its own.
#pragma once

#include <cstdint>
#include <memory>

constexpr int kTextureSlots = 99;
constexpr int kTextureNameSize = 100;  // at most 99 characters and the NUL
constexpr int kTexturePathSize = 259;  // at most 258 characters and the NUL

struct TextureEntry {
    uint32_t glName = 0;              // texture object of the last successful upload
    char name[kTextureNameSize] = {};  // a first byte of 1 marks a released entry
    char path[kTexturePathSize] = {};
};

struct TextureRegistry {
    std::unique_ptr<TextureEntry> slots[kTextureSlots];
};

extern TextureRegistry textureRegistry;

// Empties every slot (tests; the viewer never does this).
void resetTextureRegistry();

// 1 if the name is present already or a new entry was filled and uploaded;
// 0 if refused or the image failed to load.
int registerTexture(const char* name, const char* path);

// 1 and the slot in *slot when found; 0 otherwise, *slot untouched.
int findTexture(const char* name, int* slot);

// Reads the entry's image and uploads it into the current context. While no
// GL context is current (the scene registers its textures before the window
// exists) the image is still read and "loadtex() true" logged, but no GL call
// is made and glName keeps its value.
int loadtex(TextureEntry* entry);

// Marks the slot's entry released. Returns 1.
int releaseTexture(int slot);

// The entry in a slot, or null when the slot is empty or out of range.
TextureEntry* textureSlot(int slot);
