// The TGA reader: row order, pixel conversion, run-length packets, files cut
// short, rejected kinds of image, and the writer that builds the fixtures.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "support/log_capture.h"
#include "support/scratch_dir.h"
#include "textures/tga.h"
#include "textures/tga_writer.h"

// The allocation test asks for more than the process may have; under
// AddressSanitizer a failed nothrow allocation must give null, not a report.
#if defined(__SANITIZE_ADDRESS__)
#define QUOLEN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOLEN_TEST_ASAN 1
#endif
#endif
#ifdef QUOLEN_TEST_ASAN
// AddressSanitizer reads this function at start-up; allocator_may_return_null=1 makes a failed
// huge allocation return null instead of ending the process with a report.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// An 18-byte header followed by nothing.
Bytes header(int imageType, int width, int height, int bits, int idLength = 0, int colorMapType = 0,
             int descriptor = 0)
{
    // The 18-byte TGA layout: id length, colour map type and image type; nine zero bytes for the
    // colour map and origin fields; width and height as little-endian 16-bit values (0xFFFF gives
    // FF FF); bits per pixel; then the descriptor byte.
    return Bytes{static_cast<uint8_t>(idLength), static_cast<uint8_t>(colorMapType), static_cast<uint8_t>(imageType),
                 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                 static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8),
                 static_cast<uint8_t>(bits), static_cast<uint8_t>(descriptor)};
}

// Takes its left side by value and appends the right side, so headers, packet bytes and pixels can
// be joined as header(...) + data.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// File pixels (B G R) and their RGBA in the buffer.
const Bytes kBlueFile{0xFF, 0x00, 0x00};
// The file stores each pixel blue first; the buffer holds red, green, blue, alpha, with alpha 255
// when the file has 24 bits.
const Bytes kGreenFile{0x00, 0xFF, 0x00};
const Bytes kRedFile{0x00, 0x00, 0xFF};
const Bytes kWhiteFile{0xFF, 0xFF, 0xFF};
const Bytes kBlue{0x00, 0x00, 0xFF, 0xFF};
const Bytes kGreen{0x00, 0xFF, 0x00, 0xFF};
const Bytes kRed{0xFF, 0x00, 0x00, 0xFF};
const Bytes kWhite{0xFF, 0xFF, 0xFF, 0xFF};

// Three consecutive values in file order, so each pixel in a test is distinct and its conversion
// can be traced: seed 10 gives file bytes 10, 11, 12.
Bytes filePixel(uint8_t seed)
{
    return Bytes{seed, static_cast<uint8_t>(seed + 1), static_cast<uint8_t>(seed + 2)};
}

Bytes bufferPixel(uint8_t seed)
{
    // The same colour as filePixel(seed) in buffer order: seed 10 gives 12, 11, 10, 255.
    return Bytes{static_cast<uint8_t>(seed + 2), static_cast<uint8_t>(seed + 1), seed, 0xFF};
}

class Tga : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.path().empty());
        dir = scratch.path();
    }

    std::string write(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = dir + "/" + name;
        // Each call truncates and rewrites the file, so a loop that reuses a name always decodes
        // the bytes it has just written.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Decodes the file; the buffer as a byte vector (empty when no image).
    struct Decoded {
        bool loaded = false;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t format = 0;
        Bytes pixels;
    };
    Decoded decode(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = write(name, bytes);
        Decoded out;
        TgaImage* image = newTgaImage(path.c_str());
        if (image != nullptr) {
            out.loaded = true;
            out.width = image->width;
            out.height = image->height;
            out.format = image->format;
            // The size_t operand keeps width × height × 4 from overflowing 32 bits before the copy
            // length is worked out.
            out.pixels.assign(image->pixels.get(), image->pixels.get() + size_t{image->width} * image->height * 4);
            freeTgaImage(image);
        }
        return out;
    }

    ScratchFolder scratch;
    std::string dir;
};

