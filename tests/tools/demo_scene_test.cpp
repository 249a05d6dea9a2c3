// The demo scene maker: writes every file the viewer's fixed scene opens, and
// what it writes loads back as a consistent character.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "../../tools/demo_figure.h"
#include "support/log_capture.h"
#include "md3/md3_model.h"
#include "md3/normal_table.h"
#include "textures/tga.h"

namespace {

// Fixture that builds the demo scene once per suite and shares it across the tests. Every test
// reads the same folder, so none of them may change or delete scene files.
class DemoSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id in the folder name keeps two concurrent runs from writing into the same
        // folder. remove_all then clears whatever an earlier run with the same id left behind, so
        // no stale file can satisfy a check.
        folder_ = (std::filesystem::temp_directory_path() / ("quolen_demo_scene_" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(folder_);
        // Whatever writeDemoScene returns is kept for the first test, which expects 0.
        failures_ = demo::writeDemoScene(folder_);
    }

    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    // Program path of a scene file ("sonic\\lower.md3").
    static std::string at(const std::string& name) { return folder_ + "\\" + name; }

    // Reads a scene file whole and in binary, so the line endings reach the caller unchanged. The
    // backslash program path from at() is passed through hostPath before it is opened.
    static std::string readText(const std::string& name)
    {
        std::ifstream in(hostPath(at(name).c_str()), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Set once in SetUpTestSuite and used to build every path in the suite.
    static std::string folder_;
    static int failures_;
};

std::string DemoSceneTest::folder_;
// Starts at -1, so if the suite setup never ran, the zero check in the first test fails.
int DemoSceneTest::failures_ = -1;

// One character part: its model, its skin, and the tag names in the order each frame stores them.
struct PartCase {
    const char* model;
    const char* skin;
    std::vector<std::string> tags;
};

// The lower part carries one tag, the upper part two and the head none, so the head is checked
// with zero tags.
const PartCase kParts[] = {
    {"sonic\\lower.md3", "sonic\\lower_sonic.skin", {"tag_torso"}},
    {"sonic\\upper.md3", "sonic\\upper_sonic.skin", {"tag_head", "tag_weapon"}},
    {"sonic\\head.md3", "sonic\\head_sonic.skin", {}},
};

TEST_F(DemoSceneTest, WritesEveryFileTheViewerOpens)
{
    // EXPECT rather than ASSERT, so every missing file is still reported, each under its own name.
    EXPECT_EQ(failures_, 0);
    const char* kFiles[] = {
        "blank.tga",           "1d.tga",
        "sonic\\lower.md3",    "sonic\\upper.md3",
        "sonic\\head.md3",     "sonic\\lower_sonic.skin",
        "sonic\\upper_sonic.skin", "sonic\\head_sonic.skin",
        "sonic\\animation.cfg", "plasma\\plasma.md3",
        "plasma\\plasma.tga",  "plasma\\plasma_glo.tga",
    };
    for (const char* name : kFiles) {
        EXPECT_EQ(fileExists(at(name).c_str()), 1) << name;
    }
}

TEST_F(DemoSceneTest, ModelsLoadWithTheirTagsInEveryFrame)
{
    for (const PartCase& part : kParts) {
        SCOPED_TRACE(part.model);
        Md3Model model;
        ASSERT_EQ(loadModel(model, at(part.model).c_str()), kMd3Loaded);
        ASSERT_EQ(model.header.numTags, static_cast<int>(part.tags.size()));
        // numBoneFrames is treated as the last frame index, so there is one more frame than its
        // value.
        const int frames = model.header.numBoneFrames + 1;
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < model.header.numTags; ++i) {
                // Tags are stored frame by frame, numTags to a frame. For the upper part with 2
                // tags, frame 3 tag 1 is at index 3*2+1 = 7.
                const Md3Tag& tag = model.tags[f * model.header.numTags + i];
                EXPECT_EQ(std::string(tag.name), part.tags[i]) << "frame " << f;
                // The three axis rows must be orthonormal: each row dotted with itself gives 1 and
                // with another row gives 0, within 1e-5.
                for (int a = 0; a < 3; ++a) {
                    for (int b = 0; b < 3; ++b) {
                        const Vec3& p = tag.axis[a];
                        const Vec3& q = tag.axis[b];
                        EXPECT_NEAR(p.x * q.x + p.y * q.y + p.z * q.z, a == b ? 1.0 : 0.0, 1e-5);
                    }
                }
            }
        }
    }
    Md3Model weapon;
    ASSERT_EQ(loadModel(weapon, at("plasma\\plasma.md3").c_str()), kMd3Loaded);
    // The weapon must have exactly four meshes, named in this order.
    ASSERT_EQ(weapon.header.numMeshes, 4);
    const char* kWeaponMeshes[] = {"w_plasma01", "w_plasma02", "w_plasma03", "w_plasma04"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(weapon.meshes[i].name, kWeaponMeshes[i]);
    }
}

// Every edge of a closed mesh borders exactly two triangles, which run along
// it in opposite directions when the winding is consistent; clockwise
// winding seen from outside gives a negative signed volume.
TEST_F(DemoSceneTest, MeshesAreClosedAndWoundClockwiseFromOutside)
{
    const char* kModels[] = {"sonic\\lower.md3", "sonic\\upper.md3", "sonic\\head.md3", "plasma\\plasma.md3"};
    for (const char* path : kModels) {
        Md3Model model;
        ASSERT_EQ(loadModel(model, at(path).c_str()), kMd3Loaded) << path;
        for (const Md3Mesh& mesh : model.meshes) {
            SCOPED_TRACE(std::string(path) + " " + mesh.name);
            ASSERT_GT(mesh.numTriangles, 0);
            // Counts each directed edge of each triangle. Triangle (0,1,2) adds 0→1, 1→2 and 2→0.
            std::map<std::pair<int, int>, int> directed;
            for (const Md3Triangle& tri : mesh.triangles) {
                for (int c = 0; c < 3; ++c) {
                    // Indexes are range-checked before they are used below to index the vertex
                    // array.
                    ASSERT_GE(tri.indexes[c], 0);
                    ASSERT_LT(tri.indexes[c], mesh.numVertexs);
                    ++directed[{tri.indexes[c], tri.indexes[(c + 1) % 3]}];
                }
            }
            int open = 0;
            // An edge counts as closed only if it occurs exactly once and its reverse also occurs
            // exactly once. A duplicate edge or a missing reverse each raise the count of open
            // edges.
            for (const auto& [edge, count] : directed) {
                const auto back = directed.find({edge.second, edge.first});
                if (count != 1 || back == directed.end() || back->second != 1) {
                    ++open;
                }
            }
            EXPECT_EQ(open, 0) << "edges not shared by exactly two opposite triangles";
            for (int f = 0; f < mesh.numMeshFrames; ++f) {
                double volume = 0.0;
                for (const Md3Triangle& tri : mesh.triangles) {
                    // Vertices are stored frame by frame, numVertexs to a frame.
                    const Md3Vertex& a = mesh.vertices[f * mesh.numVertexs + tri.indexes[0]];
                    const Md3Vertex& b = mesh.vertices[f * mesh.numVertexs + tri.indexes[1]];
                    const Md3Vertex& c = mesh.vertices[f * mesh.numVertexs + tri.indexes[2]];
                    // Adds the triple product a·(b×c) for each triangle, which is six times the
                    // signed volume of the tetrahedron it forms with the origin. Over a closed
                    // mesh the sum does not depend on the origin, and its sign shows the winding.
                    volume += static_cast<double>(a.x) * (b.y * c.z - b.z * c.y) -
                              static_cast<double>(a.y) * (b.x * c.z - b.z * c.x) +
                              static_cast<double>(a.z) * (b.x * c.y - b.y * c.x);
                }
                // Checked separately for every frame, so an animated frame that turns inside out
                // is caught.
                EXPECT_LT(volume, 0.0) << "frame " << f;
            }
        }
    }
}

// First frame and frame count of one animation line; the other two numbers on the line are not
// kept.
struct AnimRow {
    int first, count;
};

// Reads the four numbers of each animation line the way the viewer does:
// comments and the sex/headoffset/footsteps lines carry none.
std::vector<AnimRow> animationRows(const std::string& text)
{
    std::vector<AnimRow> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Cuts off a trailing // comment. When there is none, find returns npos and the whole line
        // is kept.
        line = line.substr(0, line.find("//"));
        std::istringstream words(line);
        std::vector<int> values;
        std::string word;
        while (words >> word) {
            // Stops reading at one of these keywords, so those lines end up with fewer than four
            // values and are dropped.
            if (word.find("sex") != std::string::npos || word.find("headoffset") != std::string::npos ||
                word.find("footsteps") != std::string::npos) {
                break;
            }
            // Only words that start with a digit are parsed; stoi reads their leading digits.
            if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) {
                values.push_back(std::stoi(word));
            }
        }
        // Only lines with exactly four numbers become rows.
        if (values.size() == 4) {
            rows.push_back({values[0], values[1]});
        }
    }
    return rows;
}

