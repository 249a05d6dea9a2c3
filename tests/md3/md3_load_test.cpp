// Loading MD3 files into model records: well-formed files written by the
// writer, the -1 and -2 refusals, malformed files, and the operations that
// reset and texture a record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "md3/md3_model.h"
#include "md3/md3_writer.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

namespace {

// Frame and tag counts of the fixture; the offsets below are derived from them, and the load test
// expects the header's numBoneFrames to come back as kFrames - 1.
constexpr int kFrames = 3;
constexpr int kTags = 2;

// File offsets of the fixture below: header 108, 3 frames of 56, 3 x 2 tags
// of 112, then the meshes.
constexpr int kTagStart = 108 + kFrames * 56;
// Worked through: kTagStart = 108 + 3 * 56 = 276 and kFirstMesh = 276 + 6 * 112 = 948, so mesh 0's
// header begins at byte 948.
constexpr int kFirstMesh = kTagStart + kFrames * kTags * 112;
// Mesh 0: header 108, 2 skins, 2 triangles, 4 vertices, 3 frames.
constexpr int kMesh0TriStart = 108 + 2 * 68;
constexpr int kMesh0TexvecStart = kMesh0TriStart + 2 * 12;
constexpr int kMesh0VertexStart = kMesh0TexvecStart + 4 * 8;
constexpr int kMesh0Size = kMesh0VertexStart + 3 * 4 * 8;
// Absolute offset of mesh 1: 948 + 396 = 1344, where a mesh's own header fields are patched at
// kSecondMesh + 72 and onward.
constexpr int kSecondMesh = kFirstMesh + kMesh0Size;
// Mesh 1: header 108, no skins, 1 triangle, 3 vertices, 4 frames.
constexpr int kMesh1Size = 108 + 12 + 3 * 8 + 4 * 3 * 8;
// Mesh 1 takes 108 + 12 + 24 + 96 = 240 bytes, so the whole file is 1344 + 240 = 1584 bytes, which
// the first test checks against the writer's output.
constexpr int kFileSize = kSecondMesh + kMesh1Size;

// Zero-fills the field first, so shorter text ends in a terminator; text as long as the field
// fills every byte and leaves none.
void setName(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size));
}

// Encodes frame and vertex into every field so a misplaced read shows up; frame 2, vertex 3 gives
// x 203, y -203, z -991 and normal bytes 12 and 203.
Md3Vertex vertexOf(int frame, int v)
{
    Md3Vertex vertex;
    vertex.x = static_cast<int16_t>(frame * 100 + v);
    vertex.y = static_cast<int16_t>(-(frame * 100 + v));
    vertex.z = static_cast<int16_t>(v * 3 - 1000);
    vertex.normal[0] = static_cast<uint8_t>(frame + 10);
    vertex.normal[1] = static_cast<uint8_t>(v + 200);
    return vertex;
}

// Texture coordinates follow the vertex index (vertex 3 gets s 0.75, t 0.625) and vertices are
// pushed frame by frame, so vertex v of frame f sits at f * vertexCount + v.
Md3Mesh meshOf(const std::string& name, int skins, int vertexCount, int frames, std::vector<Md3Triangle> triangles)
{
    Md3Mesh mesh;
    setName(mesh.name, sizeof mesh.name, name);
    // A fixed flag value and shader indices of 40 + k, which the read-back test compares against.
    mesh.flags = 7;
    for (int k = 0; k < skins; ++k) {
        Md3Skin skin;
        setName(skin.name, sizeof skin.name, name + "_skin" + std::to_string(k));
        skin.shaderIndex = 40 + k;
        mesh.skins.push_back(skin);
    }
    mesh.triangles = std::move(triangles);
    for (int v = 0; v < vertexCount; ++v) {
        mesh.texCoords.push_back({0.25f * v, 1.0f - 0.125f * v});
    }
    for (int f = 0; f < frames; ++f) {
        for (int v = 0; v < vertexCount; ++v) {
            mesh.vertices.push_back(vertexOf(f, v));
        }
    }
    return mesh;
}