Bytes row(std::initializer_list<Bytes> pixels)
{
    Bytes out;
    for (const Bytes& p : pixels) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// On a 2 × 2 image the file's first row (blue, green) is expected in buffer row 1 and the second
// row (red, white) in buffer row 0, whatever the descriptor says.
TEST_F(Tga, FirstFileRowLandsInTheLastBufferRow)
{
    const Bytes data = row({kBlueFile, kGreenFile, kRedFile, kWhiteFile});
    for (int descriptor : {0x00, 0x20}) {  // the top-left origin bit changes nothing
        SCOPED_TRACE(descriptor);
        const Decoded image = decode("two_by_two.tga", header(2, 2, 2, 24, 0, 0, descriptor) + data);
        ASSERT_TRUE(image.loaded);
        EXPECT_EQ(image.width, 2u);
        EXPECT_EQ(image.height, 2u);
        EXPECT_EQ(image.format, static_cast<uint32_t>(GL_RGBA));
        EXPECT_EQ(image.pixels, row({kRed, kWhite, kBlue, kGreen}));
    }
}

TEST_F(Tga, ThirtyTwoBitPixelKeepsItsAlpha)
{
    // The four file bytes 10 20 30 40 (hex) are blue, green, red, alpha; the buffer gets 30 20 10
    // 40.
    const Decoded image = decode("alpha.tga", header(2, 1, 1, 32) + Bytes{0x10, 0x20, 0x30, 0x40});
    ASSERT_TRUE(image.loaded);
    EXPECT_EQ(image.pixels, (Bytes{0x30, 0x20, 0x10, 0x40}));
}

TEST_F(Tga, RunOf128FillsAWholeImage)
{
    // Header byte 0xFF has the run bit set and a count field of 127, so the run holds 128 pixels,
    // exactly 16 × 8; the eight trailing 0x77 bytes must not reach the image.
    const Decoded image =
        decode("run128.tga", header(10, 16, 8, 32) + Bytes{0xFF, 0x01, 0x02, 0x03, 0x04} + Bytes(8, 0x77));
    ASSERT_TRUE(image.loaded);
    ASSERT_EQ(image.pixels.size(), 16u * 8 * 4);
    for (size_t k = 0; k < image.pixels.size(); k += 4) {
        ASSERT_EQ(Bytes(image.pixels.begin() + k, image.pixels.begin() + k + 4), (Bytes{0x03, 0x02, 0x01, 0x04}))
            << "pixel " << k / 4;
    }
}

TEST_F(Tga, PacketsRunAcrossRows)
{
    // 4 x 2: a raw packet of 2, a run of 3 that crosses into the next row
    // (buffer row 0), then a raw packet of 3 that completes it.
    const Bytes data = Bytes{0x01} + filePixel(10) + filePixel(20) + Bytes{0x82} + filePixel(30) + Bytes{0x02} +
                       filePixel(40) + filePixel(50) + filePixel(60);
    // The packet headers 0x01, 0x82 and 0x02 give raw 2, run 3 and raw 3, eight pixels in all: 10,
    // 20, 30, 30 fill the first file row, and the run's third 30 opens the next one.
    const Decoded image = decode("across.tga", header(10, 4, 2, 24) + data);
    ASSERT_TRUE(image.loaded);
    EXPECT_EQ(image.pixels, row({bufferPixel(30), bufferPixel(40), bufferPixel(50), bufferPixel(60),  // row 0
                                 bufferPixel(10), bufferPixel(20), bufferPixel(30), bufferPixel(30)}));
}

TEST_F(Tga, DecodingStopsWhenBufferRowZeroIsComplete)
{
    // A raw packet of 8 pixels on a 3 x 2 image: six are used, the rest of
    // the packet is not read, and nothing is written past the buffer (the
    // sanitizer build checks the writes).
    Bytes data{0x07};
    // Header 0x07 announces a raw packet of eight pixels, seeds 0, 10 … 70; pixels 60 and 70 lie
    // past the six that a 3 × 2 image holds.
    for (uint8_t k = 0; k < 8; ++k) {
        data = data + filePixel(static_cast<uint8_t>(k * 10));
    }
    const Decoded raw = decode("overlong_raw.tga", header(10, 3, 2, 24) + data);
    ASSERT_TRUE(raw.loaded);
    EXPECT_EQ(raw.pixels, row({bufferPixel(30), bufferPixel(40), bufferPixel(50),  // row 0
                               bufferPixel(0), bufferPixel(10), bufferPixel(20)}));

    // A run of 128 for a 2 × 2 image: only four copies are written.
    const Decoded run = decode("overlong_run.tga", header(10, 2, 2, 24) + Bytes{0xFF} + filePixel(5));
    ASSERT_TRUE(run.loaded);
    EXPECT_EQ(run.pixels, row({bufferPixel(5), bufferPixel(5), bufferPixel(5), bufferPixel(5)}));
}

TEST_F(Tga, IdFieldIsSkipped)
{
    const Bytes data = Bytes{1, 2, 3, 4, 5} + filePixel(70);
    // An id length of 5 makes the reader skip the five bytes 1 to 5, so the first pixel read is
    // filePixel(70).
    const Decoded image = decode("id.tga", header(2, 1, 1, 24, 5) + data);
    ASSERT_TRUE(image.loaded);
    EXPECT_EQ(image.pixels, bufferPixel(70));
}

TEST_F(Tga, MissingBytesReadAs255)
{
    // Plain: only the first file pixel is there; the others come out white.
    const Decoded plain = decode("short_plain.tga", header(2, 2, 2, 24) + kRedFile);
    ASSERT_TRUE(plain.loaded);
    EXPECT_EQ(plain.pixels, row({kWhite, kWhite, kRed, kWhite}));

    // Run-length: the missing packet header reads 255, a run of 128 white.
    const Decoded packed = decode("short_packed.tga", header(10, 3, 3, 32) + Bytes{0x00} + kRedFile);
    ASSERT_TRUE(packed.loaded);
    Bytes expected;
    for (int k = 0; k < 9; ++k) {
        expected = expected + kWhite;
    }
    // The raw pixel's alpha byte is missing too: red with alpha 255.
    std::copy(kRed.begin(), kRed.end(), expected.begin() + 6 * 4);
    EXPECT_EQ(packed.pixels, expected);

    // A header cut short reads as type 255, which is refused.
    LogCapture log;
    // Two bytes end before the image type byte at offset 2, so that byte reads 255.
    EXPECT_FALSE(decode("header_only.tga", Bytes{0, 0}).loaded);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"LoadTGA: Only type 2 and 10 targa RGB images supported"}));
}

