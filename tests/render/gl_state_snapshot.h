// A snapshot of the OpenGL state a frame can touch, on every texture unit the
// context offers, so two moments can be compared as a whole.
#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

#include "video/gl_caps.h"

#ifndef GL_ACTIVE_TEXTURE
// Gives the two names when gl.h lacks them; they are the active-texture and client-active-texture
// enums of the multitexture extension.
#define GL_ACTIVE_TEXTURE 0x84E0
#define GL_CLIENT_ACTIVE_TEXTURE 0x84E1
#endif

namespace render_test {

// Every value is stored as a double, so integer and float states compare the same way; the
// defaulted == compares name and values, so two snapshots compare entry by entry.
struct GlStateEntry {
    std::string name;
    std::vector<double> values;
    bool operator==(const GlStateEntry&) const = default;
};

// Lets gtest print a differing entry as its name followed by its values.
inline std::ostream& operator<<(std::ostream& out, const GlStateEntry& entry)
{
    out << entry.name << " =";
    for (const double value : entry.values) {
        out << " " << value;
    }
    return out;
}

class GlStateSnapshot {
public:
    // Kept in the order taken, so two snapshots only compare equal when they were built by the
    // same sequence of calls.
    std::vector<GlStateEntry> entries;

    void enabled(const std::string& name, GLenum cap) { add(name, {static_cast<double>(glIsEnabled(cap))}); }

    // Sixteen slots hold the largest query here, a 4 × 4 matrix; count chooses how many leading
    // values are kept and must not exceed 16.
    void integers(const std::string& name, GLenum query, int count)
    {
        GLint values[16] = {};
        glGetIntegerv(query, values);
        add(name, std::vector<double>(values, values + count));
    }

    void floats(const std::string& name, GLenum query, int count)
    {
        GLfloat values[16] = {};
        glGetFloatv(query, values);
        add(name, std::vector<double>(values, values + count));
    }

    // Reads the environment of whichever unit is active at the time of the call.
    void textureEnv(const std::string& name, GLenum query)
    {
        GLint value = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, query, &value);
        add(name, {static_cast<double>(value)});
    }

private:
    void add(const std::string& name, std::vector<double> values) { entries.push_back({name, std::move(values)}); }
};

// The state of the fixed-function pipeline as the frames and the panel use it.
inline GlStateSnapshot takeGlState()
{
    GlStateSnapshot s;
    GLint active = 0;
    // The caller's active unit, restored after the per-unit queries below change it.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);

    for (const auto& [name, cap] : std::initializer_list<std::pair<const char*, GLenum>>{
             {"depth test", GL_DEPTH_TEST}, {"lighting", GL_LIGHTING}, {"light 0", GL_LIGHT0},
             {"light 1", GL_LIGHT1}, {"cull face", GL_CULL_FACE}, {"blend", GL_BLEND}, {"alpha test", GL_ALPHA_TEST},
             {"line smooth", GL_LINE_SMOOTH}, {"color material", GL_COLOR_MATERIAL}, {"normalize", GL_NORMALIZE},
             {"fog", GL_FOG}, {"scissor", GL_SCISSOR_TEST}, {"vertex array", GL_VERTEX_ARRAY},
             {"color array", GL_COLOR_ARRAY}, {"texcoord array", GL_TEXTURE_COORD_ARRAY}}) {
        s.enabled(name, cap);
    }
    s.integers("depth func", GL_DEPTH_FUNC, 1);
    s.integers("depth mask", GL_DEPTH_WRITEMASK, 1);
    s.integers("cull face mode", GL_CULL_FACE_MODE, 1);
    s.integers("polygon mode", GL_POLYGON_MODE, 2);
    s.integers("blend src", GL_BLEND_SRC, 1);
    s.integers("blend dst", GL_BLEND_DST, 1);
    s.integers("shade model", GL_SHADE_MODEL, 1);
    s.integers("line smooth hint", GL_LINE_SMOOTH_HINT, 1);
    s.integers("matrix mode", GL_MATRIX_MODE, 1);
    s.integers("viewport", GL_VIEWPORT, 4);
    s.integers("modelview depth", GL_MODELVIEW_STACK_DEPTH, 1);
    s.integers("projection depth", GL_PROJECTION_STACK_DEPTH, 1);
    s.integers("attrib depth", GL_ATTRIB_STACK_DEPTH, 1);
    s.integers("client attrib depth", GL_CLIENT_ATTRIB_STACK_DEPTH, 1);
    s.integers("active texture", GL_ACTIVE_TEXTURE, 1);
    s.integers("client active texture", GL_CLIENT_ACTIVE_TEXTURE, 1);
    s.floats("current color", GL_CURRENT_COLOR, 4);
    s.floats("current normal", GL_CURRENT_NORMAL, 3);
    s.floats("line width", GL_LINE_WIDTH, 1);
    s.floats("modelview", GL_MODELVIEW_MATRIX, 16);
    s.floats("projection", GL_PROJECTION_MATRIX, 16);

    // Without multitexture only unit 0 is recorded and the active unit is never switched.
    const int units = multitextureSupported ? 2 : 1;
    for (int unit = 0; unit < units; ++unit) {
        const std::string prefix = "unit " + std::to_string(unit) + " ";
        if (multitextureSupported) {
            glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
        }
        s.enabled(prefix + "texture 1d", GL_TEXTURE_1D);
        s.enabled(prefix + "texture 2d", GL_TEXTURE_2D);
        s.integers(prefix + "binding 1d", GL_TEXTURE_BINDING_1D, 1);
        s.integers(prefix + "binding 2d", GL_TEXTURE_BINDING_2D, 1);
        s.textureEnv(prefix + "env mode", GL_TEXTURE_ENV_MODE);
        s.textureEnv(prefix + "combine rgb", GL_COMBINE_RGB_EXT);
        s.floats(prefix + "texture coords", GL_CURRENT_TEXTURE_COORDS, 4);
    }
    if (multitextureSupported) {
        // Restores the caller's unit, so taking a snapshot does not alter the state the next
        // snapshot records; the active texture entry was read before the loop, so it shows the
        // caller's unit.
        glActiveTextureARB(static_cast<GLenum>(active));
    }
    return s;
}

}  // namespace render_test
