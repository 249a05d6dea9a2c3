// MD3 models: the file records, the in-memory model with its animation state
// and tag links, and the operations that load, reset and texture a model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "md3/vec3.h"

// Sizes of the file records in bytes, shared by the loader and the writer.
// 64-bit, so that sizes multiplied by counts from a file never overflow.
constexpr int64_t kMd3HeaderSize = 108;
constexpr int64_t kMd3FrameSize = 56;
constexpr int64_t kMd3TagSize = 112;
constexpr int64_t kMd3MeshHeaderSize = 108;
constexpr int64_t kMd3SkinSize = 68;
constexpr int64_t kMd3TriangleSize = 12;
constexpr int64_t kMd3TexCoordSize = 8;
constexpr int64_t kMd3VertexSize = 8;

// File header, 108 bytes at offset 0.
struct Md3Header {
    char id[4] = {};
    int32_t version = 0;
    char filename[64] = {};
    int32_t flags = 0;
    int32_t numBoneFrames = 0;  // after a load: the index of the last frame
    int32_t numTags = 0;
    int32_t numMeshes = 0;
    int32_t numMaxSkins = 0;
    int32_t headerlength = 0;
    int32_t tag_start = 0;
    int32_t tag_end = 0;
    int32_t filesize = 0;
};

// Frame record, 56 bytes; stored as read, no field is used.
struct Md3BoneFrame {
    Vec3 minBounds;
    Vec3 maxBounds;
    Vec3 localOrigin;
    float radius = 0.0f;
    char name[16] = {};
};

// Tag record, 112 bytes.
struct Md3Tag {
    char name[64] = {};
    Vec3 origin;
    Vec3 axis[3];
};

// Skin record, 68 bytes.
struct Md3Skin {
    char name[64] = {};
    int32_t shaderIndex = 0;
};

// Triangle, 12 bytes: three vertex indices in drawing order.
struct Md3Triangle {
    int32_t indexes[3] = {};
};

// Texture coordinate, 8 bytes, one per vertex, shared by all frames.
struct Md3TexCoord {
    float s = 0.0f;
    float t = 0.0f;
};

// Vertex, 8 bytes: position in units of 1/64 and a two-byte normal code.
struct Md3Vertex {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint8_t normal[2] = {};
};

// One mesh: its 108-byte header as read, then its arrays.
struct Md3Mesh {
    char id[4] = {};
    char name[64] = {};
    int32_t flags = 0;
    int32_t numMeshFrames = 0;
    int32_t numSkins = 0;
    int32_t numVertexs = 0;
    int32_t numTriangles = 0;
    int32_t tri_start = 0;
    int32_t headersize = 0;
    int32_t texvec_start = 0;
    int32_t vertex_start = 0;
    int32_t meshsize = 0;

    std::vector<Md3Skin> skins;
    std::vector<Md3Triangle> triangles;
    std::vector<Md3TexCoord> texCoords;
    std::vector<Md3Vertex> vertices;  // frame-major: vertex v of frame f at f * numVertexs + v
    int32_t textureIndex = 0;         // texture registry slot; 0 = no texture of its own
};

// One loaded MD3 file with its animation state and tag links.
struct Md3Model {
    int32_t currentFrame = 0;
    int32_t nextFrame = 0;
    int32_t fps = 0;
    int32_t startFrame = 0;
    int32_t endFrame = 0;
    float lastTime = 0.0f;
    float currentTime = 0.0f;
    int32_t skinCount = 0;
    std::string path;
    Md3Header header;
    std::vector<Md3BoneFrame> frames;
    std::vector<Md3Tag> tags;          // tag i of frame f at f * numTags + i
    std::vector<Md3Mesh> meshes;
    std::vector<Md3Model*> tagLinks;   // model attached at tag i, or null; not owned
    // Set once the drawing code has logged that an animation frame lies
    // outside this model's frames, so the line appears once, not every frame.
    mutable bool frameRangeReported = false;
};

// Results of loadModel.
constexpr int kMd3Loaded = 1;
constexpr int kMd3NoFile = -1;
constexpr int kMd3NotMd3 = -2;
// The file is an MD3 file of version 15 whose counts, offsets or indices do
// not fit the file (one "^1" line names the file and the fault).
constexpr int kMd3Malformed = 0;

// 1 if the path opens for reading in binary mode, else 0.
int fileExists(const char* path);

// Reads an MD3 file: 1, -1 (no file), -2 (not an MD3 file of version 15) or
// 0 (malformed). After -1 the record is unchanged. After -2 or 0 `path` holds
// the copy and `header` the bytes read, except that numBoneFrames, numTags
// and numMeshes are 0 and every array is empty: the record resets, textures,
// links and draws as a model with no meshes and no tags. A name that fills
// its whole field keeps its first characters and ends in a NUL.
int loadModel(Md3Model& model, const char* path);

// Rebuilds the normal table, sets every mesh's texture to 0 and returns the
// animation state to frame 0, loop 0..0, 10 fps. Returns 1.
int resetModel(Md3Model& model);

// Sets the texture slot of the first mesh of that exact name; returns its
// position or -1.
int setMeshTexture(Md3Model& model, const char* meshName, int textureIndex);

// Sets the texture slot of every mesh, logging one line per mesh.
void setAllMeshTextures(Md3Model& model, int textureIndex);

// Frees the model's arrays and sets the header's numBoneFrames, numTags and
// numMeshes to 0; attached models are not touched.
void releaseModel(Md3Model& model);
