// MD3 models: loading a file into a model record, resetting the animation
// state, and assigning texture registry slots to meshes.
#include "md3/md3_model.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/log.h"
#include "base/problems.h"
#include "files/game_file.h"
#include "md3/normal_table.h"

namespace {

// A fault that makes the loader refuse the file: one "^1" line naming the
// file, and the same reason as a problem record.
__attribute__((format(printf, 2, 3))) void refuseModel(const char* path, const char* format, ...)
{
    char reason[kLogBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    logPrint("^1%s: %s", path, reason);
    noteProblem(ProblemSeverity::Error, path, "malformed-md3", "export the model again from the modelling tool",
                "%s", reason);
}

// Little-endian fields decoded from the bytes of the file. Callers check
// that a record lies inside the bytes before they decode it.
struct FileBytes {
    const uint8_t* data = nullptr;
    int64_t size = 0;

    uint32_t u32(int64_t at) const
    {
        const uint8_t* p = data + at;
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
    }
    int32_t i32(int64_t at) const { return static_cast<int32_t>(u32(at)); }
    int16_t i16(int64_t at) const
    {
        return static_cast<int16_t>(static_cast<uint16_t>(data[at] | data[at + 1] << 8));
    }
    float f32(int64_t at) const { return std::bit_cast<float>(u32(at)); }
    Vec3 vec3(int64_t at) const { return Vec3{f32(at), f32(at + 4), f32(at + 8)}; }

    // A fixed text field; the last byte is forced to NUL so that every name
    // the program compares or logs is terminated inside its field.
    template <size_t N>
    void text(int64_t at, char (&out)[N]) const
    {
        std::memcpy(out, data + at, N);
        out[N - 1] = '\0';
    }

    // True when count records of recordSize bytes starting at offset lie
    // inside the file. No product is formed, so no count can overflow it.
    bool holds(int64_t offset, int64_t count, int64_t recordSize) const
    {
        return offset >= 0 && offset <= size && count >= 0 && count <= (size - offset) / recordSize;
    }
};

void decodeHeader(const uint8_t (&bytes)[kMd3HeaderSize], Md3Header& header)
{
    const FileBytes in{bytes, kMd3HeaderSize};
    std::memcpy(header.id, bytes, 4);
    header.version = in.i32(4);
    in.text(8, header.filename);
    header.flags = in.i32(72);
    header.numBoneFrames = in.i32(76);
    header.numTags = in.i32(80);
    header.numMeshes = in.i32(84);
    header.numMaxSkins = in.i32(88);
    header.headerlength = in.i32(92);
    header.tag_start = in.i32(96);
    header.tag_end = in.i32(100);
    header.filesize = in.i32(104);
}

void decodeMeshHeader(const FileBytes& in, int64_t start, Md3Mesh& mesh)
{
    std::memcpy(mesh.id, in.data + start, 4);
    in.text(start + 4, mesh.name);
    mesh.flags = in.i32(start + 68);
    mesh.numMeshFrames = in.i32(start + 72);
    mesh.numSkins = in.i32(start + 76);
    mesh.numVertexs = in.i32(start + 80);
    mesh.numTriangles = in.i32(start + 84);
    mesh.tri_start = in.i32(start + 88);
    mesh.headersize = in.i32(start + 92);
    mesh.texvec_start = in.i32(start + 96);
    mesh.vertex_start = in.i32(start + 100);
    mesh.meshsize = in.i32(start + 104);
}

// What a refused load leaves: no arrays, and header counts that agree with
// them, so code that goes by either sees no frames, tags or meshes.
void emptyModel(Md3Model& model)
{
    model.frames = {};
    model.tags = {};
    model.meshes = {};
    model.tagLinks = {};
    model.header.numBoneFrames = 0;
    model.header.numTags = 0;
    model.header.numMeshes = 0;
}

// The four id bytes with anything unprintable shown as '?'.
const char* printableId(const char (&id)[4])
{
    static char shown[5];
    for (int i = 0; i < 4; ++i) {
        shown[i] = id[i] >= 0x20 && id[i] < 0x7F && id[i] != '"' && id[i] != '\\' ? id[i] : '?';
    }
    shown[4] = '\0';
    return shown;
}

struct ModelArrays {
    std::vector<Md3BoneFrame> frames;
    std::vector<Md3Tag> tags;
    std::vector<Md3Mesh> meshes;
};

// Reads one mesh that starts at `start`; logs and returns false when the
// mesh does not fit the file. `claimed` counts the bytes all records so far
// take in the file: records of a well-formed file never overlap, so a mesh
// that claims more than the file holds is refused before its arrays are
// allocated.
bool readMesh(const FileBytes& in, const char* path, int meshIndex, int64_t start, int32_t modelFrames,
              int64_t& claimed, Md3Mesh& mesh)
{
    if (start < 0) {
        refuseModel(path, "mesh %d starts before the beginning of the file", meshIndex);
        return false;
    }
    if (!in.holds(start, 1, kMd3MeshHeaderSize)) {
        refuseModel(path, "mesh %d runs past the end of the file", meshIndex);
        return false;
    }
    decodeMeshHeader(in, start, mesh);
    if (mesh.numMeshFrames < 0 || mesh.numSkins < 0 || mesh.numVertexs < 0 || mesh.numTriangles < 0) {
        refuseModel(path, "mesh %d has a negative count", meshIndex);
        return false;
    }
    if (mesh.numMeshFrames < modelFrames) {
        refuseModel(path, "mesh %d has %d vertex frames, the model has %d", meshIndex, mesh.numMeshFrames,
                 modelFrames);
        return false;
    }
    const int64_t vertexCount = static_cast<int64_t>(mesh.numMeshFrames) * mesh.numVertexs;
    struct Span {
        const char* what;
        int64_t offset;
        int64_t count;
        int64_t recordSize;
    };
    const Span spans[] = {
        {"skins", start + kMd3MeshHeaderSize, mesh.numSkins, kMd3SkinSize},
        {"triangles", start + mesh.tri_start, mesh.numTriangles, kMd3TriangleSize},
        {"texture coordinates", start + mesh.texvec_start, mesh.numVertexs, kMd3TexCoordSize},
        {"vertices", start + mesh.vertex_start, vertexCount, kMd3VertexSize},
    };
    claimed += kMd3MeshHeaderSize;
    for (const Span& span : spans) {
        if (!in.holds(span.offset, span.count, span.recordSize)) {
            refuseModel(path, "mesh %d: the %s lie outside the file", meshIndex, span.what);
            return false;
        }
        claimed += span.count * span.recordSize;
    }
    if (claimed > in.size) {
        refuseModel(path, "mesh %d claims more data than the file holds", meshIndex);
        return false;
    }

    mesh.skins.resize(static_cast<size_t>(mesh.numSkins));
    for (int64_t k = 0; k < mesh.numSkins; ++k) {
        const int64_t at = spans[0].offset + k * kMd3SkinSize;
        in.text(at, mesh.skins[k].name);
        mesh.skins[k].shaderIndex = in.i32(at + 64);
    }
    mesh.triangles.resize(static_cast<size_t>(mesh.numTriangles));
    for (int64_t k = 0; k < mesh.numTriangles; ++k) {
        const int64_t at = spans[1].offset + k * kMd3TriangleSize;
        for (int corner = 0; corner < 3; ++corner) {
            const int32_t index = in.i32(at + corner * 4);
            if (index < 0 || index >= mesh.numVertexs) {
                refuseModel(path, "mesh %d: triangle %d uses vertex %d of %d", meshIndex, static_cast<int>(k),
                         index, mesh.numVertexs);
                return false;
            }
            mesh.triangles[k].indexes[corner] = index;
        }
    }
    mesh.texCoords.resize(static_cast<size_t>(mesh.numVertexs));
    for (int64_t k = 0; k < mesh.numVertexs; ++k) {
        const int64_t at = spans[2].offset + k * kMd3TexCoordSize;
        mesh.texCoords[k].s = in.f32(at);
        mesh.texCoords[k].t = in.f32(at + 4);
    }
    mesh.vertices.resize(static_cast<size_t>(vertexCount));
    for (int64_t k = 0; k < vertexCount; ++k) {
        const int64_t at = spans[3].offset + k * kMd3VertexSize;
        Md3Vertex& vertex = mesh.vertices[k];
        vertex.x = in.i16(at);
        vertex.y = in.i16(at + 2);
        vertex.z = in.i16(at + 4);
        vertex.normal[0] = in.data[at + 6];
        vertex.normal[1] = in.data[at + 7];
    }
    mesh.textureIndex = 0;
    return true;
}

// Reads the frames, tags and meshes that follow the header; logs and returns
// false at the first thing that does not fit the file.
bool readBody(const FileBytes& in, const char* path, const Md3Header& header, ModelArrays& out)
{
    if (in.size < kMd3HeaderSize) {
        refuseModel(path, "the header is cut short");
        return false;
    }
    if (header.numBoneFrames < 1) {
        refuseModel(path, "the model has no frames (frame count %d)", header.numBoneFrames);
        return false;
    }
    if (header.numTags < 0 || header.numMeshes < 0) {
        refuseModel(path, "negative tag or mesh count (%d tags, %d meshes)", header.numTags, header.numMeshes);
        return false;
    }
    // The frames, the tags and the first mesh follow one another without
    // gaps; the header's own offsets are not consulted.
    int64_t position = kMd3HeaderSize;
    if (!in.holds(position, header.numBoneFrames, kMd3FrameSize)) {
        refuseModel(path, "the frames run past the end of the file");
        return false;
    }
    out.frames.resize(static_cast<size_t>(header.numBoneFrames));
    for (Md3BoneFrame& frame : out.frames) {
        frame.minBounds = in.vec3(position);
        frame.maxBounds = in.vec3(position + 12);
        frame.localOrigin = in.vec3(position + 24);
        frame.radius = in.f32(position + 36);
        in.text(position + 40, frame.name);
        position += kMd3FrameSize;
    }
    const int64_t tagCount = static_cast<int64_t>(header.numBoneFrames) * header.numTags;
    if (!in.holds(position, tagCount, kMd3TagSize)) {
        refuseModel(path, "the tags run past the end of the file");
        return false;
    }
    out.tags.resize(static_cast<size_t>(tagCount));
    for (Md3Tag& tag : out.tags) {
        in.text(position, tag.name);
        tag.origin = in.vec3(position + 64);
        for (int axis = 0; axis < 3; ++axis) {
            tag.axis[axis] = in.vec3(position + 76 + axis * 12);
        }
        position += kMd3TagSize;
    }
    int64_t claimed = position;
    out.meshes.reserve(static_cast<size_t>(std::min<int64_t>(header.numMeshes, (in.size - position) / kMd3MeshHeaderSize)));
    int64_t meshStart = position;
    for (int i = 0; i < header.numMeshes; ++i) {
        Md3Mesh& mesh = out.meshes.emplace_back();
        if (!readMesh(in, path, i, meshStart, header.numBoneFrames, claimed, mesh)) {
            return false;
        }
        meshStart += mesh.meshsize;
    }
    return true;
}

}  // namespace

int fileExists(const char* path)
{
    return gameFileExists(path);
}

int loadModel(Md3Model& model, const char* path)
{
    std::vector<uint8_t> bytes;
    const int readResult = readGameFile(path, bytes);
    if (readResult == kGameFileMissing) {
        noteProblem(ProblemSeverity::Error, path, "missing-file", nullptr, "the model file does not exist");
    }
    if (readResult == kGameFileMissing || readResult == kGameFileRefused) {
        return kMd3NoFile;
    }
    model.path = path;
    if (readResult == kGameFileBroken) {
        // readGameFile has named the file and the fault.
        const uint8_t noHeader[kMd3HeaderSize] = {};
        decodeHeader(noHeader, model.header);
        emptyModel(model);
        return kMd3Malformed;
    }

    uint8_t headerBytes[kMd3HeaderSize] = {};
    if (!bytes.empty()) {
        std::memcpy(headerBytes, bytes.data(), std::min<size_t>(bytes.size(), sizeof headerBytes));
    }
    decodeHeader(headerBytes, model.header);
    if (std::memcmp(model.header.id, "IDP3", 4) != 0 || model.header.version != 15) {
        noteProblem(ProblemSeverity::Error, path, "not-md3", "save it as an MD3 file (id IDP3, version 15)",
                    "not an MD3 file of version 15 (it starts \"%.4s\", version %d)", printableId(model.header.id),
                    model.header.version);
        emptyModel(model);
        return kMd3NotMd3;
    }

    ModelArrays arrays;
    bool accepted = false;
    try {
        accepted = readBody(FileBytes{bytes.data(), static_cast<int64_t>(bytes.size())}, path, model.header, arrays);
    } catch (const std::bad_alloc&) {
        refuseModel(path, "not enough memory for the model");
        accepted = false;
    }
    if (!accepted) {
        emptyModel(model);
        return kMd3Malformed;
    }

    model.frames = std::move(arrays.frames);
    model.tags = std::move(arrays.tags);
    model.meshes = std::move(arrays.meshes);
    model.tagLinks.assign(static_cast<size_t>(model.header.numTags), nullptr);
    model.header.numBoneFrames -= 1;
    model.startFrame = 0;
    model.endFrame = model.header.numBoneFrames;
    return kMd3Loaded;
}

int resetModel(Md3Model& model)
{
    // The table does not depend on the model; rebuilding it on every reset
    // keeps the start-up order simple and costs a few milliseconds.
    buildNormalTable();
    setAllMeshTextures(model, 0);
    model.currentFrame = 0;
    model.nextFrame = 0;
    model.fps = 10;
    model.startFrame = 0;
    model.endFrame = 0;
    model.skinCount = 0;
    return 1;
}

int setMeshTexture(Md3Model& model, const char* meshName, int textureIndex)
{
    if (meshName == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        Md3Mesh& mesh = model.meshes[i];
        if (std::strncmp(mesh.name, meshName, sizeof mesh.name) == 0 && std::strlen(meshName) < sizeof mesh.name) {
            logPrint("mesh %s set to texture %d", meshName, textureIndex);
            mesh.textureIndex = textureIndex;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void setAllMeshTextures(Md3Model& model, int textureIndex)
{
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        Md3Mesh& mesh = model.meshes[i];
        logPrint("mesh %d: %.*s", static_cast<int>(i), static_cast<int>(sizeof mesh.name), mesh.name);
        mesh.textureIndex = textureIndex;
    }
}

void releaseModel(Md3Model& model)
{
    model.path = std::string();
    emptyModel(model);
}
