// The search path: the current folder by default, --base folders with their
// .pk3 archives in the games' order, case-forgiving lookup, refusal of paths
// that leave the tree, and archives that are broken or hostile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tools/zip_writer.h"
#include "files/content_list.h"
#include "files/game_file.h"
#include "files/search_path.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

namespace {

class SearchPathTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        // The scratch folder is set up first, so the reset that follows sees the fresh current
        // folder as its only root.
        ScratchDirTest::SetUp();
        resetSearchPath();
    }
    void TearDown() override
    {
        // The reset comes before the scratch folder is torn down, so no mounted base still points
        // into it.
        resetSearchPath();
        ScratchDirTest::TearDown();
    }

    // The return code must equal expected, which is kGameFileRead unless a test passes another.
    // The vector starts empty, so the missing, refused and broken cases below expect "".
    std::string read(const char* programPath, int expected = kGameFileRead)
    {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(readGameFile(programPath, bytes), expected) << programPath;
        return std::string(bytes.begin(), bytes.end());
    }

    // mountBase takes a host path, so the base is built from scratchDir rather than given relative
    // to the current folder.
    std::string base(const std::string& name) { return (scratchDir / name).string(); }
};

// Counts the lines that start with the "^1" prefix that the expectations here treat as the error
// marker. rfind with position 0 is only a prefix test.
int errorLines(const LogCapture& log)
{
    int count = 0;
    for (const std::string& line : log.lines) {
        count += line.rfind("^1", 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST_F(SearchPathTest, CurrentFolderIsTheRootAndFollowsAChangeOfFolder)
{
    writeFile("sonic\\lower.md3", "legs");
    writeFile("other\\sonic\\lower.md3", "other legs");
    EXPECT_EQ(read("sonic\\lower.md3"), "legs");
    EXPECT_EQ(gameFileExists("sonic\\lower.md3"), 1);
    EXPECT_EQ(gameFileExists("sonic"), 0) << "a folder is not a file";

    // Changing the current folder moves the root without any remount: the same program path now
    // finds other\sonic\lower.md3.
    std::filesystem::current_path(scratchDir / "other");
    EXPECT_EQ(read("sonic\\lower.md3"), "other legs");
    // An absolute path handed in by the program opens on the host while the
    // current folder is the only root.
    EXPECT_EQ(read((scratchDir / "sonic/lower.md3").c_str()), "legs");
}

// One lookup through findGamePath and the tree path it should report, with forward slashes. A null
// found means the lookup must return false.
struct CaseLookup {
    const char* wanted;
    const char* found;  // tree path, or null when nothing matches
};

// Files: Models/Players/Tony/Bluesuit.tga, a/X.tga and a/x.tga, b/AB.tga and b/Ab.tga.
constexpr CaseLookup kCaseLookups[] = {
    {"models\\players\\tony\\bluesuit.tga", "Models/Players/Tony/Bluesuit.tga"},
    {"MODELS/players/TONY/BLUESUIT.TGA", "Models/Players/Tony/Bluesuit.tga"},
    {"a\\x.tga", "a/x.tga"},  // the exact name wins
    {"a\\X.tga", "a/X.tga"},
    {"A\\x.tga", "a/x.tga"},
    {"b\\ab.tga", "b/AB.tga"},  // first in byte order
    {"b\\aB.TGA", "b/AB.tga"},
    {"b\\abc.tga", nullptr},
    {"models\\players\\tony", "Models/Players/Tony"},
};

// Each file holds its own name as content, so a read can show which of the same-named files was
// opened. root is prepended as is, so "" writes into the root of the current folder.
void writeCaseFixture(const std::string& root)
{
    for (const char* name : {"Models\\Players\\Tony\\Bluesuit.tga", "a\\X.tga", "a\\x.tga", "b\\AB.tga", "b\\Ab.tga"}) {
        writeFile(root + name, name);
    }
}

TEST_F(SearchPathTest, CaseIsForgivenWhereTheExactNameIsMissingInFolders)
{
    writeCaseFixture("");
    for (const CaseLookup& lookup : kCaseLookups) {
        std::string treePath;
        // The found flag is compared with the bool result. treePath is checked only on a hit,
        // since nothing is asserted about it on a miss.
        EXPECT_EQ(findGamePath(lookup.wanted, treePath), lookup.found != nullptr) << lookup.wanted;
        if (lookup.found != nullptr) {
            EXPECT_EQ(treePath, lookup.found) << lookup.wanted;
        }
    }
    // The content is the backslashed name given to writeFile, so this proves Bluesuit.tga itself
    // was read.
    EXPECT_EQ(read("models\\players\\tony\\bluesuit.tga"), "Models\\Players\\Tony\\Bluesuit.tga");
}

TEST_F(SearchPathTest, CaseIsForgivenWhereTheExactNameIsMissingInArchives)
{
    std::vector<ZipEntry> entries;
    for (const char* name : {"Models/Players/Tony/Bluesuit.tga", "a/X.tga", "a/x.tga", "b/AB.tga", "b/Ab.tga"}) {
        entries.push_back({name, name});
    }
    writeFile("game\\pak0.pk3", zipFileBytes(entries));
    ASSERT_EQ(mountBase(base("game").c_str()), 1);
    for (const CaseLookup& lookup : kCaseLookups) {
        std::string treePath;
        EXPECT_EQ(findGamePath(lookup.wanted, treePath), lookup.found != nullptr) << lookup.wanted;
        if (lookup.found != nullptr) {
            EXPECT_EQ(treePath, lookup.found) << lookup.wanted;
        }
    }
    EXPECT_EQ(read("models\\players\\tony\\bluesuit.tga"), "Models/Players/Tony/Bluesuit.tga");
}

// Layering: pak1 overrides pak0, a loose file in the base overrides both archives, and a later
// base overrides an earlier one. A name present in only one layer still shows through.
TEST_F(SearchPathTest, LaterArchivesLooseFilesAndLaterBasesOverride)
{
    writeFile("one\\pak0.pk3", zipFileBytes({{"f.txt", "pak0"}, {"only0.txt", "pak0 only"}}));
    writeFile("one\\pak1.pk3", zipFileBytes({{"f.txt", "pak1"}, {"g.txt", "pak1"}}));
    writeFile("one\\g.txt", "loose");
    writeFile("two\\z.pk3", zipFileBytes({{"g.txt", "second base"}}));
    writeFile("here.txt", "current folder");

    ASSERT_EQ(mountBase(base("one").c_str()), 1);
    EXPECT_EQ(read("f.txt"), "pak1");
    EXPECT_EQ(read("only0.txt"), "pak0 only");
    EXPECT_EQ(read("g.txt"), "loose");
    // Once a base is mounted, here.txt in the current folder is no longer reachable.
    EXPECT_EQ(read("here.txt", kGameFileMissing), "") << "--base replaces the current folder";

    ASSERT_EQ(mountBase(base("two").c_str()), 1);
    EXPECT_EQ(read("g.txt"), "second base");
    // Base two has no f.txt, so it still comes from pak1 in base one.
    EXPECT_EQ(read("f.txt"), "pak1");
}

TEST_F(SearchPathTest, ABaseThatIsNotAFolderIsRefused)
{
    writeFile("file.txt", "x");
    EXPECT_EQ(mountBase(base("file.txt").c_str()), 0);
    EXPECT_EQ(mountBase(base("missing").c_str()), 0);
    EXPECT_TRUE(searchPathIsCurrentFolder());
    EXPECT_EQ(read("file.txt"), "x");
}

TEST_F(SearchPathTest, PathsLeavingTheTreeAreRefusedWithOneLine)
{
    writeFile("secret.txt", "outside");
    writeFile("game\\models\\a.txt", "inside");
    ASSERT_EQ(mountBase(base("game").c_str()), 1);
    const std::string absolute = base("secret.txt");
    // models/../a.txt would resolve to a file inside the tree and is still refused, so any ".."
    // segment is enough. A leading backslash, a drive letter and a host absolute path are refused
    // as well.
    for (const char* path : {"..\\secret.txt", "models\\..\\..\\secret.txt", "models/../a.txt", absolute.c_str(),
                             "\\secret.txt", "c:\\secret.txt"}) {
        LogCapture log;
        EXPECT_EQ(read(path, kGameFileRefused), "") << path;
        EXPECT_EQ(errorLines(log), 1) << path << log.joined();
        EXPECT_FALSE(pathStaysInside(path)) << path;
        EXPECT_EQ(gameFileExists(path), 0) << path;
    }
    EXPECT_TRUE(pathStaysInside("models\\a.txt"));
    // A "." segment is not refused.
    EXPECT_EQ(read("models\\.\\a.txt"), "inside");
}

TEST_F(SearchPathTest, DotDotIsRefusedInTheCurrentFolderToo)
{
    writeFile("inner\\x.txt", "x");
    std::filesystem::current_path(scratchDir / "inner");
    writeFile("x.txt", "inner");
    LogCapture log;
    // The path would lead back into the current folder, yet ".." is refused there too, with one
    // error line.
    EXPECT_EQ(read("..\\inner\\x.txt", kGameFileRefused), "");
    EXPECT_EQ(errorLines(log), 1);
}

// Each broken archive: one "^1" line at mount, and the rest of the base
// still reads.
struct BrokenArchive {
    const char* what;
    std::string bytes;
};

TEST_F(SearchPathTest, BrokenArchivesGetOneLineAndTheRestOfTheBaseStillReads)
{
    const std::string good = zipFileBytes({{"models/a.txt", "good"}});
    const std::vector<BrokenArchive> cases = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"cut in the directory", good.substr(0, good.size() - 10)},
        {"not a zip", std::string(300, 'x')},
        {"empty", ""},
        {"names outside", zipFileBytes({{"../outside.txt", "evil"}, {"/abs.txt", "evil"}, {"ok.txt", "fine"}})},
    };
    for (const BrokenArchive& broken : cases) {
        // Only one base is mounted per case. Each case gets its own folder, named by its index
        // (base_0 to base_4), so no case reads another's archives.
        resetSearchPath();
        const std::string folder = std::string("base_") + std::to_string(&broken - cases.data());
        writeFile(folder + "\\pak0.pk3", good);
        writeFile(folder + "\\pak1.pk3", broken.bytes);
        // outside.txt sits in the scratch root, so a read of "../outside.txt" from the hostile
        // archive would find it if the entry were kept.
        writeFile("outside.txt", "outside the tree");
        LogCapture log;
        ASSERT_EQ(mountBase(base(folder).c_str()), 1);
        EXPECT_EQ(errorLines(log), 1) << broken.what << log.joined();
        EXPECT_EQ(read("models\\a.txt"), "good") << broken.what;
        EXPECT_EQ(read("outside.txt", kGameFileMissing), "") << broken.what;
        EXPECT_EQ(read("abs.txt", kGameFileMissing), "") << broken.what;
    }
    // The loop leaves the last case, "names outside", mounted. Its ok.txt still reads, so dropping
    // the bad names kept the good entry.
    EXPECT_EQ(read("ok.txt"), "fine");
}

TEST_F(SearchPathTest, AnEntryClaimingMoreThanItHoldsIsRefusedWithOneLine)
{
    // Both entries hold the 4 bytes of "tiny" but claim more: huge claims 0xFFFFFFF0 and lying
    // claims 4000.
    ZipEntry huge{"huge.tga", "tiny", int64_t{0xFFFFFFF0}};
    ZipEntry lying{"lying.tga", "tiny", 4000};
    writeFile("game\\pak0.pk3", zipFileBytes({huge, lying, {"fine.txt", "fine"}}));
    ASSERT_EQ(mountBase(base("game").c_str()), 1);
    for (const char* path : {"huge.tga", "lying.tga"}) {
        LogCapture log;
        // Each read fails as broken with one error line, while fine.txt in the same archive still
        // reads.
        EXPECT_EQ(read(path, kGameFileBroken), "") << path;
        EXPECT_EQ(errorLines(log), 1) << path << log.joined();
    }
    EXPECT_EQ(read("fine.txt"), "fine");
}

}  // namespace