// Three frames, two tags, two meshes; every value tells where it came from.
Md3Model fixtureModel()
{
    Md3Model model;
    setName(model.header.filename, sizeof model.header.filename, "models/fixture.md3");
    model.header.flags = 3;
    for (int f = 0; f < kFrames; ++f) {
        Md3BoneFrame frame;
        frame.minBounds = {-1.0f - f, -2.0f, -3.0f};
        frame.maxBounds = {1.0f + f, 2.0f, 3.0f};
        frame.localOrigin = {0.5f * f, 0.0f, 0.0f};
        frame.radius = 10.0f + f;
        setName(frame.name, sizeof frame.name, "frame" + std::to_string(f));
        model.frames.push_back(frame);
        // Tags are pushed inside the frame loop, giving the frame-major order the loader must
        // keep; origin z is f * 10 + t, so frame 1, tag 1 reads 11.
        for (int t = 0; t < kTags; ++t) {
            Md3Tag tag;
            setName(tag.name, sizeof tag.name, t == 0 ? "tag_weapon" : "tag_head");
            tag.origin = {static_cast<float>(f), static_cast<float>(t), static_cast<float>(f * 10 + t)};
            tag.axis[0] = {1.0f, 0.0f, static_cast<float>(f)};
            tag.axis[1] = {0.0f, 1.0f, static_cast<float>(t)};
            tag.axis[2] = {0.0f, 0.0f, 1.0f + f + t};
            model.tags.push_back(tag);
        }
    }
    model.meshes.push_back(meshOf("body", 2, 4, kFrames, {{{0, 1, 2}}, {{2, 3, 0}}}));
    // The head mesh has one vertex frame more than the model has frames, which the loader accepts;
    // only fewer frames is refused among the malformed cases.
    model.meshes.push_back(meshOf("head", 0, 3, kFrames + 1, {{{2, 1, 0}}}));
    return model;
}

// Writes little-endian over existing bytes; at() throws rather than growing the vector when a
// patch lands past the end.
void putI32(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k) {
        bytes.at(at + k) = static_cast<uint8_t>(bits >> (8 * k));
    }
}

class Md3Load : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.path().empty());
        dir = scratch.path();
    }

    // A failed open is only an expectation, so the path is still returned and the load under test
    // reports the missing file.
    std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = dir + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }

    ScratchFolder scratch;
    std::string dir;
};

// A refused load must leave no arrays and zero counts, so later calls on the record find nothing
// to walk.
void expectEmptyRecord(const Md3Model& model)
{
    EXPECT_TRUE(model.frames.empty());
    EXPECT_TRUE(model.tags.empty());
    EXPECT_TRUE(model.meshes.empty());
    EXPECT_TRUE(model.tagLinks.empty());
    EXPECT_EQ(model.header.numBoneFrames, 0);
    EXPECT_EQ(model.header.numTags, 0);
    EXPECT_EQ(model.header.numMeshes, 0);
}