// True when frames f and g of the mesh put every vertex at the same position. A mesh with no
// vertices always compares equal.
bool sameVertices(const Md3Mesh& mesh, int f, int g)
{
    for (int v = 0; v < mesh.numVertexs; ++v) {
        const Md3Vertex& a = mesh.vertices[f * mesh.numVertexs + v];
        const Md3Vertex& b = mesh.vertices[g * mesh.numVertexs + v];
        if (a.x != b.x || a.y != b.y || a.z != b.z) {
            return false;
        }
    }
    return true;
}

TEST_F(DemoSceneTest, AnimationRangesLieInsideTheModelsAfterTheLegsShift)
{
    std::vector<AnimRow> rows = animationRows(readText("sonic\\animation.cfg"));
    // Exactly 25 animation lines are expected. The index checks below depend on this count.
    ASSERT_EQ(rows.size(), 25u);
    // Rows 13 onward are leg animations, and their first frames count past the torso-only rows 6
    // to 12. Subtracting the gap moves row 13 onto row 6's start. For example, if row 6 starts at
    // 90 and row 13 at 153, the shift is 63 and row 13 becomes 90.
    const int shift = rows[13].first - rows[6].first;  // LEGS_WALKCR lands on TORSO_GESTURE
    for (int i = 13; i < 25; ++i) {
        rows[i].first -= shift;
    }
    Md3Model legs;
    Md3Model torso;
    ASSERT_EQ(loadModel(legs, at("sonic\\lower.md3").c_str()), kMd3Loaded);
    ASSERT_EQ(loadModel(torso, at("sonic\\upper.md3").c_str()), kMd3Loaded);
    // The last valid frame index, matching the frames = numBoneFrames + 1 count used above.
    const int legsLast = legs.header.numBoneFrames;
    const int torsoLast = torso.header.numBoneFrames;
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE("animation " + std::to_string(i));
        EXPECT_GE(rows[i].first, 0);
        EXPECT_GE(rows[i].count, 1);
        const int last = rows[i].first + rows[i].count - 1;
        // Rows 0 to 12 must fit the torso model, and rows 0 to 5 and 13 to 24 must fit the legs.
        // Rows 0 to 5 are therefore checked against both models.
        if (i <= 12) {
            EXPECT_LE(last, torsoLast);
        }
        if (i <= 5 || i >= 13) {
            EXPECT_LE(last, legsLast);
        }
    }
    // The scene plays LEGS_WALK and TORSO_STAND2: both must move.
    const AnimRow walk = rows[14];
    const AnimRow stand = rows[12];
    EXPECT_GE(walk.count, 8);
    EXPECT_GE(stand.count, 4);
    // Halfway into the walk. For example, a walk starting at 100 with 10 frames gives 105.
    const int mid = walk.first + walk.count / 2;
    EXPECT_FALSE(sameVertices(legs.meshes[0], walk.first, mid));
    // The legs carry one tag, so tags[f] is frame f's tag_torso. Its height must change within the
    // first quarter of the walk.
    EXPECT_NE(legs.tags[walk.first].origin.z, legs.tags[walk.first + walk.count / 4].origin.z);
    EXPECT_FALSE(sameVertices(torso.meshes[0], stand.first, stand.first + stand.count / 4));
}