TEST_F(Tga, RejectedImagesAndMessagePrecedence)
{
    const std::string kType = "LoadTGA: Only type 2 and 10 targa RGB images supported";
    const std::string kDepth = "LoadTGA: Only 32 or 24 bit images supported (no colormaps)";
    struct Case {
        const char* name;
        Bytes file;
        std::string message;
    };
    // The image type is checked before the depth: type 1 with 24 bits gets the type message, and a
    // colour map on a 24-bit type 2 image gets the depth message; the JPEG's third byte, 0xFF, is
    // an unsupported type.
    const Case cases[] = {
        {"colour-mapped", header(1, 2, 2, 8, 0, 1), kType},
        {"grey", header(3, 2, 2, 8), kType},
        {"run-length colour-mapped", header(9, 2, 2, 8, 0, 1), kType},
        {"type 1 with 24 bits", header(1, 2, 2, 24), kType},
        {"16 bits", header(2, 2, 2, 16) + Bytes(8, 0), kDepth},
        {"type 10 with 8 bits", header(10, 2, 2, 8), kDepth},
        {"colour map with 24 bits", header(2, 2, 2, 24, 0, 1) + Bytes(12, 0), kDepth},
        {"jpeg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}, kType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("rejected.tga", c.file);
        LogCapture log;
        // A buffer and a width filled in beforehand show that a refused file leaves the caller's
        // outputs as they were.
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[4]);
        uint8_t* before = pixels.get();
        uint32_t width = 77;
        LoadTGA(path.c_str(), &pixels, &width, nullptr, nullptr);
        EXPECT_EQ(pixels.get(), before);  // left untouched
        EXPECT_EQ(width, 77u);
        EXPECT_EQ(loadTgaImage(path.c_str()), nullptr);
        // The message comes twice, once from the direct LoadTGA call and once from loadTgaImage,
        // which adds the not-loaded line.
        EXPECT_EQ(log.lines, (std::vector<std::string>{c.message, c.message, "[tga] texture " + path + " not loaded"}));
    }
}

TEST_F(Tga, ZeroSidesGiveAnEmptyImage)
{
    for (int type : {2, 10}) {
        SCOPED_TRACE(type);
        for (auto [width, height] : {std::pair{0, 5}, std::pair{3, 0}}) {
            // A header with no pixel bytes is enough, since a zero side means there is nothing to
            // read.
            const std::string path = write("zero.tga", header(type, width, height, 24));
            LogCapture log;
            TgaImage* image = loadTgaImage(path.c_str());
            ASSERT_NE(image, nullptr);
            // Even with no pixels, a loaded image has a buffer pointer that is not null.
            EXPECT_NE(image->pixels.get(), nullptr);
            EXPECT_EQ(image->width, static_cast<uint32_t>(width));
            EXPECT_EQ(image->height, static_cast<uint32_t>(height));
            EXPECT_EQ(log.lines, (std::vector<std::string>{"texture " + path + " loaded"}));
            freeTgaImage(image);
        }
    }
}

TEST_F(Tga, MissingFile)
{
    const std::string path = dir + "/no_such.tga";
    LogCapture log;
    std::unique_ptr<uint8_t[]> pixels;
    // Null width, height and format pointers are accepted, and a missing file gives no buffer and
    // no log line from LoadTGA.
    LoadTGA(path.c_str(), &pixels, nullptr, nullptr, nullptr);
    EXPECT_EQ(pixels.get(), nullptr);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(newTgaImage(path.c_str()), nullptr);
    EXPECT_EQ(loadTgaImage(path.c_str()), nullptr);
    // All three calls together log only this one line.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"[tga] texture " + path + " not loaded"}));
}

