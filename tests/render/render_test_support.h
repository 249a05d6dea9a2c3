// Fixtures for the drawing tests: models built in code, textures of flat
// bands placed in the registry, GL feedback of drawn vertices, and a platform
// that keeps the picture and counts the swaps of every presented frame.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include <algorithm>

#include "app/frame_loop.h"
#include "app/scene.h"
#include "input/camera.h"
#include "input/input.h"
#include "md3/md3_model.h"
#include "md3/normal_table.h"
#include "platform/platform.h"
#include "render/mesh_draw.h"
#include "support/gl_test_context.h"
#include "textures/texture_registry.h"
#include "video/window.h"

namespace render_test {

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

// The ramp's four bands, lightest last; none of them is near black.
constexpr Rgb kBands[4] = {{255, 64, 64}, {64, 255, 64}, {255, 255, 64}, {64, 64, 255}};
constexpr int kBandTexels = 4;  // per band, so linear filtering inside a band stays flat

// A 2D texture object made like the registry's uploads: linear filters, no
// mipmaps, default wrap modes.
inline GLuint makeTexture(int width, int height, const std::vector<uint8_t>& rgba)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

inline GLuint makeFlatTexture(Rgb colour)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 4; ++i) {
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, 255});
    }
    return makeTexture(2, 2, rgba);
}

// One row of four flat bands, kBandTexels texels each, along s.
inline GLuint makeBandTexture()
{
    std::vector<uint8_t> rgba;
    for (const Rgb& band : kBands) {
        for (int i = 0; i < kBandTexels; ++i) {
            rgba.insert(rgba.end(), {band.r, band.g, band.b, 255});
        }
    }
    return makeTexture(4 * kBandTexels, 1, rgba);
}

// Puts an entry straight into a registry slot (a name's home slot is its
// first byte modulo 99: "1d" lives in 49).
inline void placeTexture(int slot, const char* name, GLuint glName)
{
    auto entry = std::make_unique<TextureEntry>();
    entry->glName = glName;
    std::strncpy(entry->name, name, sizeof(entry->name) - 1);
    textureRegistry.slots[slot] = std::move(entry);
}

constexpr int kRampSlot = 49;

// The band a shading coordinate looks up on the ramp.
inline int bandOf(float shade)
{
    return static_cast<int>(shade * 4.0f);
}

struct Point3 {
    float x;
    float y;
    float z;
};

inline int16_t toFixed(float value)
{
    return static_cast<int16_t>(std::lround(value * 64.0f));
}

inline Md3Vertex vertexAt(Point3 p, uint8_t normal0 = 0, uint8_t normal1 = 0)
{
    Md3Vertex v;
    v.x = toFixed(p.x);
    v.y = toFixed(p.y);
    v.z = toFixed(p.z);
    v.normal[0] = normal0;
    v.normal[1] = normal1;
    return v;
}

// Builds meshes for a model one quad or triangle at a time, keeping the
// header counts and the arrays in step as a load would.
class MeshBuilder {
public:
    explicit MeshBuilder(const char* name) { std::strncpy(mesh.name, name, sizeof(mesh.name) - 1); }

    int addVertex(Point3 p, uint8_t n0, uint8_t n1, float s = 0.5f, float t = 0.5f)
    {
        mesh.vertices.push_back(vertexAt(p, n0, n1));
        mesh.texCoords.push_back(Md3TexCoord{s, t});
        return static_cast<int>(mesh.texCoords.size()) - 1;
    }

    void addTriangle(int a, int b, int c) { mesh.triangles.push_back(Md3Triangle{{a, b, c}}); }

    // A rectangle in a plane of constant z, facing +z (towards a viewer
    // looking down -z) and wound clockwise as that viewer sees it, as model
    // files wind their outside faces.
    void addFacingQuad(float left, float bottom, float right, float top, float z, uint8_t n0, uint8_t n1)
    {
        const int a = addVertex({left, bottom, z}, n0, n1, 0.1f, 0.1f);
        const int b = addVertex({left, top, z}, n0, n1, 0.1f, 0.9f);
        const int c = addVertex({right, top, z}, n0, n1, 0.9f, 0.9f);
        const int d = addVertex({right, bottom, z}, n0, n1, 0.9f, 0.1f);
        addTriangle(a, b, c);
        addTriangle(a, c, d);
    }

