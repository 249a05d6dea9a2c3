// Texture registry. (Placeholder until the registry lands.)
#include "textures/texture_registry.h"

TextureRegistry textureRegistry;

void resetTextureRegistry()
{
    for (auto& slot : textureRegistry.slots) {
        slot.reset();
    }
}

int registerTexture(const char* /*name*/, const char* /*path*/)
{
    return 0;
}

int findTexture(const char* /*name*/, int* /*slot*/)
{
    return 0;
}

int loadtex(TextureEntry* /*entry*/)
{
    return 0;
}

int releaseTexture(int /*slot*/)
{
    return 1;
}

TextureEntry* textureSlot(int slot)
{
    if (slot < 0 || slot >= kTextureSlots) {
        return nullptr;
    }
    return textureRegistry.slots[slot].get();
}
