#pragma once

#include <cstdint>
#include <cstdio>

// One Truevision TGA picture read into memory, top row first. The game reads
// uncompressed true-colour (type 2), uncompressed greyscale (type 3) and run-length
// true-colour (type 10) files of 8, 24 or 32 bits per pixel. 24- and 32-bit files
// come out as RGBA, 4 bytes a pixel (a 24-bit file gets alpha 255); 8-bit files stay
// one byte a pixel. Pixel (x, y) lies at index y * width + x, row 0 at the top.
class TgaImage {
public:
    // Pictures larger than this on either side are refused: none of the game's comes
    // near, and a broken 18-byte header must not make us allocate gigabytes.
    static constexpr int maxSide = 8192;

    TgaImage() = default;
    ~TgaImage();
    TgaImage(const TgaImage&) = delete;
    TgaImage& operator=(const TgaImage&) = delete;

    // Reads and decodes the file. True at once, reading nothing, when pixels are
    // already held. False when the file cannot be opened, its header is cut short,
    // its type, depth or size is outside what the game reads, or memory runs out.
    // Bytes missing at the end of the pixel data count as 0xFF.
    bool load(const char* fileName);

    // Frees the pixel buffer. True when there was one to free.
    bool releasePixels();

    // The 18-byte file header exactly as read (16-bit fields little-endian, signed).
    std::uint8_t idLength = 0;            // bytes of image-ID field after the header
    std::uint8_t colourMapType = 0;       // 1: a colour map follows and is skipped
    std::uint8_t imageType = 0;           // 2, 3 or 10 are read
    std::int16_t colourMapFirstIndex = 0; // kept, not used
    std::int16_t colourMapLength = 0;     // colour-map entries to skip
    std::uint8_t colourMapEntrySize = 0;  // bits per colour-map entry
    std::int16_t xOrigin = 0;             // kept, not used
    std::int16_t yOrigin = 0;             // kept, not used
    std::int16_t imageWidth = 0;          // pixels, as stored in the file
    std::int16_t imageHeight = 0;         // pixels, as stored in the file
    std::uint8_t pixelDepth = 0;          // bits per pixel in the file: 8, 24 or 32
    std::uint8_t imageDescriptor = 0;     // bit 5 set: rows stored top row first

    std::int32_t width = 0;               // pixels
    std::int32_t height = 0;              // pixels
    std::int32_t bitsPerPixel = 0;        // in memory: 8 or 32
    std::uint8_t* pixels = nullptr;       // owned buffer, or null when none is held

private:
    bool decode(std::FILE* file);
    void readHeader(const std::uint8_t* header);
    bool headerIsReadable() const;
};
