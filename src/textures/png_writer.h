// PNG writer: saves an RGB picture (rows top first) as a PNG file through
// stb_image_write, checking every write so a full disk is an error.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height RGB pixels to the host file `path`. 1 on success;
// 0 with the reason in `error` (one line, no newline) when the file cannot be
// opened, written or closed; a partly written regular file is removed.
int writePngFile(const char* path, int width, int height, const uint8_t* rgb, std::string& error);