TEST_F(Md3Load, WrittenModelReadsBackFieldByField)
{
    const std::vector<uint8_t> bytes = md3FileBytes(fixtureModel());
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kFileSize));
    const std::string path = writeFile("fixture.md3", bytes);

    // Animation fields are set to odd values first, so the checks below can tell that loading
    // leaves them as they were.
    Md3Model model;
    model.currentFrame = 5;
    model.nextFrame = 6;
    model.fps = 33;
    model.lastTime = 1.5f;
    model.skinCount = 4;
    LogCapture log;
    ASSERT_EQ(loadModel(model, path.c_str()), 1);
    EXPECT_TRUE(log.lines.empty()) << log.joined();

    EXPECT_EQ(model.path, path);
    EXPECT_EQ(std::memcmp(model.header.id, "IDP3", 4), 0);
    EXPECT_EQ(model.header.version, 15);
    EXPECT_STREQ(model.header.filename, "models/fixture.md3");
    EXPECT_EQ(model.header.flags, 3);
    // The header keeps the file's value, the last frame's index, and endFrame is set from it.
    EXPECT_EQ(model.header.numBoneFrames, kFrames - 1);  // the index of the last frame
    EXPECT_EQ(model.header.numTags, kTags);
    EXPECT_EQ(model.header.numMeshes, 2);
    EXPECT_EQ(model.header.headerlength, 108);
    EXPECT_EQ(model.header.tag_start, kTagStart);
    EXPECT_EQ(model.header.tag_end, kFirstMesh);
    EXPECT_EQ(model.header.filesize, kFileSize);
    EXPECT_EQ(model.startFrame, 0);
    EXPECT_EQ(model.endFrame, kFrames - 1);
    // The load leaves the rest of the animation state alone.
    EXPECT_EQ(model.currentFrame, 5);
    EXPECT_EQ(model.nextFrame, 6);
    EXPECT_EQ(model.fps, 33);
    EXPECT_EQ(model.lastTime, 1.5f);
    EXPECT_EQ(model.skinCount, 4);

    ASSERT_EQ(model.frames.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(model.frames[2].minBounds.x, -3.0f);
    EXPECT_EQ(model.frames[2].maxBounds.z, 3.0f);
    EXPECT_EQ(model.frames[2].localOrigin.x, 1.0f);
    EXPECT_EQ(model.frames[1].radius, 11.0f);
    EXPECT_STREQ(model.frames[1].name, "frame1");

    // Tags are frame-major: tag i of frame f at f * numTags + i.
    ASSERT_EQ(model.tags.size(), static_cast<size_t>(kFrames * kTags));
    for (int f = 0; f < kFrames; ++f) {
        for (int t = 0; t < kTags; ++t) {
            const Md3Tag& tag = model.tags[f * kTags + t];
            EXPECT_STREQ(tag.name, t == 0 ? "tag_weapon" : "tag_head");
            EXPECT_EQ(tag.origin.x, static_cast<float>(f));
            EXPECT_EQ(tag.origin.y, static_cast<float>(t));
            EXPECT_EQ(tag.origin.z, static_cast<float>(f * 10 + t));
            EXPECT_EQ(tag.axis[0].z, static_cast<float>(f));
            EXPECT_EQ(tag.axis[1].z, static_cast<float>(t));
            EXPECT_EQ(tag.axis[2].z, 1.0f + f + t);
        }
    }
    ASSERT_EQ(model.tagLinks.size(), static_cast<size_t>(kTags));
    EXPECT_EQ(model.tagLinks[0], nullptr);
    EXPECT_EQ(model.tagLinks[1], nullptr);

    ASSERT_EQ(model.meshes.size(), 2u);
    const Md3Mesh& body = model.meshes[0];
    EXPECT_EQ(std::memcmp(body.id, "IDP3", 4), 0);
    EXPECT_STREQ(body.name, "body");
    EXPECT_EQ(body.flags, 7);
    EXPECT_EQ(body.numMeshFrames, 3);
    EXPECT_EQ(body.numSkins, 2);
    EXPECT_EQ(body.numVertexs, 4);
    EXPECT_EQ(body.numTriangles, 2);
    EXPECT_EQ(body.tri_start, kMesh0TriStart);
    EXPECT_EQ(body.headersize, 108);
    EXPECT_EQ(body.texvec_start, kMesh0TexvecStart);
    EXPECT_EQ(body.vertex_start, kMesh0VertexStart);
    EXPECT_EQ(body.meshsize, kMesh0Size);
    ASSERT_EQ(body.skins.size(), 2u);
    EXPECT_STREQ(body.skins[1].name, "body_skin1");
    EXPECT_EQ(body.skins[1].shaderIndex, 41);
    ASSERT_EQ(body.triangles.size(), 2u);
    EXPECT_EQ(body.triangles[1].indexes[0], 2);
    EXPECT_EQ(body.triangles[1].indexes[1], 3);
    EXPECT_EQ(body.triangles[1].indexes[2], 0);
    ASSERT_EQ(body.texCoords.size(), 4u);
    EXPECT_EQ(body.texCoords[3].s, 0.75f);
    EXPECT_EQ(body.texCoords[3].t, 0.625f);
    // A freshly loaded mesh starts on texture 0.
    EXPECT_EQ(body.textureIndex, 0);

    // Vertices are frame-major: vertex v of frame f at f * numVertexs + v.
    for (const Md3Mesh* mesh : {&model.meshes[0], &model.meshes[1]}) {
        ASSERT_EQ(mesh->vertices.size(), static_cast<size_t>(mesh->numMeshFrames * mesh->numVertexs));
        for (int f = 0; f < mesh->numMeshFrames; ++f) {
            for (int v = 0; v < mesh->numVertexs; ++v) {
                const Md3Vertex& got = mesh->vertices[f * mesh->numVertexs + v];
                const Md3Vertex want = vertexOf(f, v);
                EXPECT_EQ(got.x, want.x);
                EXPECT_EQ(got.y, want.y);
                EXPECT_EQ(got.z, want.z);
                EXPECT_EQ(got.normal[0], want.normal[0]);
                EXPECT_EQ(got.normal[1], want.normal[1]);
            }
        }
    }
    const Md3Mesh& head = model.meshes[1];
    EXPECT_STREQ(head.name, "head");
    EXPECT_EQ(head.numMeshFrames, 4);
    EXPECT_TRUE(head.skins.empty());
    // With no skins, mesh 1's triangles start right after its 108-byte header.
    EXPECT_EQ(head.tri_start, 108);
    EXPECT_EQ(head.meshsize, kMesh1Size);
    ASSERT_EQ(head.triangles.size(), 1u);
    EXPECT_EQ(head.triangles[0].indexes[0], 2);
}

