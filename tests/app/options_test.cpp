// The command-line parser: what each option sets, and every refusal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/parse_words.h"
#include "support/scratch_dir.h"

namespace {

ParseResult parse(const std::vector<std::string>& words, Options& options, std::string& error)
{
    return parseWords(words, options, error);
}

class OptionsTest : public ScratchDirTest {};

TEST_F(OptionsTest, NoArgumentsIsTheFixedSceneInAWindow)
{
    Options options;
    // Options starts out holding a Check mode and a red skin, so the checks below show that
    // parsing an empty word list puts every field back to its default instead of keeping what was
    // there.
    options.mode = RunMode::Check;
    options.skin = "red";
    std::string error;
    // With no words at all the parse still succeeds and runs the fixed scene in a window, at
    // 640x480 with the default skin and no player.
    ASSERT_EQ(parse({}, options, error), ParseResult::Run);
    EXPECT_EQ(options.mode, RunMode::Window);
    EXPECT_FALSE(options.anyArguments);
    EXPECT_EQ(options.skin, "default");
    EXPECT_TRUE(options.player.empty());
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);
}

TEST_F(OptionsTest, ValuesLandInTheirFieldsInBothLongForms)
{
    // Each --base folder must exist, since a missing one is refused (see no-such-folder below), so
    // both are made first in the scratch directory.
    std::filesystem::create_directory("game");
    std::filesystem::create_directory("mod");
    Options options;
    std::string error;
    // The words mix the "--name value" and "--name=value" forms. --base may repeat and keeps its
    // order. --frames 4 is accepted only because the output name carries a %d placeholder. Giving
    // --output switches the mode to Picture.
    ASSERT_EQ(parse({"--base", "game", "--base=mod", "--player=sarge", "--skin", "red", "--weapon", "none",
                     "--output", "shot%d.png", "--size", "320x200", "--time=1.5", "--yaw", "-90", "--pitch",
                     "10", "--distance", "80", "--frames", "4", "--step", "0.25", "--turn", "90", "--plain",
                     "--no-ramp"},
                    options, error),
              ParseResult::Run)
        << error;
    EXPECT_EQ(options.mode, RunMode::Picture);
    EXPECT_TRUE(options.anyArguments);
    EXPECT_EQ(options.bases, (std::vector<std::string>{"game", "mod"}));
    EXPECT_EQ(options.player, "sarge");
    EXPECT_EQ(options.skin, "red");
    EXPECT_EQ(options.weapon, "none");
    EXPECT_EQ(options.output, "shot%d.png");
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 200);
    EXPECT_FLOAT_EQ(options.time, 1.5f);
    // yawGiven records that --yaw was written at all, apart from the value it set.
    EXPECT_TRUE(options.yawGiven);
    EXPECT_FLOAT_EQ(options.yaw, -90.0f);
    EXPECT_FLOAT_EQ(options.pitch, 10.0f);
    EXPECT_FLOAT_EQ(options.distance, 80.0f);
    EXPECT_EQ(options.frames, 4);
    EXPECT_FLOAT_EQ(options.step, 0.25f);
    EXPECT_FLOAT_EQ(options.turn, 90.0f);
    EXPECT_TRUE(options.plain);
    EXPECT_TRUE(options.noRamp);
    // An option that is never given stays at its default.
    EXPECT_FALSE(options.wireframe);
}

TEST_F(OptionsTest, ModesAndTheirCompanions)
{
    struct ModeCase {
        std::vector<std::string> words;
        RunMode mode;
    };
    // Each word list must parse as Run and select its mode. Companion options such as --all,
    // --all-skins, --format, --cell and --columns are accepted here only next to the mode they
    // belong to.
    const ModeCase cases[] = {
        {{"--help"}, RunMode::Help},
        {{"--version"}, RunMode::Version},
        {{"--list"}, RunMode::List},
        {{"--player", "x"}, RunMode::Window},
        {{"--benchmark", "2"}, RunMode::Benchmark},
        {{"--check", "--all", "--all-skins", "--format", "json"}, RunMode::Check},
        {{"--sheet", "s.png", "--cell", "128x96", "--columns", "5", "--all"}, RunMode::Sheet},
        // --help wins over whatever follows it.
        {{"--help", "--bogus"}, RunMode::Help},
    };
    // Each case gets fresh Options, so no mode from an earlier case can leak into the next.
    for (const ModeCase& c : cases) {
        Options options;
        std::string error;
        EXPECT_EQ(parse(c.words, options, error), ParseResult::Run) << c.words[0] << ": " << error;
        EXPECT_EQ(options.mode, c.mode) << c.words[0];
    }
}

