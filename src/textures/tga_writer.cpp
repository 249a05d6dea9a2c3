// TGA writer: RGBA pictures stored as true-colour Targa files.
#include "textures/tga_writer.h"

#include <cstdio>

#include "base/host_path.h"

namespace {

void putShort(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putPixel(std::vector<uint8_t>& out, const uint8_t* rgba, int bytesPerPixel)
{
    out.push_back(rgba[2]);
    out.push_back(rgba[1]);
    out.push_back(rgba[0]);
    if (bytesPerPixel == 4) {
        out.push_back(rgba[3]);
    }
}

bool samePixel(const uint8_t* a, const uint8_t* b, int bytesPerPixel)
{
    for (int k = 0; k < bytesPerPixel; ++k) {
        if (a[k] != b[k]) {
            return false;
        }
    }
    return true;
}

// One row as run and raw packets of at most 128 pixels; packets stay
// inside the row, as most readers expect.
void putRunLengthRow(std::vector<uint8_t>& out, const uint8_t* row, uint32_t width, int bytesPerPixel)
{
    uint32_t x = 0;
    while (x < width) {
        uint32_t run = 1;
        while (x + run < width && run < 128 && samePixel(row + x * 4, row + (x + run) * 4, bytesPerPixel)) {
            ++run;
        }
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            putPixel(out, row + x * 4, bytesPerPixel);
            x += run;
            continue;
        }
        // A raw packet up to the next pair of equal pixels.
        uint32_t count = 1;
        while (x + count < width && count < 128 &&
               !(x + count + 1 < width &&
                 samePixel(row + (x + count) * 4, row + (x + count + 1) * 4, bytesPerPixel))) {
            ++count;
        }
        out.push_back(static_cast<uint8_t>(count - 1));
        for (uint32_t k = 0; k < count; ++k) {
            putPixel(out, row + (x + k) * 4, bytesPerPixel);
        }
        x += count;
    }
}

}  // namespace

std::vector<uint8_t> tgaFileBytes(uint32_t width, uint32_t height, const uint8_t* rgba, int imageType, int bits)
{
    std::vector<uint8_t> out;
    if ((imageType != 2 && imageType != 10) || (bits != 24 && bits != 32) || width > 0xFFFF || height > 0xFFFF ||
        (rgba == nullptr && width != 0 && height != 0)) {
        return out;
    }
    const int bytesPerPixel = bits / 8;
    out.push_back(0);  // no image ID
    out.push_back(0);  // no colour map
    out.push_back(static_cast<uint8_t>(imageType));
    putShort(out, 0);  // colour-map first index
    putShort(out, 0);  // colour-map length
    out.push_back(0);  // colour-map entry size
    putShort(out, 0);  // x origin
    putShort(out, 0);  // y origin
    putShort(out, width);
    putShort(out, height);
    out.push_back(static_cast<uint8_t>(bits));
    out.push_back(bits == 32 ? 0x08 : 0x00);  // alpha bits; bottom-left origin
    // Bottom-left origin: the picture's bottom row comes first in the file.
    for (uint32_t k = 0; k < height; ++k) {
        const uint8_t* row = rgba + static_cast<size_t>(height - 1 - k) * width * 4;
        if (imageType == 2) {
            for (uint32_t x = 0; x < width; ++x) {
                putPixel(out, row + static_cast<size_t>(x) * 4, bytesPerPixel);
            }
        } else {
            putRunLengthRow(out, row, width, bytesPerPixel);
        }
    }
    return out;
}

int writeTgaFile(const char* path, uint32_t width, uint32_t height, const uint8_t* rgba, int imageType, int bits)
{
    const std::vector<uint8_t> bytes = tgaFileBytes(width, height, rgba, imageType, bits);
    if (bytes.empty()) {
        return 0;
    }
    return writeProgramFile(path, bytes);
}
