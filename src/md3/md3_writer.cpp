// MD3 writer: serialises a model record into a well-formed MD3 file.
#include "md3/md3_writer.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "base/host_path.h"

namespace {

// Little-endian output into a growing byte vector.
struct ByteSink {
    // The file as built so far; every writer appends here in order, and patchI32 rewrites bytes
    // that are already in it.
    std::vector<uint8_t> bytes;

    // Lowest byte first, so 0x12345678 goes out as 78 56 34 12, the order FileBytes::u32 reads
    // back.
    void u32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void i16(int16_t value)
    {
        const auto bits = static_cast<uint16_t>(value);
        bytes.push_back(static_cast<uint8_t>(bits));
        bytes.push_back(static_cast<uint8_t>(bits >> 8));
    }
    // Writes the float's bit pattern unchanged, so bit_cast on reading gives the same float.
    void f32(float value) { u32(std::bit_cast<uint32_t>(value)); }
    void vec3(const Vec3& v)
    {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void raw(const char* text, size_t size) { bytes.insert(bytes.end(), text, text + size); }
    // Overwrites four bytes that were pushed earlier; the offset must lie at least four bytes
    // inside the vector.
    void patchI32(size_t at, int32_t value)
    {
        const auto bits = static_cast<uint32_t>(value);
        for (int k = 0; k < 4; ++k) {
            bytes[at + k] = static_cast<uint8_t>(bits >> (8 * k));
        }
    }
};

// The frame count comes from integer division: 40 vertices over 10 texture coordinates gives 4
// frames, and 43 would also give 4.
int32_t vertexFrames(const Md3Mesh& mesh, size_t modelFrames)
{
    // A mesh without vertices still claims one vertex frame per model frame.
    if (mesh.texCoords.empty()) {
        return static_cast<int32_t>(modelFrames);
    }
    return static_cast<int32_t>(mesh.vertices.size() / mesh.texCoords.size());
}

void writeMesh(ByteSink& out, const Md3Mesh& mesh, size_t modelFrames)
{
    const auto numSkins = static_cast<int32_t>(mesh.skins.size());
    const auto numTriangles = static_cast<int32_t>(mesh.triangles.size());
    const auto numVertexs = static_cast<int32_t>(mesh.texCoords.size());
    const int32_t numMeshFrames = vertexFrames(mesh, modelFrames);
    // Offsets count from the start of the mesh header. With 2 skins and 3 triangles, triStart is
    // 108 + 136 = 244 and texvecStart is 244 + 36 = 280.
    const int32_t triStart = kMd3MeshHeaderSize + numSkins * kMd3SkinSize;
    const int32_t texvecStart = triStart + numTriangles * kMd3TriangleSize;
    const int32_t vertexStart = texvecStart + numVertexs * kMd3TexCoordSize;
    // The reader moves to the next mesh by meshsize, so this sum must equal the bytes written for
    // the mesh.
    const int32_t meshSize = vertexStart + numMeshFrames * numVertexs * kMd3VertexSize;

    out.raw("IDP3", 4);
    out.raw(mesh.name, sizeof mesh.name);
    out.i32(mesh.flags);
    out.i32(numMeshFrames);
    out.i32(numSkins);
    out.i32(numVertexs);
    out.i32(numTriangles);
    out.i32(triStart);
    // The headersize field is always 108, whatever the model's mesh record holds.
    out.i32(kMd3MeshHeaderSize);
    out.i32(texvecStart);
    out.i32(vertexStart);
    out.i32(meshSize);
    for (const Md3Skin& skin : mesh.skins) {
        out.raw(skin.name, sizeof skin.name);
        out.i32(skin.shaderIndex);
    }
    for (const Md3Triangle& triangle : mesh.triangles) {
        for (int32_t index : triangle.indexes) {
            out.i32(index);
        }
    }
    for (const Md3TexCoord& texCoord : mesh.texCoords) {
        out.f32(texCoord.s);
        out.f32(texCoord.t);
    }
    const size_t vertexCount = static_cast<size_t>(numMeshFrames) * static_cast<size_t>(numVertexs);
    // Vertices go out in stored frame-major order, at most numMeshFrames * numVertexs of them.
    for (size_t k = 0; k < vertexCount && k < mesh.vertices.size(); ++k) {
        const Md3Vertex& vertex = mesh.vertices[k];
        out.i16(vertex.x);
        out.i16(vertex.y);
        out.i16(vertex.z);
        out.bytes.push_back(vertex.normal[0]);
        out.bytes.push_back(vertex.normal[1]);
    }
}

}  // namespace

std::vector<uint8_t> md3FileBytes(const Md3Model& model)
{
    const size_t frameCount = model.frames.size();
    // Integer division again; a model with no frames writes 0 tags per frame rather than dividing
    // by zero.
    const size_t tagsPerFrame = frameCount > 0 ? model.tags.size() / frameCount : 0;

    ByteSink out;
    out.raw("IDP3", 4);
    out.i32(15);
    out.raw(model.header.filename, sizeof model.header.filename);
    out.i32(model.header.flags);
    // The count of frame records is written here, while loadModel stores this count minus one in
    // numBoneFrames.
    out.i32(static_cast<int32_t>(frameCount));
    out.i32(static_cast<int32_t>(tagsPerFrame));
    out.i32(static_cast<int32_t>(model.meshes.size()));
    out.i32(model.header.numMaxSkins);
    // This position (byte 92) marks the four offset fields, which are filled in once the body's
    // length is known.
    const size_t offsetsAt = out.bytes.size();
    for (int k = 0; k < 4; ++k) {
        out.i32(0);  // headerlength, tag_start, tag_end, filesize: patched below
    }

    for (const Md3BoneFrame& frame : model.frames) {
        out.vec3(frame.minBounds);
        out.vec3(frame.maxBounds);
        out.vec3(frame.localOrigin);
        out.f32(frame.radius);
        out.raw(frame.name, sizeof frame.name);
    }
    const size_t tagStart = out.bytes.size();
    // Only whole frames of tags are written, so tags left over from the division are dropped.
    for (size_t k = 0; k < frameCount * tagsPerFrame; ++k) {
        const Md3Tag& tag = model.tags[k];
        out.raw(tag.name, sizeof tag.name);
        out.vec3(tag.origin);
        for (const Vec3& axis : tag.axis) {
            out.vec3(axis);
        }
    }
    const size_t tagEnd = out.bytes.size();
    for (const Md3Mesh& mesh : model.meshes) {
        writeMesh(out, mesh, frameCount);
    }

    out.patchI32(offsetsAt, kMd3HeaderSize);
    // Tags follow the frames directly. With 2 frames, tagStart is 108 + 2 * 56 = 220.
    out.patchI32(offsetsAt + 4, static_cast<int32_t>(tagStart));
    out.patchI32(offsetsAt + 8, static_cast<int32_t>(tagEnd));
    out.patchI32(offsetsAt + 12, static_cast<int32_t>(out.bytes.size()));
    static_assert(kMd3FrameSize == 56 && kMd3TagSize == 112);
    return std::move(out.bytes);
}

int writeModelFile(const Md3Model& model, const char* path)
{
    // The result of writeProgramFile is returned unchanged.
    return writeProgramFile(path, md3FileBytes(model));
}
