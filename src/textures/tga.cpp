// TGA reader: true-colour Targa images, plain (type 2) and run-length encoded
// (type 10), 24 or 32 bits, decoded into RGBA buffers.
#include "textures/tga.h"

#include <GL/gl.h>

#include <new>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/problems.h"
#include "files/game_file.h"

namespace {

constexpr const char* kTgaFix = "save it as a 24- or 32-bit true-colour TGA (plain or RLE) and name the .tga file";

// Why an image of this type cannot be read, in a modder's words.
const char* refusedTypeReason(uint8_t imageType, uint8_t idLength, uint8_t colorMapType)
{
    // A JPEG file starts FF D8 FF: read as a Targa header that is an id of
    // 255 bytes, colour-map type 0xD8 and image type 0xFF.
    if (idLength == 0xFF && colorMapType == 0xD8 && imageType == 0xFF) {
        return "it is a JPEG image, and only Targa (.tga) images can be read";
    }
    switch (imageType) {
    case 0:
        return "the Targa file holds no image data (type 0)";
    case 1:
    case 9:
        return "it is a colour-mapped Targa image (type 1 or 9), and only true-colour images can be read";
    case 3:
    case 11:
        return "it is a greyscale Targa image (type 3 or 11), and only true-colour images can be read";
    default:
        return "it is not a true-colour Targa image (type 2 or 10)";
    }
}


// The same path with the other image extension (.tga for .jpg and back), or
// "" when it has neither: the games try both.
std::string otherImageFile(const char* path)
{
    std::string other = path;
    if (other.size() < 4) {
        return "";
    }
    std::string extension = other.substr(other.size() - 4);
    for (char& c : extension) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (extension == ".jpg") {
        return other.replace(other.size() - 4, 4, ".tga");
    }
    if (extension == ".tga") {
        return other.replace(other.size() - 4, 4, ".jpg");
    }
    return "";
}

// One byte from the file. A read past the end of the file is not an
// error: it yields 255, so a cut-short file still decodes, its missing
// pixels white and opaque.
uint8_t readByte(ByteReader& file)
{
    const int value = file.next();
    return value < 0 ? 255 : static_cast<uint8_t>(value);
}

uint16_t readShort(ByteReader& file)
{
    const uint8_t low = readByte(file);
    const uint8_t high = readByte(file);
    return static_cast<uint16_t>(low | high << 8);
}

// Reads one file pixel (B G R or B G R A) as R G B A.
void readPixel(ByteReader& file, int bytesPerPixel, uint8_t rgba[4])
{
    const uint8_t blue = readByte(file);
    const uint8_t green = readByte(file);
    const uint8_t red = readByte(file);
    rgba[0] = red;
    rgba[1] = green;
    rgba[2] = blue;
    rgba[3] = bytesPerPixel == 4 ? readByte(file) : 255;
}

// Where the next pixel goes. The first file row fills the last buffer row
// and the rows go upwards from there, whatever the descriptor's origin bits
// say: files with the usual bottom-left origin thus come out top row first.
struct RowCursor {
    uint32_t width;
    uint32_t row;  // buffer row being filled
    uint32_t column = 0;
    uint8_t* pixels;

    uint8_t* target() const { return pixels + (static_cast<size_t>(row) * width + column) * 4; }

    // Steps past the pixel just written; false once buffer row 0 is complete.
    bool advance()
    {
        if (++column < width) {
            return true;
        }
        column = 0;
        if (row == 0) {
            return false;
        }
        --row;
        return true;
    }
};

void put(const RowCursor& cursor, const uint8_t rgba[4])
{
    uint8_t* target = cursor.target();
    target[0] = rgba[0];
    target[1] = rgba[1];
    target[2] = rgba[2];
    target[3] = rgba[3];
}

void decodePlain(ByteReader& file, int bytesPerPixel, RowCursor cursor)
{
    uint8_t rgba[4];
    do {
        readPixel(file, bytesPerPixel, rgba);
        put(cursor, rgba);
    } while (cursor.advance());
}

// Packets may run across rows; decoding ends as soon as buffer row 0 is
// complete, and the rest of that packet is neither read nor written.
void decodeRunLength(ByteReader& file, int bytesPerPixel, RowCursor cursor)
{
    uint8_t rgba[4];
    for (;;) {
        const uint8_t packet = readByte(file);
        const int count = (packet & 0x7F) + 1;
        if ((packet & 0x80) != 0) {
            readPixel(file, bytesPerPixel, rgba);
            for (int k = 0; k < count; ++k) {
                put(cursor, rgba);
                if (!cursor.advance()) {
                    return;
                }
            }
        } else {
            for (int k = 0; k < count; ++k) {
                readPixel(file, bytesPerPixel, rgba);
                put(cursor, rgba);
                if (!cursor.advance()) {
                    return;
                }
            }
        }
    }
}

}  // namespace