// Skin lines are "mesh,path/texture.tga" or "tag_xxx,".
TEST_F(DemoSceneTest, SkinsNameEveryMeshAndTheirTexturesDecode)
{
    LogCapture quiet;
    for (const PartCase& part : kParts) {
        SCOPED_TRACE(part.skin);
        Md3Model model;
        ASSERT_EQ(loadModel(model, at(part.model).c_str()), kMd3Loaded);
        std::vector<std::string> named;
        std::vector<std::string> tags;
        std::istringstream lines(readText(part.skin));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty()) {
                continue;
            }
            // Every non-empty line needs a comma; without one, this part's check stops.
            const size_t comma = line.find(',');
            ASSERT_NE(comma, std::string::npos) << line;
            const std::string name = line.substr(0, comma);
            // rfind with position 0 acts as a prefix test, so only names starting with "tag_" are
            // treated as tags.
            if (name.rfind("tag_", 0) == 0) {
                tags.push_back(name);
                continue;
            }
            named.push_back(name);
            // The texture name is whatever follows the last '/' or ','. "mesh,a/b.tga" gives
            // "b.tga"; a line with no slash gives the text after the comma. The file is then
            // looked up in the sonic folder.
            const std::string texture = line.substr(line.find_last_of("/,") + 1);
            std::unique_ptr<uint8_t[]> pixels;
            uint32_t width = 0;
            uint32_t height = 0;
            uint32_t format = 0;
            LoadTGA(at("sonic\\" + texture).c_str(), &pixels, &width, &height, &format);
            EXPECT_NE(pixels, nullptr) << texture;
            // A product of 0 means one dimension is zero.
            EXPECT_GT(width * height, 0u) << texture;
        }
        std::vector<std::string> meshes;
        for (const Md3Mesh& mesh : model.meshes) {
            meshes.push_back(mesh.name);
        }
        // The skin must name the model's meshes in exactly the model's order, and list its tags in
        // tag order.
        EXPECT_EQ(named, meshes);
        EXPECT_EQ(tags, part.tags);
    }
}