TEST_F(Tga, OptionalSizeOutputs)
{
    const std::string path = write("sizes.tga", header(2, 1, 1, 24) + kGreenFile);
    std::unique_ptr<uint8_t[]> pixels;
    uint32_t format = 0;
    // The width and height outputs are optional; the format is reported as GL_RGBA.
    LoadTGA(path.c_str(), &pixels, nullptr, nullptr, &format);
    ASSERT_NE(pixels.get(), nullptr);
    EXPECT_EQ(Bytes(pixels.get(), pixels.get() + 4), kGreen);
    EXPECT_EQ(format, static_cast<uint32_t>(GL_RGBA));
}

// Runs in a child process: 0 when a limited address space gives no image.
[[noreturn]] void loadWithLimitedAddressSpace(const std::string& path)
{
    long pages = 0;
    long resident = 0;
    // The first field of /proc/self/statm is the process's total size in pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
        // Exit codes 3 and 4 set failed set-up apart from a wrong result, which exits with 1.
        std::_Exit(3);
    }
    std::fclose(statm);
    // The current size, taken at 4096 bytes a page, plus 1 GiB leaves room to run normally but not
    // for 65535 × 65535 × 4 bytes, about 16 GiB.
    const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (rlim_t{1} << 30);
    const rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) {
        std::_Exit(4);
    }
    std::unique_ptr<uint8_t[]> pixels;
    uint32_t width = 0;
    LoadTGA(path.c_str(), &pixels, &width, nullptr, nullptr);
    TgaImage* image = newTgaImage(path.c_str());
    // std::_Exit skips destructors and exit handlers in the child, so only the exit code reports
    // the result.
    std::_Exit(pixels == nullptr && image == nullptr ? 0 : 1);
}

// When the pixel buffer cannot be had, there is no image and nothing
// half-built. A child process limits its address space and asks for a
// 65535 x 65535 image (16 GiB).
TEST_F(Tga, BufferThatCannotBeAllocatedGivesNoImage)
{
    const std::string path = write("huge.tga", header(2, 0xFFFF, 0xFFFF, 32));
    // EXPECT_EXIT runs the function in a child process, so the address-space limit never touches
    // the test process itself.
    EXPECT_EXIT(loadWithLimitedAddressSpace(path), ::testing::ExitedWithCode(0), "");
}

TEST_F(Tga, WriterRoundTrips)
{
    // 5 x 3 with a run, a raw stretch and distinct alphas; rows top first.
    Bytes picture;
    for (uint8_t y = 0; y < 3; ++y) {
        for (uint8_t x = 0; x < 5; ++x) {
            // Pixels 0 to 3 of row 1 are all 9, 9, 9, 200, which gives the run-length writer a run
            // of four; the other pixels differ and go out as raw stretches.
            const bool run = y == 1 && x < 4;
            picture = picture + Bytes{static_cast<uint8_t>(run ? 9 : x * 40), static_cast<uint8_t>(run ? 9 : y * 80),
                                      static_cast<uint8_t>(run ? 9 : x + y), static_cast<uint8_t>(run ? 200 : 50 + x)};
        }
    }
    for (int type : {2, 10}) {
        for (int bits : {24, 32}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << bits << " bits");
            const std::string path = dir + "/round_trip.tga";
            ASSERT_EQ(writeTgaFile(path.c_str(), 5, 3, picture.data(), type, bits), 1);
            std::unique_ptr<uint8_t[]> pixels;
            uint32_t width = 0;
            uint32_t height = 0;
            LoadTGA(path.c_str(), &pixels, &width, &height, nullptr);
            ASSERT_NE(pixels.get(), nullptr);
            ASSERT_EQ(width, 5u);
            ASSERT_EQ(height, 3u);
            Bytes expected = picture;
            // A 24-bit file stores no alpha, so the reader gives 255 where the picture had 200 or
            // 50 + x.
            if (bits == 24) {
                for (size_t k = 3; k < expected.size(); k += 4) {
                    expected[k] = 255;
                }
            }
            EXPECT_EQ(Bytes(pixels.get(), pixels.get() + picture.size()), expected);
        }
    }
    const Bytes long_run(300 * 4, 0x42);
    const Bytes packed = tgaFileBytes(300, 1, long_run.data(), 10, 32);
    // 300 equal pixels make runs of 128, 128 and 44, each one header byte plus a 4-byte pixel: 18
    // + 15 = 33 bytes.
    EXPECT_EQ(packed.size(), 18u + 3 * 5);  // runs of 128, 128 and 44
    // The writer refuses image type 3 and a depth of 16 bits by returning no bytes.
    EXPECT_TRUE(tgaFileBytes(2, 2, picture.data(), 3, 24).empty());
    EXPECT_TRUE(tgaFileBytes(2, 2, picture.data(), 2, 16).empty());
    // A width of 70000 is more than the 65535 that the header's 16-bit width field can hold;
    // writeTgaFile returns 0.
    EXPECT_EQ(writeTgaFile((dir + "/never.tga").c_str(), 70000, 1, picture.data(), 2, 24), 0);
}

}  // namespace
