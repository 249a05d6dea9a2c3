// The check mode: characters written by the project's own writers, one fault
// each, give exactly their problem line and exit code 1; a clean character
// gives no line and exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/openarena.h"
#include "md3/md3_writer.h"
#include "modes/check_mode.h"
#include "support/scratch_dir.h"
#include "textures/tga_writer.h"

namespace {

// 25 animations that fit the fixture's ten legs and torso frames; the legs
// animations move back by 12 - 2 in lower.md3.
std::string configLines(int count)
{
    // Each line is first frame, frames, looping frames and fps. Six BOTH, seven TORSO and twelve
    // LEGS lines make the 25. The LEGS lines start at 12, ten past the legs frames, so "16 4 4 20"
    // plays legs frames 6 to 9.
    const char* const kLines[] = {
        "0 2 0 10", "1 1 0 10", "0 2 0 10", "1 1 0 10", "0 2 0 10", "1 1 0 10",  // BOTH_*
        "2 3 0 12", "3 2 0 12", "3 2 0 12", "3 2 0 12", "3 2 0 12", "5 3 0 15", "8 1 0 15",  // TORSO_*
        "12 2 2 20", "14 2 2 20", "16 4 4 20", "12 1 0 10", "12 1 0 10", "12 1 0 10", "12 1 0 10",
        "12 1 0 10", "12 1 0 10", "12 1 0 10", "12 1 0 10", "12 1 0 10",  // LEGS_*
    };
    // The sex, headoffset and footsteps lines come before the animations; count must not exceed
    // 25, the size of kLines.
    std::string text = "sex m\nheadoffset 0 0 0\nfootsteps normal\n";
    // A smaller count drops lines from the end, so configLines(24) leaves out the last one,
    // LEGS_TURN.
    for (int i = 0; i < count; ++i) {
        text += std::string(kLines[i]) + "\n";
    }
    return text;
}

// What a fault changes in the clean character before it is written.
struct Character {
    // The three parts stay empty until cleanCharacter fills them; a fault may then edit or rebuild
    // any of them.
    Md3Model legs;
    Md3Model torso;
    Md3Model head;
    // Each skin line is "mesh,texture"; the tag lines carry an empty texture. The mesh and tag
    // names match the ones cleanCharacter gives the models.
    std::string lowerSkin = "l_legs,models/players/d/legs.tga\ntag_torso,\n";
    std::string upperSkin = "u_torso,models/players/d/torso.tga\ntag_head,\ntag_weapon,\n";
    std::string headSkin = "h_head,models/players/d/head.tga\n";
    std::string config = configLines(25);
    // Clearing one of these flags leaves that file out, for the missing-part, missing-animation
    // and missing-skin cases.
    bool writeHead = true;
    bool writeConfig = true;
    bool writeLowerSkin = true;
};

// Legs and torso get ten frames to fit configLines, the head one. The tags are the ones each part
// must carry to attach the next part and the weapon. The cases that edit tags rely on this running
// before the fault.
void cleanCharacter(Character& c)
{
    buildModel(c.legs, 10, {"tag_torso"}, {"l_legs"});
    buildModel(c.torso, 10, {"tag_weapon", "tag_head"}, {"u_torso"});
    buildModel(c.head, 1, {}, {"h_head"});
}

// Writes into the relative folder d, which check selects with --player d.
void writeCharacter(Character& c, const std::function<void()>& extraFiles)
{
    std::filesystem::create_directories("d");
    ASSERT_EQ(writeModelFile(c.legs, "d\\lower.md3"), 1);
    ASSERT_EQ(writeModelFile(c.torso, "d\\upper.md3"), 1);
    if (c.writeHead) {
        ASSERT_EQ(writeModelFile(c.head, "d\\head.md3"), 1);
    }
    // Each texture the default skins name is written as a 1x1 Targa, so the clean character gives
    // no missing-texture line.
    const uint8_t pixels[4] = {200, 100, 50, 255};
    for (const char* texture : {"d/legs.tga", "d/torso.tga", "d/head.tga"}) {
        ASSERT_EQ(writeTgaFile(texture, 1, 1, pixels, 2, 32), 1);
    }
    if (c.writeLowerSkin) {
        writeFile("d/lower_default.skin", c.lowerSkin);
    }
    writeFile("d/upper_default.skin", c.upperSkin);
    writeFile("d/head_default.skin", c.headSkin);
    if (c.writeConfig) {
        writeFile("d/animation.cfg", c.config);
    }
    // Runs after the clean files, so it can add a texture or put a hand-made head.md3 in the place
    // writeHead left empty.
    if (extraFiles) {
        extraFiles();
    }
}

// A Targa header of another image type (colour-mapped, greyscale) or depth.
std::string targaHeader(uint8_t colorMapType, uint8_t imageType, uint8_t depth)
{
    // 18-byte Targa header: byte 1 is the colour-map type, byte 2 the image type, bytes 12 and 14
    // the low bytes of width and height (1x1), byte 16 the bits per pixel. Eight zero bytes follow
    // as pixel data.
    std::string header(18, '\0');
    header[1] = static_cast<char>(colorMapType);
    header[2] = static_cast<char>(imageType);
    header[12] = 1;
    header[14] = 1;
    header[16] = static_cast<char>(depth);
    return header + std::string(8, '\0');
}

// fault edits the clean Character before it is written; extraFiles, which may be null, writes
// further files afterwards; expectedLine is the one report line the case must give.
struct FaultCase {
    const char* name;
    std::function<void(Character&)> fault;
    std::function<void()> extraFiles;
    const char* expectedLine;
};

// Every case starts from a freshly written folder, so the order of the cases does not matter.
const FaultCase kFaults[] = {
    {"MissingTexture", [](Character& c) { c.headSkin = "h_head,models/players/d/face.tga\n"; }, nullptr,
     "models/players/d/face.tga: error: missing-texture: the texture file does not exist (named in models/players/d/head_default.skin)"},
    {"JpegTexture", [](Character& c) { c.headSkin = "h_head,models/players/d/face.jpg\n"; },
     [] { writeFile("d/face.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(64, '\0')); },
     "models/players/d/face.jpg: error: unsupported-texture: it is a JPEG image, and only Targa (.tga) images can be read "
     "(named in models/players/d/head_default.skin); fix: save it as a 24- or 32-bit true-colour TGA (plain or RLE) and name the "
     ".tga file"},
    {"ColourMappedTexture", [](Character& c) { c.headSkin = "h_head,face.tga\n"; },
     [] { writeFile("d/face.tga", targaHeader(1, 1, 8)); },
     "models/players/d/face.tga: error: unsupported-texture: it is a colour-mapped Targa image (type 1 or 9), and only "
     "true-colour images can be read (named in models/players/d/head_default.skin); fix: save it as a 24- or 32-bit true-colour "
     "TGA (plain or RLE) and name the .tga file"},
    {"SixteenBitTexture", [](Character& c) { c.headSkin = "h_head,face.tga\n"; },
     [] { writeFile("d/face.tga", targaHeader(0, 2, 16)); },
     "models/players/d/face.tga: error: unsupported-texture: the Targa image has 16 bits a pixel, and only 24 or 32 can be read "
     "(named in models/players/d/head_default.skin); fix: save it as a 24- or 32-bit true-colour TGA (plain or RLE) and name the "
     ".tga file"},
    {"MeshWithoutSkinLine", [](Character& c) { c.headSkin = "tag_head\n"; }, nullptr,
     "models/players/d/head_default.skin: warning: uncovered-mesh: no line gives mesh \"h_head\" of models/players/d/head.md3 a texture; fix: "
     "add a line \"mesh,texture.tga\" for it"},
    {"SkinLineForAbsentMesh", [](Character& c) { c.headSkin += "h_hat,head.tga\n"; }, nullptr,
     "models/players/d/head_default.skin: warning: unknown-mesh: a line names mesh \"h_hat\", which models/players/d/head.md3 does not have; "
     "fix: remove the line, or name a mesh of the model"},
    {"SkinLineWithoutTexture", [](Character& c) { c.headSkin = "h_head,models/players/d/face\n"; }, nullptr,
     "models/players/d/head_default.skin: warning: skin-line: the line for mesh \"h_head\" names no .tga or .jpg texture; fix: "
     "name a .tga file after the comma"},
    {"MissingSkinFile", [](Character& c) { c.writeLowerSkin = false; }, nullptr,
     "models/players/d/lower_default.skin: error: missing-skin: the skin file does not exist"},
    {"MissingPart", [](Character& c) { c.writeHead = false; }, nullptr,
     "models/players/d/head.md3: error: missing-file: the model file does not exist"},
    {"NotAnMd3File", [](Character& c) { c.writeHead = false; }, [] { writeFile("d\\head.md3", std::string("IDP2\x0f\0\0\0", 8) + std::string(200, '\0')); },
     "models/players/d/head.md3: error: not-md3: not an MD3 file of version 15 (it starts \"IDP2\", version 15); fix: save "
     "it as an MD3 file (id IDP3, version 15)"},
    {"TruncatedMd3File", [](Character& c) { c.writeHead = false; },
     [] {
         // Builds a valid one-frame head and keeps only its first 130 bytes, which the checker
         // reports as frames running past the end of the file.
         Md3Model head;
         buildModel(head, 1, {}, {"h_head"});
         std::vector<uint8_t> bytes = md3FileBytes(head);
         bytes.resize(130);
         writeFile("d\\head.md3", std::string(bytes.begin(), bytes.end()));
     },
     "models/players/d/head.md3: error: malformed-md3: the frames run past the end of the file; fix: export the model again from "
     "the modelling tool"},
    {"MissingAnimationConfig", [](Character& c) { c.writeConfig = false; }, nullptr,
     "models/players/d/animation.cfg: error: missing-animation-cfg: the animation table does not exist; fix: write animation.cfg "
     "with the 25 animations of the character"},
    {"TooFewAnimations", [](Character& c) { c.config = configLines(24); }, nullptr,
     "models/players/d/animation.cfg: error: animation-count: the file describes 24 animations, a character needs 25 (LEGS_TURN "
     "is the first missing); fix: give all 25 animations, one line each: first frame, frames, looping frames, fps"},
    {"RangeBeyondTheFrames",
     [](Character& c) {
         const std::string lines = configLines(25);
         // Swaps the LEGS_RUN line for one with nine frames; 9 is the length of "16 4 4 20", so
         // the rest of the text joins on unchanged. Less the offset of 10, it plays frames 6 to 6
         // + 9 - 1 = 14 of a model with frames 0 to 9.
         c.config = lines.substr(0, lines.find("16 4 4 20")) + "16 9 4 20" + lines.substr(lines.find("16 4 4 20") + 9);
     },
     nullptr,
     "models/players/d/animation.cfg: error: animation-range: LEGS_RUN plays frames 6 to 14 of models/players/d/lower.md3, which has frames 0 "
     "to 9; fix: make the range fit the model, or export the missing frames"},
    {"ZeroFramesPerSecond",
     [](Character& c) {
         const std::string lines = configLines(25);
         // rfind finds the 25th line, LEGS_TURN. Everything from it on is dropped, its newline
         // too, so the newline is appended again after the fps of 0.
         c.config = lines.substr(0, lines.rfind("12 1 0 10")) + "12 1 0 0\n";
     },
     nullptr,
     "models/players/d/animation.cfg: error: animation-fps: LEGS_TURN runs at 0 frames per second, so it never moves on; fix: "
     "give it a rate above 0, e.g. 15"},
    {"LoopingMoreThanTheRange",
     [](Character& c) {
         const std::string lines = configLines(25);
         // "5 3 0 15" is TORSO_STAND; looping 4 frames out of 3 is the fault. 8 is the length of
         // the searched text.
         c.config = lines.substr(0, lines.find("5 3 0 15")) + "5 3 4 15" + lines.substr(lines.find("5 3 0 15") + 8);
     },
     nullptr,
     "models/players/d/animation.cfg: error: animation-looping: TORSO_STAND loops 4 frames but has only 3; fix: make the looping "
     "frames at most the frames"},
    {"LegsWithoutTorsoTag",
     [](Character& c) {
         // Rebuilds the legs from an empty model with tag_waist in place of tag_torso.
         c.legs = Md3Model{};
         buildModel(c.legs, 10, {"tag_waist"}, {"l_legs"});
     },
     nullptr,
     "models/players/d/lower.md3: error: missing-tag: the model has no tag \"tag_torso\", so the torso is not attached; fix: add "
     "the tag in the modelling tool and export the model again"},
    {"TorsoWithoutHeadTag",
     [](Character& c) {
         // Rebuilds the torso with tag_weapon only, so tag_head is missing.
         c.torso = Md3Model{};
         buildModel(c.torso, 10, {"tag_weapon"}, {"u_torso"});
     },
     nullptr,
     "models/players/d/upper.md3: error: missing-tag: the model has no tag \"tag_head\", so the head is not attached; fix: add "
     "the tag in the modelling tool and export the model again"},
    {"TorsoWithoutWeaponTag",
     [](Character& c) {
         // Rebuilds the torso with tag_head only, so tag_weapon is missing.
         c.torso = Md3Model{};
         buildModel(c.torso, 10, {"tag_head"}, {"u_torso"});
     },
     nullptr,
     "models/players/d/upper.md3: error: missing-tag: the model has no tag \"tag_weapon\", so the weapon is not attached; fix: "
     "add the tag in the modelling tool and export the model again"},
    {"TextureNameDiffersInCase", [](Character& c) { c.headSkin = "h_head,models/players/d/face.tga\n"; },
     [] {
         // Only the capitalised Face.tga exists, while the skin asks for face.tga.
         const uint8_t pixels[4] = {1, 2, 3, 255};
         ASSERT_EQ(writeTgaFile("d/Face.tga", 1, 1, pixels, 2, 32), 1);
     },
     "models/players/d/face.tga: warning: name-case: found only as models/players/d/Face.tga, which differs in case "
     "(named in models/players/d/head_default.skin); fix: give the file and the name that asks for it the same case: "
     "games on a case-sensitive file system find only the exact name"},
    {"TagRenamedInALaterFrame", [](Character& c) { std::snprintf(c.torso.tags[2 * 3 + 1].name, 64, "tag_hed"); },
     nullptr,
     "models/players/d/upper.md3: error: tag-frames: tag 1 is \"tag_head\" in frame 0 but \"tag_hed\" in frame 3; fix: export the "
     "tags of every frame in the same order"},
};

// check runs the command line through parseOptions and checkCharacters as the program would, and
// returns the exit code the tests compare.
class CheckModeTest : public ScratchDirTest {
protected:
    int check(const std::vector<std::string>& words, std::string& report)
    {
        // Copies words and puts the program name first as argv[0]. The copy is needed because argv
        // takes non-const pointers from each string; args outlives every use of argv.
        std::vector<std::string> args = words;
        args.insert(args.begin(), "quolen");
        std::vector<char*> argv;
        for (std::string& word : args) {
            argv.push_back(word.data());
        }
        Options options;
        std::string error;
        // Any parse result other than Run counts as exit code 2, the bad-arguments code.
        if (parseOptions(static_cast<int>(argv.size()), argv.data(), options, error) != ParseResult::Run) {
            return 2;
        }
        return checkCharacters(options, report, error);
    }
};

TEST_F(CheckModeTest, CleanCharacterGivesNoLineAndExitZero)
{
    Character character;
    cleanCharacter(character);
    writeCharacter(character, nullptr);
    std::string report;
    EXPECT_EQ(check({"--check", "--player", "d"}, report), 0);
    EXPECT_EQ(report, "");
}

// The tag-rename case edits c.torso.tags[2 * 3 + 1]: with two tags a frame, stored frame after
// frame, that is frame 3, tag 1, which is tag_head.
TEST_F(CheckModeTest, EachFaultGivesExactlyItsLine)
{
    for (const FaultCase& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        // Clears the files of the previous case, such as face.tga or a hand-written head.md3, so
        // each case reports only its own line.
        std::filesystem::remove_all("d");
        Character character;
        cleanCharacter(character);
        fault.fault(character);
        writeCharacter(character, fault.extraFiles);
        std::string report;
        EXPECT_EQ(check({"--check", "--player", "d"}, report), 1);
        // The report ends each line with a newline, so one problem gives its line plus "\n".
        EXPECT_EQ(report, std::string(fault.expectedLine) + "\n");
    }
}

TEST_F(CheckModeTest, BadArgumentsExitTwo)
{
    // No character chosen, a player folder that does not exist and a base folder that does not
    // exist all give exit code 2.
    std::string report;
    EXPECT_EQ(check({"--check"}, report), 2);
    EXPECT_EQ(check({"--check", "--player", "nobody"}, report), 2);
    EXPECT_EQ(check({"--check", "--base", "no_such_folder", "--all"}, report), 2);
}

// A folder of textures under models/players, as other players' skins use
// them, is no character: one line, not one per missing file.
TEST_F(CheckModeTest, AllListsAFolderWithoutModelsOnce)
{
    Character character;
    cleanCharacter(character);
    writeCharacter(character, nullptr);
    std::filesystem::create_directories("game/models/players");
    // Puts the clean character under game/models/players, so --base game with --all finds it next
    // to the texture folder.
    std::filesystem::rename("d", "game/models/players/d");
    const uint8_t pixels[4] = {1, 2, 3, 255};
    std::filesystem::create_directories("game/models/players/texturesonly");
    ASSERT_EQ(writeTgaFile("game/models/players/texturesonly/skin.tga", 1, 1, pixels, 2, 32), 1);
    std::string report;
    // The clean character adds nothing, so the texture-only folder alone gives exit code 1 and the
    // single line.
    EXPECT_EQ(check({"--check", "--base", "game", "--all", "--all-skins"}, report), 1);
    EXPECT_EQ(report,
              "models/players/texturesonly/lower.md3: error: missing-part: the player folder has no lower.md3, "
              "upper.md3 or head.md3, so it is no character; fix: add lower.md3, upper.md3 and head.md3, or keep "
              "only textures here that other players use\n");
}

// The JSON form is one array that a JSON parser reads, one object per
// problem, whatever bytes the names hold.
TEST_F(CheckModeTest, JsonIsOneValidArray)
{
    Character character;
    cleanCharacter(character);
    // The texture name holds a double quote, a backslash and a lone high byte, and the JSON must
    // still parse when read as UTF-8.
    character.headSkin = "h_head,models/players/d/f\"a\\ce\xE9.tga\n";
    // With the missing texture, 24 animations give exactly two problems, which the script's len(a)
    // == 2 asks for.
    character.config = configLines(24);
    writeCharacter(character, nullptr);
    std::string report;
    ASSERT_EQ(check({"--check", "--player", "d", "--format", "json"}, report), 1);
    writeFile("report.json", report);
    // The script exits 0 only for an array of two objects that each carry at least severity, file,
    // kind and message, and 3 otherwise; it needs python3 on the PATH.
    const std::string command = "python3 -c 'import json,sys; a=json.load(open(\"report.json\", encoding=\"utf-8\")); "
                                "sys.exit(0 if len(a) == 2 and all(set(o) >= {\"severity\",\"file\",\"kind\",\"message\"} "
                                "for o in a) else 3)'";
    EXPECT_EQ(std::system(command.c_str()), 0) << report;

    std::string clean;
    std::filesystem::remove_all("d");
    Character cleanOne;
    cleanCharacter(cleanOne);
    writeCharacter(cleanOne, nullptr);
    ASSERT_EQ(check({"--check", "--player", "d", "--format", "json"}, clean), 0);
    // A clean character gives an empty array, not an empty report.
    EXPECT_EQ(clean, "[]\n");
}

// Over openarena-data: the faults it really has, and nothing on characters
// that load clean.
TEST_F(CheckModeTest, OpenArenaDataFaults)
{
    // Skips when the package is absent, whereas OpenArenaModels fails in that case.
    if (!std::filesystem::is_directory(kOpenArenaPackage)) {
        GTEST_SKIP() << "openarena-data is not installed";
    }
    std::string report;
    ASSERT_EQ(check({"--check", "--base", kOpenArenaPackage, "--all", "--all-skins"}, report), 1);
    const std::vector<std::string> expected = {
        "models/players/penguin/skin.jpg: error: missing-texture: the texture file does not exist (named in "
        "models/players/penguin/head_default.skin); fix: name models/players/penguin/skin.tga instead, which exists",
        "models/players/merman/animation.cfg: error: animation-fps: LEGS_TURN runs at 0 frames per second",
        "models/players/sorceress/drowhair.tga: error: missing-texture: the texture file does not exist (named in "
        "models/players/sorceress/head_blue.skin)",
        "models/players/kyonshi/dress.tga: error: missing-texture",
        "models/players/gargoyle/membranecray.tga: error: missing-texture",
        "models/players/hnt/lower.md3: error: missing-part",
        "models/players/tony/bluesuit.tga: warning: name-case: found only as models/players/tony/Bluesuit.tga",
        "models/players/beret/headcrash1.jpg: error: unsupported-texture: it is a JPEG image",
    };
    for (const std::string& line : expected) {
        // The expected texts are line beginnings; several give only the start of a longer message,
        // so they match it as prefixes.
        EXPECT_NE(report.find("\n" + line), std::string::npos) << line;
    }
    // These characters must not show up in the report at all.
    for (const char* clean : {"liz", "sarge", "skelebot", "smarine", "sergei", "assassin"}) {
        EXPECT_EQ(report.find(std::string("models/players/") + clean + "/"), std::string::npos) << clean;
    }
}

}  // namespace