// The loader trusts only the per-mesh offsets: the header's offsets and a
// mesh's headersize do not move anything, while tri_start, texvec_start,
// vertex_start and meshsize do.
TEST_F(Md3Load, ReadsByPerMeshOffsetsOnly)
{
    std::vector<uint8_t> bytes = md3FileBytes(fixtureModel());
    // Header offset fields at bytes 92 to 104 are set to nonsense; the tags are still found at
    // byte 276, as the tag origin check at the end shows.
    putI32(bytes, 92, 9999);    // headerlength
    putI32(bytes, 96, -5);      // tag_start
    putI32(bytes, 100, 1 << 30);  // tag_end
    putI32(bytes, 104, 12);     // filesize
    putI32(bytes, kFirstMesh + 92, 200);  // mesh 0 headersize
    // Sixteen bytes of padding between mesh 0's skins and its triangles.
    bytes.insert(bytes.begin() + kFirstMesh + kMesh0TriStart, 16, 0xEE);
    putI32(bytes, kFirstMesh + 88, kMesh0TriStart + 16);
    putI32(bytes, kFirstMesh + 96, kMesh0TexvecStart + 16);
    putI32(bytes, kFirstMesh + 100, kMesh0VertexStart + 16);
    putI32(bytes, kFirstMesh + 104, kMesh0Size + 16);
    const std::string path = writeFile("offsets.md3", bytes);

    Md3Model model;
    ASSERT_EQ(loadModel(model, path.c_str()), 1);
    ASSERT_EQ(model.meshes.size(), 2u);
    const Md3Mesh& body = model.meshes[0];
    // The odd headersize is kept as read, yet the skins are still read straight after the 108-byte
    // header.
    EXPECT_EQ(body.headersize, 200);
    ASSERT_EQ(body.skins.size(), 2u);
    EXPECT_STREQ(body.skins[0].name, "body_skin0");
    EXPECT_EQ(body.triangles[0].indexes[2], 2);
    EXPECT_EQ(body.texCoords[1].s, 0.25f);
    EXPECT_EQ(body.vertices[2 * 4 + 3].x, vertexOf(2, 3).x);
    EXPECT_STREQ(model.meshes[1].name, "head");
    EXPECT_EQ(model.meshes[1].vertices[3 * 3 + 2].y, vertexOf(3, 2).y);
    EXPECT_EQ(model.tags[kTags + 1].origin.z, 11.0f);
}

TEST_F(Md3Load, OneFrameNoTagsNoSkins)
{
    // One default frame, no tags and a single skinless mesh: the smallest file the loader accepts.
    Md3Model source;
    source.frames.resize(1);
    source.meshes.push_back(meshOf("only", 0, 3, 1, {{{0, 1, 2}}}));
    const std::string path = writeFile("single.md3", md3FileBytes(source));

    Md3Model model;
    ASSERT_EQ(loadModel(model, path.c_str()), 1);
    EXPECT_EQ(model.header.numBoneFrames, 0);
    EXPECT_EQ(model.startFrame, 0);
    EXPECT_EQ(model.endFrame, 0);
    EXPECT_EQ(model.frames.size(), 1u);
    EXPECT_TRUE(model.tags.empty());
    EXPECT_TRUE(model.tagLinks.empty());
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_TRUE(model.meshes[0].skins.empty());
    EXPECT_EQ(model.meshes[0].vertices.size(), 3u);
}