    Md3Mesh finish(int textureIndex = 0)
    {
        mesh.numVertexs = static_cast<int32_t>(mesh.texCoords.size());
        mesh.numMeshFrames = mesh.numVertexs > 0 ? static_cast<int32_t>(mesh.vertices.size()) / mesh.numVertexs : 0;
        mesh.numTriangles = static_cast<int32_t>(mesh.triangles.size());
        mesh.textureIndex = textureIndex;
        return mesh;
    }

    Md3Mesh mesh;
};

// A model of the given meshes with one frame and no tags.
inline Md3Model modelOf(std::vector<Md3Mesh> meshes, const char* path = "fixture\\model.md3")
{
    Md3Model model;
    model.path = path;
    std::memcpy(model.header.id, "IDP3", 4);
    model.header.version = 15;
    model.header.numMeshes = static_cast<int32_t>(meshes.size());
    model.header.numBoneFrames = 0;  // index of the last frame, as after a load
    model.frames.resize(1);
    model.meshes = std::move(meshes);
    model.fps = 10;
    return model;
}

// A closed cube of half size `half` around `centre`, turned by `yawDegrees`
// about y and then `pitchDegrees` about x, every triangle wound clockwise
// seen from outside. All corners carry one normal code.
inline Md3Mesh closedCube(Point3 centre, float half, float yawDegrees, float pitchDegrees, uint8_t n0, uint8_t n1)
{
    const float yaw = yawDegrees * 3.14159265f / 180.0f;
    const float pitch = pitchDegrees * 3.14159265f / 180.0f;
    auto place = [&](float x, float y, float z) {
        const float x1 = std::cos(yaw) * x + std::sin(yaw) * z;
        const float z1 = -std::sin(yaw) * x + std::cos(yaw) * z;
        const float y2 = std::cos(pitch) * y - std::sin(pitch) * z1;
        const float z2 = std::sin(pitch) * y + std::cos(pitch) * z1;
        return Point3{centre.x + x1 * half, centre.y + y2 * half, centre.z + z2 * half};
    };
    MeshBuilder builder("cube");
    int corner[8];
    for (int i = 0; i < 8; ++i) {
        corner[i] = builder.addVertex(place(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f), n0, n1);
    }
    // Faces as corner quads; each is turned clockwise from outside below.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    const std::vector<Md3Vertex>& v = builder.mesh.vertices;
    for (const auto& face : faces) {
        for (const auto& tri : {std::array<int, 3>{face[0], face[1], face[2]}, std::array<int, 3>{face[0], face[2], face[3]}}) {
            const Md3Vertex& a = v[static_cast<size_t>(corner[tri[0]])];
            const Md3Vertex& b = v[static_cast<size_t>(corner[tri[1]])];
            const Md3Vertex& c = v[static_cast<size_t>(corner[tri[2]])];
            const float abx = b.x - a.x, aby = b.y - a.y, abz = b.z - a.z;
            const float acx = c.x - a.x, acy = c.y - a.y, acz = c.z - a.z;
            const float nx = aby * acz - abz * acy, ny = abz * acx - abx * acz, nz = abx * acy - aby * acx;
            const float outX = a.x + b.x + c.x - 3.0f * toFixed(centre.x);
            const float outY = a.y + b.y + c.y - 3.0f * toFixed(centre.y);
            const float outZ = a.z + b.z + c.z - 3.0f * toFixed(centre.z);
            // Counter-clockwise from outside has its normal pointing out: turn it round.
            if (nx * outX + ny * outY + nz * outZ > 0.0f) {
                builder.addTriangle(corner[tri[0]], corner[tri[2]], corner[tri[1]]);
            } else {
                builder.addTriangle(corner[tri[0]], corner[tri[1]], corner[tri[2]]);
            }
        }
    }
    return builder.finish();
}

// Window coordinates, colour and texture coordinate of every vertex drawn
// while `draw` runs, in drawing order (OpenGL feedback, GL_4D_COLOR_TEXTURE).
struct FeedbackVertex {
    float x, y, z, w;
    float r, g, b, a;
    float s, t, p, q;
};

