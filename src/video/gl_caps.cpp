// OpenGL capabilities and default state.
#include "video/gl_caps.h"

#include <cstring>
#include <string>

#include "base/log.h"
#include "platform/platform.h"

bool multitextureSupported = false;

PfnMultiTexCoord1f glMultiTexCoord1fARB = nullptr;
PfnMultiTexCoord2f glMultiTexCoord2fARB = nullptr;
PfnMultiTexCoord3f glMultiTexCoord3fARB = nullptr;
PfnMultiTexCoord4f glMultiTexCoord4fARB = nullptr;
PfnActiveTexture glActiveTextureARB = nullptr;
PfnActiveTexture glClientActiveTextureARB = nullptr;

// Diffuse colour and position for light 1. A w of 1 makes it a positional light, and OpenGL
// transforms the position by the modelview matrix current at the glLightfv call.
const GLfloat lightDiffuse[4] = {0.9f, 0.9f, 0.9f, 1.0f};
const GLfloat lightPosition[4] = {0.0f, -6.0f, 4.0f, 1.0f};

namespace {
template <typename Pointer>
void fetchEntryPoint(Pointer& pointer, const char* name)
{
    // Whatever address the platform returns for name is cast to the pointer's type and stored
    // without a check.
    pointer = reinterpret_cast<Pointer>(platform().getProcAddress(name));
}
}

void resetGlCaps()
{
    multitextureSupported = false;
    glMultiTexCoord1fARB = nullptr;
    glMultiTexCoord2fARB = nullptr;
    glMultiTexCoord3fARB = nullptr;
    glMultiTexCoord4fARB = nullptr;
    glActiveTextureARB = nullptr;
    glClientActiveTextureARB = nullptr;
}

// Entries are compared whole, so a name that is only a prefix of an entry does not match. With
// list "GL_A\nGL_AB" and name "GL_AB", the first entry's length 4 differs from 5, and the second
// entry matches.
bool hasExtension(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr) {
        return false;
    }
    const std::size_t nameLength = std::strlen(name);
    const char* entry = list;
    while (true) {
        const char* end = std::strchr(entry, '\n');
        // The last entry has no newline after it, so its length runs to the terminator.
        const std::size_t entryLength = end != nullptr ? static_cast<std::size_t>(end - entry) : std::strlen(entry);
        if (entryLength == nameLength && std::strncmp(entry, name, nameLength) == 0) {
            return true;
        }
        if (end == nullptr) {
            return false;
        }
        entry = end + 1;
    }
}

// Needs a current context for glGetString. GL_EXTENSIONS separates names with spaces, while
// hasExtension splits on newlines only, hence the rewrite. On false, the six entry points are left
// as they were.
bool checkMultitexture()
{
    // A driver that gives no extension string offers no extensions.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::string list = extensions != nullptr ? extensions : "";
    for (char& c : list) {
        if (c == ' ') {
            c = '\n';
        }
    }
    if (!hasExtension(list.c_str(), "GL_ARB_multitexture") ||
        !hasExtension(list.c_str(), "GL_EXT_texture_env_combine")) {
        return false;
    }
    fetchEntryPoint(glMultiTexCoord1fARB, "glMultiTexCoord1fARB");
    fetchEntryPoint(glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
    fetchEntryPoint(glMultiTexCoord3fARB, "glMultiTexCoord3fARB");
    fetchEntryPoint(glMultiTexCoord4fARB, "glMultiTexCoord4fARB");
    fetchEntryPoint(glActiveTextureARB, "glActiveTextureARB");
    fetchEntryPoint(glClientActiveTextureARB, "glClientActiveTextureARB");
    return true;
}

// Always returns 1. createGLWindow calls it with the modelview matrix at identity, so the light
// position lands in eye coordinates.
int initGL()
{
    multitextureSupported = checkMultitexture();
    if (multitextureSupported) {
        logPrint("multiple textures extension supported");
    }

    glLightfv(GL_LIGHT1, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, lightPosition);
    glEnable(GL_LIGHT1);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);

    glClearColor(0.1f, 0.4f, 0.6f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // With the depth buffer cleared to 1.0, LEQUAL also passes fragments at exactly the stored
    // depth, such as a second pass over the same surface.
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_LIGHTING);

    // Texture parameters belong to the texture object, so these wrap modes go to whichever 1D
    // texture is bound when initGL runs.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    return 1;
}
