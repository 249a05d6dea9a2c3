// Writes seed inputs for the fuzz targets: make_fuzz_seeds <outdir> fills
// <outdir>/<target>/ for every target in the table below (target = the fuzz
// file name without "_fuzz.cpp"). Seeds are made by the writers, so they are
// well-formed files the fuzzer then mutates.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "md3/md3_model.h"
#include "md3/md3_writer.h"
#include "textures/tga_writer.h"
#include "zip_writer.h"

namespace {

using Seed = std::pair<std::string, std::vector<uint8_t>>;

// Zeroes the whole field, then copies at most size - 1 characters, so the name always ends in a
// zero byte and the rest is zero padding; longer text is cut short.
void setName(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

// Tags are stored frame by frame, `tags` per frame, and each mesh's vertices are also stored frame
// by frame, `vertices` per frame. For example, seedModel(3, 2, 2, 5) gives 3 frames and 6 tags;
// each of its 2 meshes has 5 texture coordinates, 3 triangles and 15 vertices.
Md3Model seedModel(int frames, int tags, int meshes, int vertices)
{
    Md3Model model;
    setName(model.header.filename, sizeof model.header.filename, "seed.md3");
    for (int f = 0; f < frames; ++f) {
        Md3BoneFrame frame;
        frame.radius = 1.0f + f;
        setName(frame.name, sizeof frame.name, "frame");
        model.frames.push_back(frame);
        for (int t = 0; t < tags; ++t) {
            Md3Tag tag;
            setName(tag.name, sizeof tag.name, t == 0 ? "tag_weapon" : "tag_head");
            tag.origin = {1.0f * f, 2.0f * t, 3.0f};
            tag.axis[0] = {1.0f, 0.0f, 0.0f};
            tag.axis[1] = {0.0f, 1.0f, 0.0f};
            tag.axis[2] = {0.0f, 0.0f, 1.0f};
            model.tags.push_back(tag);
        }
    }
    for (int m = 0; m < meshes; ++m) {
        Md3Mesh mesh;
        setName(mesh.name, sizeof mesh.name, m == 0 ? "tag_weapon" : "body");
        Md3Skin skin;
        setName(skin.name, sizeof skin.name, "models/seed.tga");
        mesh.skins.push_back(skin);
        for (int v = 0; v < vertices; ++v) {
            mesh.texCoords.push_back({0.1f * v, 0.2f * v});
        }
        // Each triangle joins three neighbouring vertices, so there are vertices - 2 of them. With
        // fewer than three vertices there are none, which is what the empty_mesh seed relies on.
        for (int v = 0; v + 2 < vertices; ++v) {
            mesh.triangles.push_back({{v, v + 1, v + 2}});
        }
        for (int f = 0; f < frames; ++f) {
            for (int v = 0; v < vertices; ++v) {
                Md3Vertex vertex;
                // The position values grow with the vertex and frame index, so each frame's copy
                // of a vertex differs from the others.
                vertex.x = static_cast<int16_t>(64 * v);
                vertex.y = static_cast<int16_t>(-64 * f);
                vertex.z = static_cast<int16_t>(v * f);
                vertex.normal[0] = static_cast<uint8_t>(v * 7);
                vertex.normal[1] = static_cast<uint8_t>(f * 13);
                mesh.vertices.push_back(vertex);
            }
        }
        model.meshes.push_back(mesh);
    }
    return model;
}

// The four seeds cover one frame, several frames with tags and meshes, a model with no meshes, and
// a mesh with no vertices.
std::vector<Seed> md3Seeds()
{
    return {
        {"one_frame.md3", md3FileBytes(seedModel(1, 0, 1, 3))},
        {"frames_tags_meshes.md3", md3FileBytes(seedModel(3, 2, 2, 5))},
        {"no_meshes.md3", md3FileBytes(seedModel(2, 3, 0, 0))},
        {"empty_mesh.md3", md3FileBytes(seedModel(2, 1, 1, 0))},
    };
}

// Builds RGBA pixels row by row, 4 bytes per pixel. For a width of 7, width / 2 is 3, so columns 0
// to 2 are one flat colour (long runs) and columns 3 to 6 vary from pixel to pixel.
std::vector<uint8_t> picture(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> rgba;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const bool flat = x < width / 2;  // runs on the left, noise on the right
            // The cast keeps only the low 8 bits of x * 37 + y.
            rgba.push_back(static_cast<uint8_t>(flat ? 200 : x * 37 + y));
            rgba.push_back(static_cast<uint8_t>(flat ? 100 : y * 11));
            rgba.push_back(static_cast<uint8_t>(flat ? 50 : x ^ y));
            rgba.push_back(static_cast<uint8_t>(flat ? 255 : 128 + x));
        }
    }
    return rgba;
}