void LoadTGA(const char* path, std::unique_ptr<uint8_t[]>* pixels, uint32_t* width, uint32_t* height,
             uint32_t* format)
{
    std::vector<uint8_t> bytes;
    const int readResult = readGameFile(path, bytes);
    if (readResult == kGameFileMissing) {
        const std::string other = otherImageFile(path);
        const std::string fix = "name " + other + " instead, which exists";
        noteProblem(ProblemSeverity::Error, path, "missing-texture",
                    !other.empty() && gameFileExists(other.c_str()) != 0 ? fix.c_str() : nullptr,
                    "the texture file does not exist");
    }
    if (readResult != kGameFileRead) {
        return;
    }
    ByteReader file{bytes.data(), bytes.size()};
    const uint8_t idLength = readByte(file);
    const uint8_t colorMapType = readByte(file);
    const uint8_t imageType = readByte(file);
    (void)readShort(file);  // colour-map first index
    (void)readShort(file);  // colour-map length
    (void)readByte(file);   // colour-map entry size
    (void)readShort(file);  // x origin
    (void)readShort(file);  // y origin
    const uint16_t imageWidth = readShort(file);
    const uint16_t imageHeight = readShort(file);
    const uint8_t pixelDepth = readByte(file);
    (void)readByte(file);  // image descriptor: origin and alpha bits are not used

    if (imageType != 2 && imageType != 10) {
        logPrint("LoadTGA: Only type 2 and 10 targa RGB images supported");
        noteProblem(ProblemSeverity::Error, path, "unsupported-texture", kTgaFix, "%s",
                    refusedTypeReason(imageType, idLength, colorMapType));
        return;
    }
    if (colorMapType != 0 || (pixelDepth != 24 && pixelDepth != 32)) {
        logPrint("LoadTGA: Only 32 or 24 bit images supported (no colormaps)");
        if (colorMapType != 0) {
            noteProblem(ProblemSeverity::Error, path, "unsupported-texture", kTgaFix,
                        "the Targa image carries a colour map, and only true-colour images can be read");
        } else {
            noteProblem(ProblemSeverity::Error, path, "unsupported-texture", kTgaFix,
                        "the Targa image has %d bits a pixel, and only 24 or 32 can be read", pixelDepth);
        }
        return;
    }

    if (format != nullptr) {
        *format = GL_RGBA;
    }
    if (width != nullptr) {
        *width = imageWidth;
    }
    if (height != nullptr) {
        *height = imageHeight;
    }
    // At most 65535 x 65535 x 4 bytes; the product is formed in 64 bits.
    const uint64_t byteCount = static_cast<uint64_t>(imageWidth) * imageHeight * 4;
    if (byteCount > SIZE_MAX) {
        return;
    }
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(byteCount)]);
    if (!buffer) {
        return;
    }
    if (idLength != 0) {
        file.skip(idLength);
    }

    if (imageWidth != 0 && imageHeight != 0) {
        const int bytesPerPixel = pixelDepth / 8;
        const RowCursor cursor{imageWidth, static_cast<uint32_t>(imageHeight - 1), 0, buffer.get()};
        if (imageType == 2) {
            decodePlain(file, bytesPerPixel, cursor);
        } else {
            decodeRunLength(file, bytesPerPixel, cursor);
        }
    }
    if (pixels != nullptr) {
        *pixels = std::move(buffer);
    }
}

TgaImage* newTgaImage(const char* path)
{
    TgaImage* image = new (std::nothrow) TgaImage();
    if (image == nullptr) {
        return nullptr;
    }
    LoadTGA(path, &image->pixels, &image->width, &image->height, &image->format);
    if (!image->pixels) {
        delete image;
        return nullptr;
    }
    return image;
}

TgaImage* loadTgaImage(const char* path)
{
    TgaImage* image = newTgaImage(path);
    const char* shownPath = path != nullptr ? path : "";
    if (image != nullptr) {
        logPrint("texture %s loaded", shownPath);
    } else {
        logPrint("[tga] texture %s not loaded", shownPath);
    }
    return image;
}

void freeTgaImage(TgaImage* image)
{
    delete image;
}