TEST_F(Md3Load, MissingFileLeavesTheRecordUnchanged)
{
    // Filled with recognisable values, so the -1 return can be shown to leave the record alone and
    // log nothing.
    Md3Model model;
    model.path = "before";
    model.fps = 12;
    model.header.numMeshes = 0;
    LogCapture log;
    EXPECT_EQ(loadModel(model, (dir + "/no_such_file.md3").c_str()), -1);
    EXPECT_EQ(model.path, "before");
    EXPECT_EQ(model.fps, 12);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(fileExists((dir + "/no_such_file.md3").c_str()), 0);
}

TEST_F(Md3Load, BackslashPathsOpenOnTheHost)
{
    const std::string path = writeFile("slashes.md3", md3FileBytes(fixtureModel()));
    // The test file's absolute path with every slash turned into a backslash and the leading one
    // dropped, so it only resolves from the root.
    std::string programPath = path;
    std::replace(programPath.begin(), programPath.end(), '/', '\\');
    programPath = programPath.substr(1);  // relative to the root
    const std::string cwd = std::filesystem::current_path().string();
    // The working directory moves to the root for the two calls and is restored before any check,
    // so later tests do not run from the root.
    std::filesystem::current_path("/");
    Md3Model model;
    const int fileFound = fileExists(programPath.c_str());
    const int loaded = loadModel(model, programPath.c_str());
    std::filesystem::current_path(cwd);
    EXPECT_EQ(fileFound, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(model.path, programPath);
}

TEST_F(Md3Load, NotAnMd3FileOfVersion15)
{
    const std::vector<uint8_t> good = md3FileBytes(fixtureModel());
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> patch;
    };
    const Case cases[] = {
        {"version 16", [](std::vector<uint8_t>& b) { putI32(b, 4, 16); }},
        {"lower-case id", [](std::vector<uint8_t>& b) { std::memcpy(b.data(), "idp3", 4); }},
        {"three bytes", [](std::vector<uint8_t>& b) { b.resize(3); }},
        {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.patch(bytes);
        const std::string path = writeFile("not_md3.md3", bytes);
        Md3Model model;
        LogCapture log;
        EXPECT_EQ(loadModel(model, path.c_str()), -2);
        EXPECT_TRUE(log.lines.empty()) << log.joined();
        EXPECT_EQ(model.path, path);
        // The header holds what was read, but no count promises an array.
        if (bytes.size() >= 108) {
            // Only a file long enough for the whole 108-byte header has its filename field read
            // back.
            EXPECT_STREQ(model.header.filename, "models/fixture.md3");
        }
        expectEmptyRecord(model);
        // A record refused as not MD3 can still be reset and searched; with no meshes the texture
        // lookup fails without logging.
        EXPECT_EQ(resetModel(model), 1);
        EXPECT_EQ(setMeshTexture(model, "body", 3), -1);
        EXPECT_TRUE(log.lines.empty()) << log.joined();
    }
}

struct MalformedCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> patch;
    // The expected message is compared whole, together with the "^1" prefix and the path, so any
    // change in wording breaks these cases.
    const char* fault;  // the part of the "^1" line after "<path>: "
};