namespace {

// Players come from models/players/<name>/ when a lower.md3 is present in any case. grism has no
// lower.md3, so it is not listed.
TEST_F(SearchPathTest, ListsPlayersWithTheirSkinsAndWeaponsAcrossArchivesAndFolders)
{
    writeFile("game\\pak0.pk3", zipFileBytes({
                                    {"models/players/sarge/lower.md3", "x"},
                                    {"models/players/sarge/lower_default.skin", "x"},
                                    {"models/players/sarge/lower_blue.skin", "x"},
                                    {"models/players/sarge/upper_red.skin", "x"},
                                    {"models/players/grism/redskin.tga", "x"},
                                    {"models/weapons2/plasma/plasma.md3", "x"},
                                    {"models/weapons2/shells/m_shell.md3", "x"},
                                }));
    writeFile("game\\models\\players\\sarge\\lower_red.skin", "x");
    writeFile("game\\models\\players\\Tony\\Lower.MD3", "x");
    writeFile("game\\models\\players\\Tony\\lower_Blue.skin", "x");
    writeFile("game\\models\\weapons2\\gauntlet\\gauntlet.md3", "x");
    ASSERT_EQ(mountBase(base("game").c_str()), 1);

    const std::vector<PlayerListing> players = listPlayers();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].name, "Tony");
    // Skins come from lower_<skin>.skin files merged across archive and folder, keeping their
    // case. upper_red.skin does not add red; sarge's red comes from the loose lower_red.skin.
    EXPECT_EQ(players[0].skins, std::vector<std::string>{"Blue"});
    // Names sort by byte order, so "Tony" (0x54) comes before "sarge" (0x73).
    EXPECT_EQ(players[1].name, "sarge");
    EXPECT_EQ(players[1].skins, (std::vector<std::string>{"blue", "default", "red"}));
    // shells holds an .md3 yet is not listed; gauntlet from the folder and plasma from the archive
    // are.
    EXPECT_EQ(listWeapons(), (std::vector<std::string>{"gauntlet", "plasma"}));
}

}  // namespace
