// Info panel: formats the viewer's state into a fixed text buffer, turns the
// text into quads with stb_easy_font (into a fixed vertex buffer) and draws
// them over a dark translucent backing, all inside one saved and restored
// state.
#include "render/info_panel.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>

#include <stb/stb_easy_font.h>

#include "input/animation_controls.h"
#include "input/input.h"
#include "player/anim_config.h"
#include "player/scene_records.h"
#include "render/draw_stats.h"
#include "render/frame_clock.h"
#include "video/gl_caps.h"

namespace {

constexpr float kMargin = 6.0f;
constexpr GLfloat kBackingColor[4] = {0.0f, 0.0f, 0.0f, 0.6f};

char panelText[kInfoPanelTextSize];
// stb_easy_font writes 16 bytes a vertex (x, y, z, colour) and about 270
// bytes a character; a panel that does not fit is cut, never overrun.
float panelVertices[1 << 16];

const char* onOff(int32_t flag)
{
    return flag != 0 ? "on" : "off";
}

// Appends to text at *used, keeping the NUL; a line that does not fit is cut.
__attribute__((format(printf, 4, 5))) void appendLine(char* text, std::size_t size, std::size_t* used,
                                                      const char* format, ...)
{
    if (*used + 1 >= size) {
        return;
    }
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text + *used, size - *used, format, args);
    va_end(args);
    if (written > 0) {
        *used += static_cast<std::size_t>(written);
        if (*used >= size) {
            *used = size - 1;
        }
    }
}

void partLine(char* text, std::size_t size, std::size_t* used, const char* partName, int number, const Md3Model& part)
{
    appendLine(text, size, used, "%s %s  frame %d in %d-%d at %d fps\n", partName, animationName(number),
               part.currentFrame, part.startFrame, part.endFrame, part.fps);
}

// stb_easy_font has glyphs for the printable ASCII characters only and reads
// past its tables for any other byte, so a name from the file system (UTF-8,
// a tab) shows '?' in their place.
void keepPrintable(char* text)
{
    for (char* c = text; *c != '\0'; ++c) {
        if (*c != '\n' && (*c < ' ' || *c > '~')) {
            *c = '?';
        }
    }
}

void disableTextures()
{
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

void formatInfoPanel(char* text, std::size_t size)
{
    if (size == 0) {
        return;
    }
    text[0] = '\0';
    std::size_t used = 0;
    const PlayerModel& player = players[1];
    appendLine(text, size, &used, "character %s, skin %s\n", sceneNames.playerDir, sceneNames.skinName);
    appendLine(text, size, &used, "weapon %s\n", sceneNames.weaponPath);
    partLine(text, size, &used, "torso", player.torsoAnimation, player.upper);
    partLine(text, size, &used, "legs", player.legsAnimation, player.lower);
    appendLine(text, size, &used, "%s, %d fps\n", animationControls.paused != 0 ? "paused" : "playing",
               frameClock.fpsShown);
    appendLine(text, size, &used, "%d triangles, %d vertices drawn per frame\n", drawStats.triangles,
               drawStats.vertices);
    appendLine(text, size, &used, "F1 wireframe %s, F2 lighting %s, F3 skins %s, F4 cel %s, F5 ramp %s\n",
               onOff(renderToggles.wireframe), onOff(renderToggles.lighting), onOff(renderToggles.texturing),
               onOff(renderToggles.celShading), onOff(renderToggles.shadingRamp));
    appendLine(text, size, &used, "Up/Down torso  Left/Right legs  Space pause  N step  H hide");
    keepPrintable(text);
}

void drawInfoPanel()
{
    formatInfoPanel(panelText, sizeof panelText);
    const int quads =
        stb_easy_font_print(kMargin, kMargin, panelText, nullptr, panelVertices, static_cast<int>(sizeof panelVertices));
    const float right = static_cast<float>(stb_easy_font_width(panelText)) + 2.0f * kMargin;
    const float bottom = static_cast<float>(stb_easy_font_height(panelText)) + 2.0f * kMargin;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);

    // Window pixels, y downwards as stb_easy_font lays the text out.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, static_cast<GLdouble>(viewport[2]), static_cast<GLdouble>(viewport[3]), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    if (multitextureSupported) {
        glActiveTextureARB(GL_TEXTURE1_ARB);
        disableTextures();
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    disableTextures();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glColor4fv(kBackingColor);
    glBegin(GL_QUADS);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(0.0f, bottom);
        glVertex2f(right, bottom);
        glVertex2f(right, 0.0f);
    glEnd();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 16, panelVertices);
    glDrawArrays(GL_QUADS, 0, quads * 4);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
