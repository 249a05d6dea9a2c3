// Skin files: mesh names, texture files taken from the model directory,
// registration under the mesh name.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "player/skin.h"
#include "support/scratch_dir.h"
#include "support/log_capture.h"
#include "textures/tga_writer.h"

namespace {

// The slot of the entry of that name, found by scanning (findTexture refuses
// one-character names), or -1.
int slotNamed(const char* name)
{
    // Scans every slot through textureSlot instead of calling findTexture, so one-character names
    // such as "x" are found too; a null entry is an empty slot.
    for (int slot = 0; slot < kTextureSlots; ++slot) {
        const TextureEntry* entry = textureSlot(slot);
        if (entry != nullptr && std::strcmp(entry->name, name) == 0) {
            return slot;
        }
    }
    return -1;
}

// Counts occupied slots; the tests compare the count with 0 or 1 to see how many names a skin
// registered.
int entryCount()
{
    int count = 0;
    for (int slot = 0; slot < kTextureSlots; ++slot) {
        count += textureSlot(slot) != nullptr ? 1 : 0;
    }
    return count;
}

// "M_Body" differs from "m_body" only in case, "dir" and "x" match words that some cases produce,
// and "m_head" lets a test texture a second mesh.
const char* const kMeshNames[] = {"m_body", "M_Body", "dir", "x", "m_head"};

class SkinTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        // One frame, one tag_head tag, and one mesh per entry of kMeshNames, in that order.
        buildModel(model, 1, {"tag_head"}, {std::begin(kMeshNames), std::end(kMeshNames)});
        const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        std::filesystem::create_directories("d");
        std::filesystem::create_directories("e");
        // The same 2x2 TGA goes into d, into e and one level above them as evil.tga; the skins
        // load from model directory d, so evil.tga is outside it.
        for (const char* path : {"d\\body.tga", "d\\a.tga", "d\\b.tga", "e\\body.tga", "evil.tga"}) {
            ASSERT_EQ(writeTgaFile(path, 2, 2, pixels, 2, 32), 1) << path;
        }
    }

    Md3Model model;
};

// One row of the parameterised test: the skin text, what it registers and from which path, whether
// that texture loads, which mesh gets the slot, and the resulting skinCount.
struct SkinCase {
    const char* name;
    const char* skinText;
    const char* registeredName;  // null: nothing is registered
    const char* texturePath;
    bool textureLoads;
    const char* texturedMesh;    // the mesh that gets the slot; null: none
    int skinCount;
};

// Tracing one row: "M_Body,Dir/Body.TGA" is lower-cased to m_body and dir/body.tga, keeps only
// body.tga, and registers m_body with d\\body.tga. The mesh named "m_body" gets the slot, while
// "M_Body" keeps 0.
const SkinCase kSkinCases[] = {
    {"PathKeepsLastComponentTagWordSkipped", "m_body,dir/sub/body.tga\r\ntag_head,\n", "m_body", "d\\body.tga", true,
     "m_body", 1},
    {"UpperCaseTagWord", "TAG_WEAPON,x.tga\n", nullptr, nullptr, false, nullptr, 0},
    {"TokensAreLowerCased", "M_Body,Dir/Body.TGA\n", "m_body", "d\\body.tga", true, "m_body", 1},
    {"LastTextureWins", "m_body,a.tga,b.tga\n", "m_body", "d\\b.tga", true, "m_body", 1},
    {"NoTextureChangesNothing", "m_body,\n m_body,body.shader\n", nullptr, nullptr, false, nullptr, 0},
    {"SpaceAfterCommaMakesTwoWords", "m_body, dir/body.tga\n", "dir", "d\\body.tga", true, "dir", 1},
    {"OneCharacterMeshIsRegisteredButNotFound", "x,body.tga\n", "x", "d\\body.tga", true, nullptr, 1},
    {"MeshMissingFromModelStillCounts", "zz_other,body.tga\n", "zz_other", "d\\body.tga", true, nullptr, 1},
    // The skin file cannot leave the model directory: evil.tga lies one level
    // up, and neither a backslash path nor a quoted slash path reaches it.
    {"BackslashPathKeepsFileNameOnly", "m_body,..\\..\\evil.tga\n", "m_body", "d\\evil.tga", false, "m_body", 1},
    {"QuotedSlashPathKeepsFileNameOnly", "m_body,\"../evil.tga\"\n", "m_body", "d\\evil.tga", false, "m_body", 1},
    {"TextureNameMustBeTheLastComponent", "m_body,body.tga\\..\\..\\evil\n", nullptr, nullptr, false, nullptr, 0},
};