template <typename Draw>
std::vector<std::vector<FeedbackVertex>> feedbackPolygons(Draw draw)
{
    static std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<std::vector<FeedbackVertex>> polygons;
    EXPECT_GE(count, 0) << "feedback buffer overflow";
    for (GLint i = 0; i < count;) {
        const GLint token = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
        if (token == GL_POLYGON_TOKEN) {
            const int corners = static_cast<int>(buffer[static_cast<size_t>(i++)]);
            std::vector<FeedbackVertex> polygon(static_cast<size_t>(corners));
            for (FeedbackVertex& vertex : polygon) {
                std::memcpy(&vertex, &buffer[static_cast<size_t>(i)], sizeof(FeedbackVertex));
                i += 12;
            }
            polygons.push_back(polygon);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return polygons;
}

// Identity projection and modelview: a vertex (x, y, z) lands at window
// ((x + 1) * width / 2, (y + 1) * height / 2) with depth (z + 1) / 2.
inline void identityTransforms()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Where a point of the current modelview lands on the window, y from the top.
struct ScreenPoint {
    int x;
    int y;
};

inline ScreenPoint screenOf(Point3 p)
{
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble x = 0.0;
    GLdouble y = 0.0;
    GLdouble z = 0.0;
    gluProject(p.x, p.y, p.z, modelview, projection, viewport, &x, &y, &z);
    return ScreenPoint{static_cast<int>(x), videoSettings.height - 1 - static_cast<int>(y)};
}

inline float windowX(float x) { return (x + 1.0f) * static_cast<float>(videoSettings.width) / 2.0f; }
inline float windowY(float y) { return (y + 1.0f) * static_cast<float>(videoSettings.height) / 2.0f; }

// Forwards every service to the real platform; the buffer swap first keeps
// the picture about to be presented and counts the swap.
class PresentingPlatform : public Platform {
public:
    explicit PresentingPlatform(Platform& realPlatform) : inner(realPlatform) {}

    int swaps = 0;
    std::vector<uint8_t> presented;  // rows top first, RGBA

    int swapBuffers(PlatformHandle dc) override
    {
        ++swaps;
        const int width = videoSettings.width;
        const int height = videoSettings.height;
        std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        presented.resize(bottomUp.size());
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        for (int row = 0; row < height; ++row) {
            std::memcpy(&presented[static_cast<size_t>(height - 1 - row) * rowBytes],
                        &bottomUp[static_cast<size_t>(row) * rowBytes], rowBytes);
        }
        return inner.swapBuffers(dc);
    }

    // Keeps the last presented picture as a PPM file in the folder named by
    // QUOLEN_RENDER_SHOTS, when that is set (for looking at, never compared).
    void saveShot(const char* name) const
    {
        const char* folder = std::getenv("QUOLEN_RENDER_SHOTS");
        if (folder == nullptr || presented.empty()) {
            return;
        }
        const std::string path = std::string(folder) + "/" + name + ".ppm";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            return;
        }
        std::fprintf(file, "P6\n%d %d\n255\n", videoSettings.width, videoSettings.height);
        for (size_t i = 0; i < presented.size(); i += 4) {
            std::fwrite(&presented[i], 1, 3, file);
        }
        std::fclose(file);
    }

    Rgb pixel(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(videoSettings.width) + static_cast<size_t>(x)) * 4;
        return Rgb{presented[at], presented[at + 1], presented[at + 2]};
    }

    PlatformHandle getModuleHandle() override { return inner.getModuleHandle(); }
    int registerClass(const char* n, WindowProcedure p, PlatformHandle i) override { return inner.registerClass(n, p, i); }
    int unregisterClass(const char* n, PlatformHandle i) override { return inner.unregisterClass(n, i); }
    int changeDisplayMode(int w, int h, int b) override { return inner.changeDisplayMode(w, h, b); }
    void restoreDisplayMode() override { inner.restoreDisplayMode(); }
    void adjustWindowRect(PlatformRect& r) override { inner.adjustWindowRect(r); }
    PlatformHandle createWindow(const char* c, const char* t, int x, int y, int w, int h, PlatformHandle i) override
    {
        return inner.createWindow(c, t, x, y, w, h, i);
    }
    int destroyWindow(PlatformHandle w) override { return inner.destroyWindow(w); }
    void showWindow(PlatformHandle w) override { inner.showWindow(w); }
    void setForegroundWindow(PlatformHandle w) override { inner.setForegroundWindow(w); }
    void setFocus(PlatformHandle w) override { inner.setFocus(w); }
    int setWindowText(PlatformHandle w, const char* t) override { return inner.setWindowText(w, t); }
    int showCursor(bool s) override { return inner.showCursor(s); }
    PlatformHandle getDC(PlatformHandle w) override { return inner.getDC(w); }
    int releaseDC(PlatformHandle w, PlatformHandle d) override { return inner.releaseDC(w, d); }
    int choosePixelFormat(PlatformHandle d, const PixelFormatDescriptor& p) override { return inner.choosePixelFormat(d, p); }
    int setPixelFormat(PlatformHandle d, int f, const PixelFormatDescriptor& p) override { return inner.setPixelFormat(d, f, p); }
    PlatformHandle createContext(PlatformHandle d) override { return inner.createContext(d); }
    int makeCurrent(PlatformHandle d, PlatformHandle r) override { return inner.makeCurrent(d, r); }
    int deleteContext(PlatformHandle r) override { return inner.deleteContext(r); }
    void* getProcAddress(const char* n) override { return inner.getProcAddress(n); }
    bool glContextCurrent() override { return inner.glContextCurrent(); }
    int peekMessage(PlatformMessage& m) override { return inner.peekMessage(m); }
    void translateMessage(const PlatformMessage& m) override { inner.translateMessage(m); }
    intptr_t dispatchMessage(const PlatformMessage& m) override { return inner.dispatchMessage(m); }
    void postQuitMessage(int c) override { inner.postQuitMessage(c); }
    intptr_t defWindowProc(PlatformHandle w, uint32_t m, uintptr_t wp, intptr_t lp) override
    {
        return inner.defWindowProc(w, m, wp, lp);
    }
    int16_t getAsyncKeyState(int k) override { return inner.getAsyncKeyState(k); }
    int getCursorPos(PlatformPoint& p) override { return inner.getCursorPos(p); }
    int screenToClient(PlatformHandle w, PlatformPoint& p) override { return inner.screenToClient(w, p); }
    int clientToScreen(PlatformHandle w, PlatformPoint& p) override { return inner.clientToScreen(w, p); }
    int setCursorPos(int x, int y) override { return inner.setCursorPos(x, y); }
    uint32_t timeGetTime() override { return inner.timeGetTime(); }

private:
    Platform& inner;
};

