#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes an 8-bit RGB picture as PNG through libpng.
class PngWriter {
public:
    // rgb holds width x height pixels, 3 bytes each, rows from the top down. Writes into
    // the open file (not closed here). False with error set when libpng or the file fails.
    static bool write(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb,
                      std::string& error);
};