const MalformedCase kMalformed[] = {
    {"header cut short", [](auto& b) { b.resize(60); }, "the header is cut short"},
    {"no frames", [](auto& b) { putI32(b, 76, 0); }, "the model has no frames (frame count 0)"},
    {"negative frames", [](auto& b) { putI32(b, 76, -4); }, "the model has no frames (frame count -4)"},
    {"huge frame count", [](auto& b) { putI32(b, 76, 0x7FFFFFFF); }, "the frames run past the end of the file"},
    {"negative tags", [](auto& b) { putI32(b, 80, -1); }, "negative tag or mesh count (-1 tags, 2 meshes)"},
    {"huge tag count", [](auto& b) { putI32(b, 80, 0x40000000); }, "the tags run past the end of the file"},
    {"negative meshes", [](auto& b) { putI32(b, 84, -2); }, "negative tag or mesh count (2 tags, -2 meshes)"},
    {"more meshes than present", [](auto& b) { putI32(b, 84, 0x7FFFFFFF); },
     "mesh 2 runs past the end of the file"},
    {"file cut inside mesh 1", [](auto& b) { b.resize(b.size() - 9); }, "mesh 1: the vertices lie outside the file"},
    {"file cut before mesh 1", [](auto& b) { b.resize(kSecondMesh + 50); }, "mesh 1 runs past the end of the file"},
    {"meshsize past the end", [](auto& b) { putI32(b, kFirstMesh + 104, 1 << 20); },
     "mesh 1 runs past the end of the file"},
    {"meshsize before the file", [](auto& b) { putI32(b, kFirstMesh + 104, -kFirstMesh - 8); },
     "mesh 1 starts before the beginning of the file"},
    {"negative vertex count", [](auto& b) { putI32(b, kFirstMesh + 80, -1); }, "mesh 0 has a negative count"},
    {"negative skin count", [](auto& b) { putI32(b, kSecondMesh + 76, -3); }, "mesh 1 has a negative count"},
    {"huge skin count", [](auto& b) { putI32(b, kFirstMesh + 76, 0x7FFFFFFF); },
     "mesh 0: the skins lie outside the file"},
    {"triangles before the file", [](auto& b) { putI32(b, kFirstMesh + 88, -kFirstMesh - 12); },
     "mesh 0: the triangles lie outside the file"},
    {"triangles past the end", [](auto& b) { putI32(b, kFirstMesh + 88, kFileSize); },
     "mesh 0: the triangles lie outside the file"},
    {"texture coordinates past the end", [](auto& b) { putI32(b, kSecondMesh + 96, 0x7FFFFFF0); },
     "mesh 1: the texture coordinates lie outside the file"},
    {"huge vertex count", [](auto& b) { putI32(b, kFirstMesh + 80, 0x10000000); },
     "mesh 0: the texture coordinates lie outside the file"},
    {"vertex frames times vertices overflow", [](auto& b) {
         // 0x7FFFFFFF frames times 2 vertices times 8 bytes does not fit in 32 bits; two vertices
         // keep the texture coordinates inside the file, so the vertex check is the first to fail.
         putI32(b, kFirstMesh + 72, 0x7FFFFFFF);
         putI32(b, kFirstMesh + 80, 2);
     },
     "mesh 0: the vertices lie outside the file"},
    {"fewer vertex frames than frames", [](auto& b) { putI32(b, kFirstMesh + 72, 2); },
     "mesh 0 has 2 vertex frames, the model has 3"},
    {"triangle index past the vertices", [](auto& b) { putI32(b, kFirstMesh + kMesh0TriStart + 16, 4); },
     "mesh 0: triangle 1 uses vertex 4 of 4"},
    {"negative triangle index", [](auto& b) { putI32(b, kSecondMesh + 108, -1); },
     "mesh 1: triangle 0 uses vertex -1 of 3"},
    // Meshes that all start at the same place claim the same bytes again
    // and again; the count is refused before their arrays pile up.
    {"meshes overlap", [](auto& b) {
         // With meshsize 0 every mesh starts where mesh 0 does and claims its 396 bytes again; the
         // refusal comes at mesh 1, the first repeat.
         putI32(b, 84, 100000);
         putI32(b, kFirstMesh + 104, 0);
     },
     "mesh 1 claims more data than the file holds"},
};

TEST_F(Md3Load, MalformedFilesAreRefusedWithOneLine)
{
    const std::vector<uint8_t> good = md3FileBytes(fixtureModel());
    for (const MalformedCase& c : kMalformed) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.patch(bytes);
        const std::string path = writeFile("malformed.md3", bytes);
        Md3Model model;
        // fps is set away from the default so the reset below can be seen to restore 10 even on a
        // refused record.
        model.fps = 25;
        LogCapture log;
        EXPECT_EQ(loadModel(model, path.c_str()), kMd3Malformed);
        ASSERT_EQ(log.lines.size(), 1u) << log.joined();
        EXPECT_EQ(log.lines[0], "^1" + path + ": " + c.fault);
        EXPECT_EQ(model.path, path);
        expectEmptyRecord(model);

        log.clear();
        EXPECT_EQ(resetModel(model), 1);
        EXPECT_EQ(model.fps, 10);
        EXPECT_EQ(setMeshTexture(model, "body", 5), -1);
        setAllMeshTextures(model, 2);
        EXPECT_TRUE(log.lines.empty()) << log.joined();
    }
}