TEST_F(OptionsTest, BadUsageIsOneLineNamingTheFault)
{
    std::filesystem::create_directory("locked");
    // With mode 0500 the owner can read and enter the folder but not write to it. The access call
    // finds out whether that holds for the running user, and the not-writable case is only checked
    // when it does.
    chmod("locked", 0500);
    const bool lockedIsWritable = access("locked", W_OK) == 0;  // root writes anywhere

    struct BadCase {
        std::vector<std::string> words;
        const char* mentions;
    };
    // Each refusal pairs the words with a piece of text the error must contain. Widths of 0 or
    // less, 8193 and above, or with no height are refused. Several frames need both --output and a
    // %d in its name. --check needs --all, and --all alone is refused.
    const std::vector<BadCase> cases = {
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"stray"}, "stray"},
        {{"--player"}, "--player"},
        {{"--base", "no-such-folder"}, "no-such-folder"},
        {{"--output", "a.png", "--size", "0x480"}, "0x480"},
        {{"--output", "a.png", "--size", "-5x480"}, "-5x480"},
        {{"--output", "a.png", "--size", "wide"}, "wide"},
        {{"--output", "a.png", "--size", "8193x10"}, "8193x10"},
        {{"--output", "a.png", "--size", "640x"}, "640x"},
        {{"--output", "a.png", "--frames", "0"}, "--frames"},
        {{"--output", "a.png", "--frames", "3"}, "%d"},
        {{"--output", "missing/a.png"}, "missing"},
        {{"--output", "a.png", "--time", "soon"}, "soon"},
        {{"--output", "a.png", "--time", "nan"}, "nan"},
        {{"--output", "a.png", "--distance", "0"}, "--distance"},
        {{"--frames", "2"}, "--output"},
        {{"--benchmark", "0"}, "--benchmark"},
        {{"--output", "a.png", "--benchmark", "2"}, "together"},
        {{"--check"}, "--all"},
        {{"--check", "--all", "--format", "xml"}, "xml"},
        {{"--format", "json"}, "--check"},
        {{"--check", "--all", "--skin", "red", "--all-skins"}, "--all-skins"},
        {{"--all"}, "--all"},
        {{"--sheet", "s.png", "--cell", "8x8"}, "8x8"},
        {{"--sheet", "s.png", "--columns", "0"}, "--columns"},
        {{"--skin", ""}, "--skin"},
    };
    for (const BadCase& c : cases) {
        Options options;
        std::string error;
        EXPECT_EQ(parse(c.words, options, error), ParseResult::BadUsage) << c.words[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // An error is a single line with no newline.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    if (!lockedIsWritable) {
        Options options;
        std::string error;
        EXPECT_EQ(parse({"--output", "locked/a.png"}, options, error), ParseResult::BadUsage);
        EXPECT_NE(error.find("not writable"), std::string::npos) << error;
    }
    // Write permission is given back so that the scratch directory can be removed afterwards.
    chmod("locked", 0700);
}

TEST(PictureFileName, NumbersTheFirstPlaceholder)
{
    // Only the first %d is replaced. A second one stays as written, and a name with none comes
    // back unchanged.
    EXPECT_EQ(pictureFileName("strip%d.png", 7), "strip7.png");
    EXPECT_EQ(pictureFileName("a%d_%d.png", 2), "a2_%d.png");
    EXPECT_EQ(pictureFileName("one.png", 3), "one.png");
}

}  // namespace
