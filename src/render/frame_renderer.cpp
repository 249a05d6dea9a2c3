// Frame renderer: one complete frame. Cel-shaded mode draws a fill pass whose
// shading coordinate looks up the ramp texture "1d" and then an outline pass
// of thick black lines over the faces that point away from the viewer; plain
// mode draws once with the skins, lighting and wireframe as the toggles say.
// The info panel, when shown, goes over the finished scene.
//
// Each pass sets the state it needs and leaves the rest to the next frame. The
// texture environments set for the ramp are never set back, so once a
// cel-shaded frame has run on two units, unit 0 keeps its combine-with-replace
// environment for all later drawing, the plain mode included.
#include "render/frame_renderer.h"

#include <GL/gl.h>

#include "input/animation_controls.h"
#include "input/camera.h"
#include "input/input.h"
#include "md3/animation.h"
#include "player/scene_records.h"
#include "render/draw_stats.h"
#include "render/frame_clock.h"
#include "render/info_panel.h"
#include "render/model_hierarchy.h"
#include "platform/platform.h"
#include "textures/texture_registry.h"
#include "video/gl_caps.h"
#include "video/window.h"

namespace {

constexpr GLfloat kFillColor[4] = {1.0f, 1.0f, 1.0f, 0.5f};

void drawScene()
{
    drawModelHierarchy(players[1].lower);
}

// The texture object of a registry slot; an empty slot gives the default one.
GLuint slotTextureName(int slot)
{
    const TextureEntry* entry = textureSlot(slot);
    return entry != nullptr ? entry->glName : 0;
}

void setLighting()
{
    if (renderToggles.lighting != 0) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
}

// The ramp on unit 1: unit 0 replaces the colour by the skin texel (or passes
// the vertex colour on when texturing is off), unit 1 multiplies by the ramp
// texel at (shade, 0). The ramp is a two-dimensional texture object, so the
// one-dimensional bind is refused and unit 1's two-dimensional binding is the
// one that takes effect.
void setUpRampTwoUnits(GLuint rampName)
{
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    if (renderToggles.texturing != 0) {
        glEnable(GL_TEXTURE_2D);
    }
    glDisable(GL_TEXTURE_1D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_EXT));
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, static_cast<GLfloat>(GL_REPLACE));

    glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_1D, rampName);
    glBindTexture(GL_TEXTURE_2D, rampName);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_COMBINE_EXT));
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, static_cast<GLfloat>(GL_MODULATE));
    // Unit 1 stays active; the mesh draw selects unit 0 before binding a skin.
}

// One unit: the skin stays bound to the two-dimensional target and is looked
// up at (shade, 0), since the shading coordinate replaces the skin coordinate.
void setUpRampOneUnit(GLuint rampName)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, rampName);
}

void fillPass()
{
    if (multitextureSupported) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_LIGHTING);
    glCullFace(GL_FRONT);
    setLighting();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // Without "1d" the ramp is the null texture of slot 0.
    int ramp = 0;
    findTexture("1d", &ramp);

    glColor4fv(kFillColor);
    glEnable(GL_TEXTURE_2D);
    if (renderToggles.shadingRamp != 0) {
        if (multitextureSupported) {
            setUpRampTwoUnits(slotTextureName(ramp));
        } else {
            setUpRampOneUnit(slotTextureName(ramp));
        }
    }
    glDepthFunc(GL_LESS);

    drawScene();

    glDisable(GL_BLEND);
    if (multitextureSupported) {
        glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
    }
}

// Model files wind their triangles clockwise seen from outside, so culling
// the back faces of OpenGL's counter-clockwise convention keeps the faces
// that point away from the viewer: their edges show only along the
// silhouette, where the depth test lets the thick lines through.
void outlinePass()
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(3.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);

    // No shading coordinate for the lines.
    const int32_t shadingRamp = renderToggles.shadingRamp;
    renderToggles.shadingRamp = 0;
    glDisable(GL_TEXTURE_2D);

    drawScene();

    renderToggles.shadingRamp = shadingRamp;
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
}

// Draws with GL_LEQUAL, which the start-up state and every outline pass
// leave, and on the active unit: unit 0 at start and after every cel frame.
void plainPass()
{
    glPolygonMode(GL_FRONT_AND_BACK, renderToggles.wireframe != 0 ? GL_LINE : GL_FILL);
    if (renderToggles.texturing != 0) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_TEXTURE_1D);
    setLighting();

    drawScene();
}

}  // namespace

int renderFrame()
{
    resetDrawStats();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    applyCamera();

    if (renderToggles.celShading != 0) {
        fillPass();
        outlinePass();
    } else {
        plainPass();
    }

    // Over the finished scene, with its state given back afterwards.
    if (animationControls.panelShown != 0) {
        drawInfoPanel();
    }

    frameClock.frameCount += 1;
    platform().swapBuffers(hDC);
    return 1;
}
