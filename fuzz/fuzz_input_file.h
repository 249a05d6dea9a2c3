// Fuzz targets hand their input to loaders that read files: the input is
// written to one scratch file per process, whose path this returns.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the bytes to the scratch file and returns its path (null if the
// file cannot be written).
const char* writeFuzzInputFile(const uint8_t* data, size_t size);
