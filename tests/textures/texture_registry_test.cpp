// The texture registry without a rendering context: slots, probing, limits,
// release and reuse, and loadtex reading images while no GL call is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/scratch_dir.h"
#include "textures/texture_registry.h"
#include "textures/tga_writer.h"

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTextureRegistry();
        ASSERT_FALSE(scratch.path().empty());
        dir = scratch.path();
        image = scratch.file("red.tga");
        const uint8_t red[4] = {255, 0, 0, 255};
        ASSERT_EQ(writeTgaFile(image.c_str(), 1, 1, red, 2, 24), 1);
    }
    void TearDown() override { resetTextureRegistry(); }

    // Registers quietly; the result of registerTexture.
    int quietRegister(const std::string& name, const std::string& path)
    {
        LogCapture log;
        return registerTexture(name.c_str(), path.c_str());
    }

    // A name whose first byte gives home slot `slot` (never byte 0 or 1).
    static std::string nameHomedAt(int slot, const std::string& rest)
    {
        return std::string(1, static_cast<char>(slot + kTextureSlots)) + rest;
    }

    ScratchFolder scratch;
    std::string dir;
    std::string image;
};

struct HomeSlotCase {
    const char* name;
    int slot;
};
constexpr HomeSlotCase kHomeSlots[] = {
    {"w_plasma", 20}, {"w_plasma_glo", 21}, {"1d", 49}, {"dog", 1}, {"cat", 0},
    {"\xC6" "x", 2},  // byte 198 is homed at 0 too; slots 0 and 1 are taken by now
};

TEST_F(Registry, NamesGoToTheirHomeSlotOrTheNextFree)
{
    for (const HomeSlotCase& c : kHomeSlots) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quietRegister(c.name, image), 1);
        int slot = -1;
        EXPECT_EQ(findTexture(c.name, &slot), 1);
        EXPECT_EQ(slot, c.slot);
        ASSERT_NE(textureSlot(c.slot), nullptr);
        EXPECT_STREQ(textureSlot(c.slot)->name, c.name);
        EXPECT_EQ(textureSlot(c.slot)->path, image);
    }
}

TEST_F(Registry, RegisterLogsTheLoadAndMakesNoGlCallWithoutAContext)
{
    LogCapture log;
    EXPECT_EQ(registerTexture("1d", image.c_str()), 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"texture " + image + " loaded", "loadtex() true"}));
    EXPECT_EQ(textureSlot(49)->glName, 0u);

    // glName names the last upload that really happened: a load without a
    // context leaves an earlier name alone.
    textureSlot(49)->glName = 77;
    log.clear();
    EXPECT_EQ(loadtex(textureSlot(49)), 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"texture " + image + " loaded", "loadtex() true"}));
    EXPECT_EQ(textureSlot(49)->glName, 77u);
}

TEST_F(Registry, ProbeSkipsTheSlotBeforeHome)
{
    // Every slot but 9 is taken; a name homed at 10 finds no place although
    // slot 9 is empty, and a name homed at 9 takes it.
    for (int slot = 0; slot < kTextureSlots; ++slot) {
        if (slot != 9) {
            ASSERT_EQ(quietRegister(nameHomedAt(slot, "filler"), image), 1) << slot;
        }
    }
    LogCapture log;
    EXPECT_EQ(registerTexture(nameHomedAt(10, "new").c_str(), image.c_str()), 0);
    EXPECT_TRUE(log.lines.empty()) << log.joined();
    EXPECT_EQ(textureSlot(9), nullptr);
    int slot = 0;
    EXPECT_EQ(findTexture(nameHomedAt(10, "new").c_str(), &slot), 0);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(quietRegister(nameHomedAt(9, "new"), image), 1);
    EXPECT_NE(textureSlot(9), nullptr);
}

TEST_F(Registry, FullTableEndsAfterOnePass)
{
    for (int slot = 0; slot < kTextureSlots; ++slot) {
        ASSERT_EQ(quietRegister(nameHomedAt(slot, "filler"), image), 1) << slot;
    }
    // "cq" is homed at slot 0: the probe visits all 99 slots and stops.
    EXPECT_EQ(quietRegister("cq", image), 0);
    int slot = 0;
    EXPECT_EQ(findTexture("cq", &slot), 0);
    EXPECT_EQ(findTexture("dq", &slot), 0);
    EXPECT_EQ(slot, 0);
    // Every filler is still found where it went.
    EXPECT_EQ(findTexture(nameHomedAt(98, "filler").c_str(), &slot), 1);
    EXPECT_EQ(slot, 98);
}

