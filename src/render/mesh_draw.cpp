// Mesh drawing: one vertex frame of a model in immediate mode. Every corner
// sends the skin texture coordinate, the decoded normal, the shading
// coordinate for the cel ramp and the position, in that order.
#include "render/mesh_draw.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>

#include "base/log.h"
#include "base/problems.h"
#include "input/input.h"
#include "md3/normal_table.h"
#include "render/draw_stats.h"
#include "textures/texture_registry.h"
#include "video/gl_caps.h"

namespace {

// The light direction of the shading coordinate: the position of light 1
// taken as a direction, in every model's own coordinates.
Vec3 shadingLightDirection()
{
    Vec3 light{lightPosition[0], lightPosition[1], lightPosition[2]};
    normalize(light);
    return light;
}

// The clamped cosine between a normal and the light; a value below 0 or
// not a number becomes 0, and there is no upper clamp.
float shadeOf(const Vec3& normal, const Vec3& light)
{
    const float shade = dot(normal, light);
    return shade > 0.0f ? shade : 0.0f;
}

// Binds the mesh's own texture, if it has one in a filled registry slot.
void bindMeshTexture(const Md3Mesh& mesh)
{
    if (mesh.textureIndex == 0) {
        return;
    }
    const TextureEntry* entry = textureSlot(mesh.textureIndex);
    if (entry == nullptr) {
        return;
    }
    if (multitextureSupported) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glBindTexture(GL_TEXTURE_2D, entry->glName);
}

// The nearest vertex frame the mesh holds; -1 when it holds none.
int meshFrameFor(const Md3Mesh& mesh, int frame)
{
    if (mesh.numVertexs <= 0) {
        return -1;
    }
    const std::size_t stride = static_cast<std::size_t>(mesh.numVertexs);
    const std::size_t frameCount = mesh.vertices.size() / stride;
    if (frameCount == 0) {
        return -1;
    }
    if (frame < 0) {
        return 0;
    }
    if (static_cast<std::size_t>(frame) >= frameCount) {
        return static_cast<int>(frameCount - 1);
    }
    return frame;
}

// A triangle whose three corners all lie inside the mesh's arrays.
bool cornersInside(const Md3Mesh& mesh, const Md3Triangle& triangle, std::size_t base)
{
    for (const int32_t vi : triangle.indexes) {
        if (vi < 0 || vi >= mesh.numVertexs) {
            return false;
        }
        const std::size_t index = static_cast<std::size_t>(vi);
        if (index >= mesh.texCoords.size() || base + index >= mesh.vertices.size()) {
            return false;
        }
    }
    return true;
}

void emitCorner(const Md3Mesh& mesh, std::size_t base, int32_t vi, const Vec3& light, bool sendShade)
{
    const std::size_t index = static_cast<std::size_t>(vi);
    const Md3Vertex& v = mesh.vertices[base + index];
    const Vec3& n = NormalTable[v.normal[0]][v.normal[1]];
    const Md3TexCoord& st = mesh.texCoords[index];

    if (multitextureSupported) {
        glMultiTexCoord2fARB(GL_TEXTURE0_ARB, st.s, st.t);
    } else {
        glTexCoord2f(st.s, st.t);
    }
    glNormal3f(n.x, n.y, n.z);
    if (sendShade) {
        const float shade = shadeOf(n, light);
        if (multitextureSupported) {
            glMultiTexCoord1fARB(GL_TEXTURE1_ARB, shade);
        } else {
            // On one unit the shading coordinate replaces the skin
            // coordinate: the corner goes out with (shade, 0), which is what
            // glTexCoord1f(shade) means. It is written out in full because
            // Mesa keeps t of the preceding glTexCoord2f when glTexCoord1f
            // follows it inside glBegin/glEnd, from the second corner on.
            glTexCoord2f(shade, 0.0f);
        }
    }
    glVertex3f(static_cast<float>(v.x) / 64.0f, static_cast<float>(v.y) / 64.0f, static_cast<float>(v.z) / 64.0f);
}

}  // namespace

float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void normalize(Vec3& v)
{
    const float length = static_cast<float>(std::sqrt(static_cast<double>(dot(v, v))));
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

void drawModelFrame(const Md3Model& model, int frame)
{
    const Vec3 light = shadingLightDirection();

    for (const Md3Mesh& mesh : model.meshes) {
        bindMeshTexture(mesh);

        // An animation range that does not fit the model draws the nearest
        // frame it has instead of reading past its vertices.
        const int meshFrame = meshFrameFor(mesh, frame);
        if (meshFrame < 0) {
            continue;
        }
        if (meshFrame != frame && !model.frameRangeReported) {
            model.frameRangeReported = true;
            logPrint("^1%s: frame %d lies outside the model's frames, drawing frame %d instead", model.path.c_str(),
                     frame, meshFrame);
            noteProblem(ProblemSeverity::Error, model.path.c_str(), "frame-range",
                        "make the animation.cfg ranges fit the model's frames",
                        "frame %d lies outside the model's frames, drawing frame %d instead", frame, meshFrame);
        }
        const std::size_t base = static_cast<std::size_t>(meshFrame) * static_cast<std::size_t>(mesh.numVertexs);
        drawStats.vertices += mesh.numVertexs;

        for (const Md3Triangle& triangle : mesh.triangles) {
            if (!cornersInside(mesh, triangle, base)) {
                continue;
            }
            drawStats.triangles += 1;
            // The ramp flag is read afresh: the outline pass clears it.
            const bool sendShade = renderToggles.shadingRamp != 0;
            glBegin(GL_TRIANGLES);
                emitCorner(mesh, base, triangle.indexes[0], light, sendShade);
                emitCorner(mesh, base, triangle.indexes[1], light, sendShade);
                emitCorner(mesh, base, triangle.indexes[2], light, sendShade);
            glEnd();
        }
    }
}