// In the TGA format, image type 2 is uncompressed true-colour and type 10 is run-length encoded
// true-colour; 24 and 32 are the bits per pixel.
std::vector<Seed> tgaSeeds()
{
    const std::vector<uint8_t> small = picture(7, 5);
    std::vector<uint8_t> withId = tgaFileBytes(7, 5, small.data(), 2, 24);
    // Byte 0 of a TGA header is the length of the image ID. Setting it to 4 and inserting 4 bytes
    // right after the 18-byte header makes a file with a valid ID field.
    withId[0] = 4;
    withId.insert(withId.begin() + 18, {'s', 'e', 'e', 'd'});
    return {
        {"plain24.tga", tgaFileBytes(7, 5, small.data(), 2, 24)},
        {"plain32.tga", tgaFileBytes(7, 5, small.data(), 2, 32)},
        {"packed24.tga", tgaFileBytes(7, 5, small.data(), 10, 24)},
        {"packed32.tga", tgaFileBytes(7, 5, small.data(), 10, 32)},
        {"packed_wide.tga", tgaFileBytes(300, 2, picture(300, 2).data(), 10, 32)},
        {"image_id.tga", withId},
        {"zero_width.tga", tgaFileBytes(0, 4, nullptr, 2, 24)},
    };
}

// Copies the characters without the terminating zero.
Seed textSeed(const char* name, const std::string& text)
{
    return {name, std::vector<uint8_t>(text.begin(), text.end())};
}

std::vector<Seed> tokenizerSeeds()
{
    return {
        textSeed("skin_word.txt", "m_body,dir/sub/body.tga"),
        textSeed("anim_line.txt", "  0\t30  0 25 // BOTH_DEATH1"),
        textSeed("quoted.txt", "\"two words\" next {a}(b)'c':d"),
    };
}

std::vector<Seed> skinSeeds()
{
    return {
        textSeed("lower.skin", "l_legs,models/players/sonic/legs.tga\r\ntag_torso,\n"),
        textSeed("upper.skin", "u_torso,torso.tga,other.jpg\ntag_head,\ntag_weapon,\nu_arm, arm.tga\n"),
    };
}

// Three header lines, then 25 animation lines whose first frames are 0, 10, up to 240.
std::vector<Seed> animConfigSeeds()
{
    std::string config = "sex m\nheadoffset 0 0 0\nfootsteps normal\n";
    for (int line = 0; line < 25; ++line) {
        config += std::to_string(line * 10) + " 8 8 15 // animation\n";
    }
    return {textSeed("animation.cfg", config)};
}

// Turns the zip writer's string into the byte vector a Seed holds.
Seed zipSeed(const char* name, const std::vector<ZipEntry>& entries)
{
    const std::string bytes = zipFileBytes(entries);
    return {name, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

// player.pk3 has two skin paths that differ only in letter case. hostile.pk3 has names that climb
// out of the folder or start at the root, a case clash between a/B.tga and a/b.tga, and a 4-byte
// entry whose headers claim 1000 bytes.
std::vector<Seed> pk3Seeds()
{
    const std::vector<uint8_t> model = md3FileBytes(seedModel(2, 1, 1, 3));
    const std::string md3(model.begin(), model.end());
    return {
        zipSeed("player.pk3", {{"models/players/hero/lower.md3", md3},
                               {"models/players/hero/lower_default.skin", "l_legs,models/players/hero/legs.tga\n"},
                               {"models/players/Hero/LOWER_red.skin", "l_legs,legs.tga\n"},
                               {"models/weapons2/plasma/plasma.md3", md3}}),
        zipSeed("hostile.pk3", {{"../outside.txt", "x"}, {"/outside.txt", "x"}, {"a/B.tga", "b"},
                                {"a/b.tga", "lies", 1000}}),
    };
}

// Pairs a target's folder name with the function that builds its seeds.
struct SeedFolder {
    const char* folder;
    std::vector<Seed> (*make)();
};

// One line per fuzz target.
const SeedFolder kSeedFolders[] = {
    {"md3_load", md3Seeds},
    {"tga_load", tgaSeeds},
    {"tokenizer", tokenizerSeeds},
    {"skin", skinSeeds},
    {"anim_config", animConfigSeeds},
    {"pk3_mount", pk3Seeds},
};

}  // namespace

// Exits with 2 on wrong usage and with 1 at the first seed that cannot be written. Targets and
// seeds are written in table order.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <outdir>\n", argv[0]);
        return 2;
    }
    int written = 0;
    for (const SeedFolder& target : kSeedFolders) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target.folder;
        // This overload without an error_code throws std::filesystem::filesystem_error if it
        // fails.
        std::filesystem::create_directories(folder);
        for (const Seed& seed : target.make()) {
            const std::string path = (folder / seed.first).string();
            // Binary mode writes the bytes unchanged on every platform.
            std::FILE* file = std::fopen(path.c_str(), "wb");
            // An empty seed counts as written, because fwrite of 0 bytes returns 0.
            if (file == nullptr || std::fwrite(seed.second.data(), 1, seed.second.size(), file) != seed.second.size()) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
            std::fclose(file);
            ++written;
        }
    }
    std::printf("%d seed files written to %s\n", written, argv[1]);
    return 0;
}