TEST_F(Registry, SecondRegistrationKeepsTheFirstPath)
{
    ASSERT_EQ(quietRegister("w_plasma", image), 1);
    LogCapture log;
    EXPECT_EQ(registerTexture("w_plasma", (dir + "/other.tga").c_str()), 1);
    EXPECT_TRUE(log.lines.empty()) << log.joined();  // nothing is reloaded
    EXPECT_EQ(textureSlot(20)->path, image);
    EXPECT_EQ(textureSlot(21), nullptr);
}

TEST_F(Registry, OneCharacterNamesRegisterButAreNeverFound)
{
    EXPECT_EQ(quietRegister("x", image), 1);  // 'x' is byte 120, home slot 21
    ASSERT_NE(textureSlot(21), nullptr);
    int slot = 0;
    EXPECT_EQ(findTexture("x", &slot), 0);
    EXPECT_EQ(findTexture("", &slot), 0);
    EXPECT_EQ(slot, 0);
}

TEST_F(Registry, EmptyNameTakesSlotZeroOnlyWhileItIsEmpty)
{
    EXPECT_EQ(quietRegister("", image), 1);
    ASSERT_NE(textureSlot(0), nullptr);
    EXPECT_EQ(quietRegister("", image), 0);
    // "null" is homed at slot 11 and does not find the null slot.
    int slot = 5;
    EXPECT_EQ(findTexture("null", &slot), 0);
    EXPECT_EQ(slot, 5);
}

TEST_F(Registry, RefusedRegistrationsLeaveTheTableAlone)
{
    const std::string longest(kTextureNameSize - 1, 'w');  // 99 characters, home slot 20
    const std::string tooLong(kTextureNameSize, 'd');      // 100 characters, home slot 1
    std::string longestPath = dir + "/";
    longestPath += std::string(kTexturePathSize - 1 - longestPath.size(), 'p');  // 258, missing file
    const std::string tooLongPath = longestPath + "q";
    LogCapture log;
    EXPECT_EQ(registerTexture("dog", ""), 0);
    EXPECT_EQ(registerTexture(tooLong.c_str(), image.c_str()), 0);
    EXPECT_EQ(registerTexture("dog", tooLongPath.c_str()), 0);
    EXPECT_TRUE(log.lines.empty()) << log.joined();
    for (int slot = 0; slot < kTextureSlots; ++slot) {
        EXPECT_EQ(textureSlot(slot), nullptr) << slot;
    }
    // At the limits the entry is made (the 258-character path names no
    // file, so that registration reports the failed load).
    EXPECT_EQ(quietRegister(longest, image), 1);
    EXPECT_STREQ(textureSlot(20)->name, longest.c_str());
    EXPECT_EQ(quietRegister("dog", longestPath), 0);
    ASSERT_NE(textureSlot(1), nullptr);
    EXPECT_STREQ(textureSlot(1)->path, longestPath.c_str());
}

TEST_F(Registry, EntryWithAMissingFileStaysRegistered)
{
    const std::string missing = dir + "/missing.tga";
    LogCapture log;
    EXPECT_EQ(registerTexture("skin", missing.c_str()), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"[tga] texture " + missing + " not loaded",
                                                   "^1unable to load file " + missing}));
    int slot = 0;
    EXPECT_EQ(findTexture("skin", &slot), 1);
    EXPECT_EQ(slot, 115 % kTextureSlots);
    EXPECT_EQ(textureSlot(slot)->glName, 0u);
    log.clear();
    EXPECT_EQ(registerTexture("skin", image.c_str()), 1);
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST_F(Registry, ReleasedEntryIsPassedByFindAndRefilledInPlace)
{
    ASSERT_EQ(quietRegister("w_a", image), 1);
    ASSERT_EQ(quietRegister("w_b", image), 1);
    ASSERT_EQ(quietRegister("w_c", image), 1);
    TextureEntry* released = textureSlot(21);
    EXPECT_EQ(releaseTexture(21), 1);
    EXPECT_EQ(released->name[0], 1);
    EXPECT_STREQ(released->path, "");

    int slot = 0;
    EXPECT_EQ(findTexture("w_b", &slot), 0);
    EXPECT_EQ(findTexture("w_c", &slot), 1);
    EXPECT_EQ(slot, 22);

    EXPECT_EQ(quietRegister("w_d", image), 1);
    EXPECT_EQ(textureSlot(21), released);
    EXPECT_STREQ(released->name, "w_d");
    EXPECT_EQ(released->path, image);
    EXPECT_EQ(textureSlot(23), nullptr);

    EXPECT_EQ(releaseTexture(-1), 1);
    EXPECT_EQ(releaseTexture(kTextureSlots), 1);
    EXPECT_EQ(releaseTexture(50), 1);  // empty slot: nothing to release
    EXPECT_EQ(textureSlot(50), nullptr);
}

TEST_F(Registry, LoadtexOfNothing)
{
    LogCapture log;
    EXPECT_EQ(loadtex(nullptr), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"^1texture is null"}));
}

}  // namespace