inline bool near(Rgb actual, Rgb expected, int tolerance = 3)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

inline ::testing::AssertionResult sameColour(Rgb actual, Rgb expected, int tolerance = 3)
{
    if (near(actual, expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << "), expected (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ")";
}

inline Rgb modulate(Rgb a, Rgb b)
{
    return Rgb{static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
               static_cast<uint8_t>(a.b * b.b / 255)};
}

// Three quads side by side in front of the camera, each with its own normal
// code, so each shows one band of the ramp.
struct BandQuad {
    float left;
    float right;
    uint8_t n0;
    uint8_t n1;
};
constexpr BandQuad kBandQuads[] = {{-2.4f, -0.9f, 88, 191}, {-0.6f, 0.6f, 0, 0}, {0.9f, 2.4f, 17, 191}};
constexpr float kQuadDepth = -5.0f;

// The shading coordinate of a normal code against the fixed light.
inline float shadeOf(uint8_t n0, uint8_t n1)
{
    Vec3 light{0.0f, -6.0f, 4.0f};
    normalize(light);
    return std::max(0.0f, dot(NormalTable[n0][n1], light));
}

// Whole frames in a real context: the presenting platform keeps each
// presented picture, the records start empty and slot 0 holds a white null
// texture.
class FrameTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        presenting = std::make_unique<PresentingPlatform>(*sdl);
        setPlatform(presenting.get());
        buildNormalTable();
        resetTextureRegistry();
        resetInputState();
        resetScene();
        resetCamera();
        resetFrameClock();
        placeTexture(0, "", makeFlatTexture({255, 255, 255}));
    }

    void TearDown() override
    {
        if (sdl) {
            setPlatform(sdl.get());
        }
        resetScene();
        resetTextureRegistry();
        resetInputState();
        GlTest::TearDown();
    }

    std::unique_ptr<PresentingPlatform> presenting;
};

}  // namespace render_test