// Test output names the case instead of dumping its bytes.
void PrintTo(const SkinCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// Reuses SkinTest's model and files, with each SkinCase as the parameter.
class SkinCaseTest : public SkinTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(SkinCaseTest, RegistersTheTextureUnderTheMeshName)
{
    const SkinCase& skinCase = GetParam();
    writeFile("d\\lower_s.skin", skinCase.skinText);
    LogCapture log;
    loadSkin(model, "d\\lower_s.skin", "d");

    EXPECT_EQ(model.skinCount, skinCase.skinCount);
    // Stays 0 when nothing registers, and then every mesh is expected to keep texture index 0.
    int slot = 0;
    if (skinCase.registeredName == nullptr) {
        EXPECT_EQ(entryCount(), 0) << log.joined();
    } else {
        EXPECT_EQ(entryCount(), 1) << log.joined();
        slot = slotNamed(skinCase.registeredName);
        // A registered name never sits in slot 0; on a mesh, index 0 means no texture.
        ASSERT_GT(slot, 0) << log.joined();
        EXPECT_STREQ(textureSlot(slot)->path, skinCase.texturePath);
        // A texture that fails to load is logged with a "failed: " prefix, but its entry and path
        // stay registered.
        const std::string outcome = std::string(skinCase.textureLoads ? "" : "failed: ") + "texture for " +
                                    skinCase.registeredName + " mesh (" + skinCase.texturePath + ") loaded";
        EXPECT_TRUE(log.contains(outcome)) << log.joined();
    }
    for (const Md3Mesh& mesh : model.meshes) {
        // At most one mesh, matched with exact case, may hold the slot; every other mesh, "M_Body"
        // included, must stay at 0.
        const bool textured = skinCase.texturedMesh != nullptr && std::strcmp(mesh.name, skinCase.texturedMesh) == 0;
        EXPECT_EQ(mesh.textureIndex, textured ? slot : 0) << mesh.name;
    }
}

// The lambda names each instance after its case, so a failure reads, for example,
// Skin/SkinCaseTest.LastTextureWins.
INSTANTIATE_TEST_SUITE_P(Skin, SkinCaseTest, ::testing::ValuesIn(kSkinCases),
                         [](const ::testing::TestParamInfo<SkinCase>& paramInfo) { return paramInfo.param.name; });

TEST_F(SkinTest, LogsEachWordAndItsRegistration)
{
    writeFile("d\\upper_s.skin", "m_body,dir/sub/body.tga\ntag_head,\n");
    LogCapture log;
    loadSkin(model, "d\\upper_s.skin", "d");
    // Each word is logged as it is read, followed by the steps that load and assign its texture;
    // the tag_head word is logged last and nothing follows it.
    EXPECT_TRUE(log.containsInOrder({
        "loading skin file d\\upper_s.skin ....\n",
        "m_body,dir/sub/body.tga\n",
        "loading skin body.tga for mesh m_body",
        "loadtex() true",
        "texture for m_body mesh (d\\body.tga) loaded",
        "mesh m_body set to texture 10",
        "tag_head,\n",
    })) << log.joined();
    EXPECT_EQ(log.lines.back(), "tag_head,\n");
}

TEST_F(SkinTest, JpegTextureIsRejectedByTheTgaReader)
{
    // The bytes written here are not a TGA the reader accepts, so loading fails with the messages
    // checked below.
    std::string jpeg = "\xFF\xD8\xFF\xE0";
    jpeg += std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
    jpeg += std::string(64, '\x55');
    writeFile("d\\body.jpg", jpeg);
    writeFile("d\\head_s.skin", "m_body,body.jpg\n");
    LogCapture log;
    loadSkin(model, "d\\head_s.skin", "d");
    EXPECT_TRUE(log.containsInOrder({
        "loading skin body.jpg for mesh m_body",
        "LoadTGA: Only type 2 and 10 targa RGB images supported",
        "[tga] texture d\\body.jpg not loaded",
        "^1unable to load file d\\body.jpg",
        "failed: texture for m_body mesh (d\\body.jpg) loaded",
    })) << log.joined();
    // The failed texture still gets an entry, with GL name 0; the mesh points at that entry and
    // the skin counts it.
    const int slot = slotNamed("m_body");
    ASSERT_GT(slot, 0);
    EXPECT_EQ(textureSlot(slot)->glName, 0u);
    EXPECT_EQ(meshTexture(model, "m_body"), slot);
    EXPECT_EQ(model.skinCount, 1);
}

TEST_F(SkinTest, MissingSkinFileOnlyLogsItsName)
{
    // These values are set before the load to show that a missing file changes neither the mesh
    // nor the count.
    model.meshes[0].textureIndex = 5;
    model.skinCount = 2;
    LogCapture log;
    loadSkin(model, "d\\none.skin", "d");
    EXPECT_EQ(log.lines, std::vector<std::string>{"loading skin file d\\none.skin ....\n"});
    EXPECT_EQ(model.meshes[0].textureIndex, 5);
    EXPECT_EQ(model.skinCount, 2);
    EXPECT_EQ(entryCount(), 0);
}

TEST_F(SkinTest, SecondModelWithTheSameMeshNameGetsTheFirstTexture)
{
    writeFile("d\\s.skin", "m_body,a.tga\n");
    writeFile("e\\s.skin", "m_body,body.tga\n");
    Md3Model second;
    buildModel(second, 1, {}, {"m_body"});
    // The first skin registers m_body with d\\a.tga. The second finds that name already registered
    // and reuses its slot, logging success for e\\body.tga without loading that file.
    loadSkin(model, "d\\s.skin", "d");
    LogCapture log;
    loadSkin(second, "e\\s.skin", "e");
    EXPECT_TRUE(log.contains("texture for m_body mesh (e\\body.tga) loaded")) << log.joined();
    EXPECT_FALSE(log.contains("loadtex() true")) << "nothing is loaded a second time";
    const int slot = slotNamed("m_body");
    EXPECT_STREQ(textureSlot(slot)->path, "d\\a.tga");
    EXPECT_EQ(meshTexture(second, "m_body"), slot);
}

TEST_F(SkinTest, OverlongWordIsCutAndItsTailDropped)
{
    // 1023 characters of word, then ",c.tga": the cut drops the texture, and
    // the tail does not come back as a word of its own.
    std::string word = "m_body," + std::string(1016, 'a');
    // 7 + 1016 characters make exactly 1023, so the cut falls just before ",c.tga".
    ASSERT_EQ(word.size(), 1023u);
    writeFile("d\\s.skin", word + ",c.tga\nm_head,b.tga\n");
    loadSkin(model, "d\\s.skin", "d");
    // Only the m_head line counts: the cut m_body word registers nothing and leaves that mesh at
    // 0.
    EXPECT_EQ(model.skinCount, 1);
    EXPECT_EQ(entryCount(), 1);
    EXPECT_GT(meshTexture(model, "m_head"), 0);
    EXPECT_EQ(meshTexture(model, "m_body"), 0);
}

TEST_F(SkinTest, TexturePathTooLongIsRefused)
{
    // The texture path would be 1000 + 1 + 44 = 1045 characters, which is refused, so the load
    // gives one error line and no entry.
    const std::string modelDir(1000, 'd');
    writeFile("d\\s.skin", "m_body," + std::string(40, 'b') + ".tga\n");
    LogCapture log;
    loadSkin(model, "d\\s.skin", modelDir.c_str());
    EXPECT_EQ(entryCount(), 0) << "nothing registered from a cut path";
    EXPECT_EQ(meshTexture(model, "m_body"), 0);
    int errorLines = 0;
    for (const std::string& line : log.lines) {
        errorLines += line.rfind("^1", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(errorLines, 1) << log.joined();
}

}  // namespace
