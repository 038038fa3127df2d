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

    // Reads an uncompressed true-colour file (type 2, 24 or 32 bits) a band of rows at a
    // time, with the same pixels load() gives, without ever holding the whole picture:
    // `band` receives rows [firstRow, firstRow + rows) of the upright picture, RGBA, from
    // a buffer of bandRows rows that the next band reuses. Bands come in file order (from
    // the bottom when the file stores the bottom row first). The header fields, width,
    // height and bitsPerPixel (32) are set before the first band. False, with no band
    // given, when the file cannot be opened, its header is not readable or the picture is
    // of another type or depth (load() may still read it); false too when `band` does.
    using BandReceiver = bool (*)(void* context, int firstRow, int rows, const std::uint8_t* rgba);
    bool loadBands(const char* fileName, int bandRows, BandReceiver band, void* context);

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
    bool decodeBands(std::FILE* file, int bandRows, BandReceiver band, void* context);
    // Reads the header and skips the image-ID field and colour map: false when unreadable.
    template <class Stream>
    bool readPreamble(Stream& in);
    void readHeader(const std::uint8_t* header);
    bool headerIsReadable() const;
};