TEST_F(DemoSceneTest, SceneTexturesDecodeAndUseBothImageTypesAndDepths)
{
    LogCapture quiet;
    const char* kTextures[] = {"blank.tga", "1d.tga", "plasma\\plasma.tga", "plasma\\plasma_glo.tga"};
    for (const char* name : kTextures) {
        std::unique_ptr<uint8_t[]> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t format = 0;
        LoadTGA(at(name).c_str(), &pixels, &width, &height, &format);
        ASSERT_NE(pixels, nullptr) << name;
        // The 1d texture must be a single row.
        if (std::string(name) == "1d.tga") {
            EXPECT_EQ(height, 1u);
            // Dark where the shade is 0, light towards 1.
            EXPECT_LT(pixels[0] + pixels[1] + pixels[2], pixels[(width * 3 / 4) * 4] + pixels[(width * 3 / 4) * 4 + 1] +
                                                               pixels[(width * 3 / 4) * 4 + 2]);
        }
    }
    // Counts the sonic textures by the raw 18-byte TGA header: byte 2 is the image type (2 is
    // uncompressed true-colour, 10 is run-length encoded) and byte 16 is bits per pixel.
    std::map<std::pair<int, int>, int> kinds;
    // This reads the host folder directly with '/', not through at().
    for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/sonic")) {
        if (entry.path().extension() == ".tga") {
            std::ifstream in(entry.path(), std::ios::binary);
            char header[18] = {};
            in.read(header, sizeof header);
            ++kinds[{header[2], static_cast<uint8_t>(header[16])}];
        }
    }
    // Each of the four type and depth pairs must occur in at least one character texture, so the
    // loader is exercised on every combination.
    for (const auto& kind : {std::pair{2, 24}, std::pair{2, 32}, std::pair{10, 24}, std::pair{10, 32}}) {
        EXPECT_GT(kinds[kind], 0) << "type " << kind.first << ", " << kind.second << " bits";
    }
}

}  // namespace

namespace {

// The normal code written for a direction decodes, through the viewer's
// normal table, to that direction within the code's step of about 1.4
// degrees per byte.
TEST(DemoNormalCode, DecodesBackToTheDirectionThroughTheNormalTable)
{
    // Fills NormalTable before any code is looked up in it.
    buildNormalTable();
    // The directions cover both poles, the four horizontal axes and some off-axis directions.
    // Inputs that are not unit length are normalized by unit3 first.
    const demo::P3 kDirections[] = {
        {0, 0, 1},   {0, 0, -1},  {1, 0, 0},     {-1, 0, 0},   {0, 1, 0},       {0, -1, 0},
        {1, 1, 1},   {-1, 2, -3}, {0.2, -1, 0.1}, {-3, -0.1, 1}, {0, -0.832, 0.555}, {0.99, -0.01, 0},
    };
    for (const demo::P3& d : kDirections) {
        const demo::P3 n = demo::unit3(d);
        uint8_t code[2] = {};
        demo::encodeNormal(n, code);
        const Vec3& back = NormalTable[code[0]][code[1]];
        const double cosine = n.x * back.x + n.y * back.y + n.z * back.z;
        // The decoded direction must lie within 2 degrees of the input, which leaves room above
        // the table's step of about 1.4 degrees.
        EXPECT_GT(cosine, std::cos(2.0 * demo::kPi / 180.0))
            << "direction " << n.x << ", " << n.y << ", " << n.z << " code " << int(code[0]) << ", " << int(code[1]);
    }
}

}  // namespace