// A name that fills its whole field is cut to fit, so that every name the
// program compares or logs ends inside its field.
TEST_F(Md3Load, NamesThatFillTheirFieldEndInside)
{
    Md3Model source = fixtureModel();
    std::memset(source.meshes[0].name, 'm', sizeof source.meshes[0].name);
    std::memset(source.tags[0].name, 't', sizeof source.tags[0].name);
    const std::string path = writeFile("long_names.md3", md3FileBytes(source));
    Md3Model model;
    ASSERT_EQ(loadModel(model, path.c_str()), 1);
    // The 64-byte field keeps all but its last byte, which becomes the terminator, leaving 63
    // characters.
    EXPECT_EQ(std::string(model.meshes[0].name), std::string(63, 'm'));
    EXPECT_EQ(std::string(model.tags[0].name), std::string(63, 't'));
}

class Md3Record : public Md3Load {
protected:
    void SetUp() override
    {
        Md3Load::SetUp();
        Md3Model source = fixtureModel();
        // The record holds body, body, Visor, so lookups can show first match and case
        // sensitivity; Visor has no triangles.
        setName(source.meshes[1].name, sizeof source.meshes[1].name, "body");  // two meshes named "body"
        source.meshes.push_back(meshOf("Visor", 0, 3, kFrames, {}));
        const std::string path = writeFile("record.md3", md3FileBytes(source));
        ASSERT_EQ(loadModel(model, path.c_str()), 1);
    }
    Md3Model model;
};

TEST_F(Md3Record, SetMeshTextureChangesTheFirstExactMatch)
{
    LogCapture log;
    // The return value is the index of the first mesh whose name matches exactly; the second
    // "body" keeps texture 0.
    EXPECT_EQ(setMeshTexture(model, "body", 7), 0);
    EXPECT_EQ(model.meshes[0].textureIndex, 7);
    EXPECT_EQ(model.meshes[1].textureIndex, 0);
    EXPECT_EQ(setMeshTexture(model, "Visor", 4), 2);
    EXPECT_EQ(model.meshes[2].textureIndex, 4);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"mesh body set to texture 7", "mesh Visor set to texture 4"}));

    log.clear();
    // Differing only in case, or matching just a prefix, finds nothing: the result is -1, no
    // texture changes and nothing is logged.
    EXPECT_EQ(setMeshTexture(model, "visor", 9), -1);
    EXPECT_EQ(setMeshTexture(model, "bod", 9), -1);
    EXPECT_EQ(model.meshes[2].textureIndex, 4);
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST_F(Md3Record, ResetAfterLoadRestoresDefaultsAndClearsTextures)
{
    setMeshTexture(model, "Visor", 4);
    model.currentFrame = 2;
    model.nextFrame = 1;
    model.skinCount = 3;
    model.lastTime = 2.5f;
    LogCapture log;
    EXPECT_EQ(resetModel(model), 1);
    // Reset logs each mesh by index and name, then sets every texture back to 0.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"mesh 0: body", "mesh 1: body", "mesh 2: Visor"}));
    for (const Md3Mesh& mesh : model.meshes) {
        EXPECT_EQ(mesh.textureIndex, 0);
    }
    EXPECT_EQ(model.currentFrame, 0);
    EXPECT_EQ(model.nextFrame, 0);
    EXPECT_EQ(model.fps, 10);
    EXPECT_EQ(model.startFrame, 0);
    // endFrame goes to 0 although the header still says 2, while lastTime and the header are left
    // as they were.
    EXPECT_EQ(model.endFrame, 0);
    EXPECT_EQ(model.skinCount, 0);
    EXPECT_EQ(model.lastTime, 2.5f);
    EXPECT_EQ(model.header.numBoneFrames, kFrames - 1);
}

TEST_F(Md3Record, ReleaseEmptiesTheRecordButNotAttachedModels)
{
    Md3Model child = fixtureModel();
    // tagLinks only points at the child, so releasing the parent empties its own arrays and leaves
    // the child's meshes intact.
    model.tagLinks[0] = &child;
    releaseModel(model);
    expectEmptyRecord(model);
    EXPECT_TRUE(model.path.empty());
    EXPECT_EQ(child.meshes.size(), 2u);
}

TEST(Md3Reset, ZeroFilledRecordLogsNothing)
{
    Md3Model model;
    LogCapture log;
    // A default record has no meshes, so reset has no mesh lines to log and only sets fps to 10.
    EXPECT_EQ(resetModel(model), 1);
    EXPECT_EQ(model.fps, 10);
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

}  // namespace
