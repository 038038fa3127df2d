// The picture reader: what it refuses, what it decodes byte for byte from hand-made
// files, and what it makes of files written by ImageMagick.
#include "gfx/TgaImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "TgaFiles.h"

namespace {

using namespace tgafile;

// Concatenates the parts in the order given, so a file can be written as header, field and pixel
// pieces.
Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Takes the bytes by value and resizes the copy, keeping only the first count bytes; used to cut a
// header short.
Bytes firstBytes(Bytes bytes, size_t count)
{
    bytes.resize(count);
    return bytes;
}

Bytes repeat(const Bytes& part, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Copies the decoded buffer as width times height times bytes per pixel, so a 2 by 2 picture at 32
// bits gives 16 bytes.
Bytes heldPixels(const TgaImage& image)
{
    const size_t size = static_cast<size_t>(image.width) * image.height * (image.bitsPerPixel / 8);
    return Bytes(image.pixels, image.pixels + size);
}

// Stored pixels are blue, green, red[, alpha]; memory pixels red, green, blue, alpha.
const Bytes bgr1 = {0x10, 0x20, 0x30};
const Bytes bgr2 = {0x40, 0x50, 0x60};
const Bytes bgr3 = {0x70, 0x80, 0x90};
const Bytes bgr4 = {0xA0, 0xB0, 0xC0};
// Each rgba value is the matching bgr value with blue and red swapped and an opaque alpha of 255
// added, as 24-bit pixels are widened to 32 bits.
const Bytes rgba1 = {0x30, 0x20, 0x10, 0xFF};
const Bytes rgba2 = {0x60, 0x50, 0x40, 0xFF};
const Bytes rgba3 = {0x90, 0x80, 0x70, 0xFF};
const Bytes rgba4 = {0xC0, 0xB0, 0xA0, 0xFF};
const Bytes bgra1 = {0x01, 0x02, 0x03, 0x04};
const Bytes memory1 = {0x03, 0x02, 0x01, 0x04};
const Bytes white = {0xFF, 0xFF, 0xFF, 0xFF};

// Every literal pixel k of a long packet differs: blue k, green 255 - k, red 7, alpha k / 2.
Bytes numberedStored(int count)
{
    Bytes out;
    for (int k = 0; k < count; ++k)
        out.insert(out.end(), {std::uint8_t(k), std::uint8_t(255 - k), 7, std::uint8_t(k / 2)});
    return out;
}

Bytes numberedMemory(int count)
{
    Bytes out;
    // The same pixels as numberedStored in memory order: the 7 moves to the front and blue to
    // third place, so k = 3 gives 7, 252, 3, 1.
    for (int k = 0; k < count; ++k)
        out.insert(out.end(), {7, std::uint8_t(255 - k), std::uint8_t(k), std::uint8_t(k / 2)});
    return out;
}

struct RefusedCase {
    const char* what;
    Bytes file;
};

TEST(TgaImageTest, RefusesWhatItCannotRead)
{
    const Bytes twoPixels = repeat(bgra1, 2);
    // Width and height are read as signed 16-bit values, so 0xFFFF is -1 and 0x8000 is -32768;
    // sides of 0 or below are refused, as are 8193 and 32767, while 8192 is accepted among the
    // decode cases.
    const RefusedCase cases[] = {
        {"empty file", {}},
        {"header cut after 10 bytes", firstBytes(tga(Header()), 10)},
        {"header cut after 17 bytes", firstBytes(tga(Header()), 17)},
        {"colour-mapped, type 1", tga(Header().type(1).depth(8), {0})},
        {"run-length colour-mapped, type 9", tga(Header().type(9).depth(8), {0})},
        {"run-length greyscale, type 11", tga(Header().type(11).depth(8), {0})},
        {"type 0, no picture", tga(Header().type(0), bgra1)},
        {"depth 16", tga(Header().depth(16), {0, 0})},
        {"depth 0", tga(Header().depth(0), {0})},
        {"run-length depth 8", tga(Header().type(10).depth(8), {0x80, 0x11})},
        {"zero width", tga(Header().width(0), twoPixels)},
        {"zero height", tga(Header().height(0), twoPixels)},
        {"negative width (0xFFFF)", tga(Header().width(-1), twoPixels)},
        {"negative height (0x8000)", tga(Header().height(-32768), twoPixels)},
        {"width 8193", tga(Header().width(8193))},
        {"height 8193", tga(Header().height(8193))},
        {"32767 x 32767 in 18 bytes", tga(Header().width(32767).height(32767))},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        TgaImage image;
        // A refused load leaves the image empty: no buffer and zero width, height and depth.
        EXPECT_FALSE(image.load(writeTemp(c.file).c_str()));
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(image.bitsPerPixel, 0);
    }

    TgaImage image;
    // A path that does not exist fails the same way.
    EXPECT_FALSE(image.load((testing::TempDir() + "quorbel_no_such_picture.tga").c_str()));
    EXPECT_EQ(image.pixels, nullptr);
}

struct DecodeCase {
    const char* what;
    Bytes file;
    int width;
    int height;
    int bitsPerPixel;
    Bytes memory;  // the whole buffer, top row first
};

// In 'a run crosses the row end', a literal of two, a run of three and a literal of one fill the
// six pixels of a 3 by 2 picture, the run spilling from the first row into the second.
std::vector<DecodeCase> decodeCases()
{
    // Stored as two rows, bgr1 bgr2 over bgr3 bgr4; a bottom-first descriptor turns the picture so
    // the memory starts with rgba3, rgba4.
    const Bytes uncompressed2x2 = join({bgr1, bgr2, bgr3, bgr4});
    // Data cut short leaves the missing bytes at 0xFF: with only 0x10 0x20 0x30 0x40, the second
    // pixel has blue 0x40 while its green and red stay 0xFF, giving memory FF FF 40 FF.
    const Bytes topDown2x2 = join({rgba1, rgba2, rgba3, rgba4});
    // In the run-length cases a packet byte with the high bit set repeats the next pixel (low
    // seven bits + 1) times, and one without it is followed by that many literal pixels: 0x80 is
    // one repeat, 0xFF 128, 0x7F 128 literals and 0x82 three repeats.
    return {
        {"24-bit top row first: alpha 255", tga(Header().depth(24).width(2).height(2), uncompressed2x2),
         2, 2, 32, topDown2x2},
        {"24-bit bottom row first: rows reversed", tga(Header().depth(24).width(2).height(2).descriptor(bottomFirst), uncompressed2x2),
         2, 2, 32, join({rgba3, rgba4, rgba1, rgba2})},
        {"bottom row first, odd height: the middle row stays", tga(Header().depth(24).width(1).height(3).descriptor(bottomFirst), join({bgr1, bgr2, bgr3})),
         1, 3, 32, join({rgba3, rgba2, rgba1})},
        {"right-to-left bit 4 is not honoured", tga(Header().depth(24).width(2).height(1).descriptor(0x30), join({bgr1, bgr2})),
         2, 1, 32, join({rgba1, rgba2})},
        {"32-bit keeps its alpha", tga(Header().depth(32), bgra1), 1, 1, 32, memory1},
        {"image-ID field skipped", tga(Header().depth(24).width(2).height(2).idLength(5), join({{1, 2, 3, 4, 5}, uncompressed2x2})),
         2, 2, 32, topDown2x2},
        {"colour map of three 24-bit entries skipped", tga(Header().depth(24).width(2).height(2).colourMapType(1).colourMapLength(3).colourMapEntrySize(24), join({Bytes(9, 0xEE), uncompressed2x2})),
         2, 2, 32, topDown2x2},
        {"15-bit colour-map entries take 2 bytes", tga(Header().depth(24).width(2).height(2).idLength(1).colourMapType(1).colourMapLength(2).colourMapEntrySize(15), join({{9}, Bytes(4, 0xEE), uncompressed2x2})),
         2, 2, 32, topDown2x2},
        {"colour map of type 0 is not skipped", tga(Header().depth(24).width(2).height(2).colourMapLength(3).colourMapEntrySize(24), uncompressed2x2),
         2, 2, 32, topDown2x2},
        {"8-bit greyscale, type 3, bottom row first", tga(Header().type(3).depth(8).width(3).height(2).descriptor(bottomFirst), {1, 2, 3, 4, 5, 6}),
         3, 2, 8, {4, 5, 6, 1, 2, 3}},
        {"8-bit type 2 decodes as type 3", tga(Header().type(2).depth(8).width(2).height(1), {9, 8}), 2, 1, 8, {9, 8}},
        {"24-bit data cut short: the rest is 0xFF", tga(Header().depth(24).width(2).height(2), {0x10, 0x20, 0x30, 0x40}),
         2, 2, 32, join({rgba1, {0xFF, 0xFF, 0x40, 0xFF}, white, white})},
        {"32-bit data cut short, bottom row first", tga(Header().depth(32).width(2).height(2).descriptor(bottomFirst), join({bgra1, {0x05}})),
         2, 2, 32, join({white, white, memory1, {0xFF, 0xFF, 0x05, 0xFF}})},
        {"8-bit data cut short", tga(Header().type(3).depth(8).width(2).height(2), {7}), 2, 2, 8, {7, 0xFF, 0xFF, 0xFF}},
        {"run packet 0x80 repeats once", tga(Header().type(10).depth(24).width(2).height(1), join({{0x80}, bgr1, {0x80}, bgr2})),
         2, 1, 32, join({rgba1, rgba2})},
        {"run packet 0xFF repeats 128 times", tga(Header().type(10).depth(32).width(16).height(8), join({{0xFF}, bgra1})),
         16, 8, 32, repeat(memory1, 128)},
        {"literal packet 0x7F gives 128 pixels", tga(Header().type(10).depth(32).width(128).height(1), join({{0x7F}, numberedStored(128)})),
         128, 1, 32, numberedMemory(128)},
        {"a run crosses the row end", tga(Header().type(10).depth(24).width(3).height(2), join({{0x01}, bgr1, bgr2, {0x82}, bgr3, {0x00}, bgr4})),
         3, 2, 32, join({rgba1, rgba2, rgba3, rgba3, rgba3, rgba4})},
        {"run-length bottom row first", tga(Header().type(10).depth(24).width(2).height(2).descriptor(bottomFirst), join({{0x81}, bgr1, {0x01}, bgr2, bgr3})),
         2, 2, 32, join({rgba2, rgba3, rgba1, rgba1})},
        {"run-length with an image-ID field", tga(Header().type(10).depth(24).width(2).height(1).idLength(3), join({{0xAA, 0xBB, 0xCC}, {0x81}, bgr4})),
         2, 1, 32, join({rgba4, rgba4})},
        {"a run past the last pixel is cut short", tga(Header().type(10).depth(32).width(2).height(2), join({{0x82}, bgra1, {0xFF}, bgra1})),
         2, 2, 32, repeat(memory1, 4)},
        {"literals past the last pixel are cut short", tga(Header().type(10).depth(32).width(3).height(1), join({{0x7F}, numberedStored(128)})),
         3, 1, 32, numberedMemory(3)},
        {"run-length cut inside a pixel: the rest is 0xFF", tga(Header().type(10).depth(24).width(2).height(2), join({{0x00}, bgr1, {0x82, 0x40}})),
         2, 2, 32, join({rgba1, {0xFF, 0xFF, 0x40, 0xFF}, {0xFF, 0xFF, 0x40, 0xFF}, {0xFF, 0xFF, 0x40, 0xFF}})},
        {"run-length cut between packets: the rest is 0xFF", tga(Header().type(10).depth(32).width(2).height(2), join({{0x80}, bgra1})),
         2, 2, 32, join({memory1, white, white, white})},
        {"bytes after the last pixel are ignored", tga(Header().depth(32), join({bgra1, {1, 2, 3}})), 1, 1, 32, memory1},
        {"8192 x 1 is the widest allowed", tga(Header().type(3).depth(8).width(8192).height(1)), 8192, 1, 8, Bytes(8192, 0xFF)},
        {"24-bit, 3 x 5, bottom row first", tga(Header().depth(24).width(3).height(5).descriptor(bottomFirst), join({repeat(bgr1, 3), repeat(bgr2, 3), repeat(bgr3, 3), repeat(bgr4, 3), repeat(bgr1, 3)})),
         3, 5, 32, join({repeat(rgba1, 3), repeat(rgba4, 3), repeat(rgba3, 3), repeat(rgba2, 3), repeat(rgba1, 3)})},
    };
}

TEST(TgaImageTest, DecodesByteForByte)
{
    // ASSERT inside the loop ends the whole test at the first case whose load fails, since the
    // checks after it would read a null buffer.
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.what);
        TgaImage image;
        ASSERT_TRUE(image.load(writeTemp(c.file).c_str()));
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(heldPixels(image), c.memory);
    }
}

// Read a band at a time, an uncompressed true-colour picture gives the same pixels as read
// whole, whatever the band's height; other pictures are left to load().
TEST(TgaImageTest, BandsGiveThePixelsOfTheWholePicture)
{
    struct Assembled {
        Bytes memory;
        int width = 0;
        int bands = 0;
        int maxRows = 0;
    };
    // Copies each band to its rows in a full RGBA buffer: firstRow 1 with a width of 2 starts at
    // byte 8. It counts bands and the tallest band, and returning true lets the reading go on.
    const auto receive = [](void* context, int firstRow, int rows, const std::uint8_t* rgba) {
        auto& a = *static_cast<Assembled*>(context);
        const size_t rowBytes = static_cast<size_t>(a.width) * 4;
        std::copy(rgba, rgba + rowBytes * rows, a.memory.begin() + static_cast<std::ptrdiff_t>(rowBytes * firstRow));
        ++a.bands;
        a.maxRows = std::max(a.maxRows, rows);
        return true;
    };
    int banded = 0;
    for (const DecodeCase& c : decodeCases()) {
        const std::string path = writeTemp(c.file);
        TgaImage header;
        ASSERT_TRUE(header.load(path.c_str()));
        // The header of a whole load decides which cases bands may read: only uncompressed
        // true-colour, type 2 at a depth other than 8.
        const bool readsInBands = header.imageType == 2 && header.pixelDepth != 8;
        for (int bandRows : {1, 2, 64}) {
            SCOPED_TRACE(std::string(c.what) + ", bands of " + std::to_string(bandRows));
            TgaImage image;
            Assembled a;
            a.width = c.width;
            // The receiving buffer is sized for four bytes a pixel even when the case's memory is
            // 8-bit, so a copy never runs past it.
            a.memory.assign(c.memory.size() * 4 / (c.bitsPerPixel / 8), 0);
            EXPECT_EQ(image.loadBands(path.c_str(), bandRows, receive, &a), readsInBands);
            // Reading in bands keeps no buffer of its own, whether it succeeds or not.
            EXPECT_EQ(image.pixels, nullptr);
            if (!readsInBands) {
                EXPECT_EQ(a.bands, 0);
                continue;
            }
            ++banded;
            EXPECT_EQ(image.width, c.width);
            EXPECT_EQ(image.height, c.height);
            EXPECT_EQ(image.bitsPerPixel, 32);
            EXPECT_EQ(a.memory, c.memory);
            // The band count rounds up: a height of 5 in bands of 2 gives 3 bands, the last of 1
            // row.
            EXPECT_EQ(a.bands, (c.height + bandRows - 1) / bandRows);
            EXPECT_EQ(a.maxRows, std::min(bandRows, c.height));
        }
    }
    // Requiring at least 30 banded runs over the three band heights keeps the test from passing
    // with hardly any case read in bands.
    EXPECT_GE(banded, 30);

    // A receiver that stops the reading makes it fail; so do a missing file and no rows.
    const std::string path = writeTemp(tga(Header().depth(24).width(2).height(2), repeat(bgr1, 4)));
    TgaImage image;
    EXPECT_FALSE(image.loadBands(path.c_str(), 1, [](void*, int, int, const std::uint8_t*) { return false; }, nullptr));
    EXPECT_FALSE(image.loadBands(path.c_str(), 0, receive, nullptr));
    EXPECT_FALSE(image.loadBands((testing::TempDir() + "quorbel_no_such_picture.tga").c_str(), 1, receive, nullptr));
}

TEST(TgaImageTest, KeepsTheHeaderAsRead)
{
    // Header fields are little-endian: 0x34 0x12 is 0x1234, 0xFE 0xFF is -2 and 0x00 0x80 is
    // -32768. The ID length of 4 skips the four letters, leaving one 24-bit pixel 1, 2, 3 stored
    // blue first.
    const Bytes file = {4, 0, 2, 0x34, 0x12, 0, 0, 16, 0xFE, 0xFF, 0x00, 0x80, 1, 0, 1, 0, 24, 0x2F,
                        'q', 'u', 'o', 'r', 1, 2, 3};
    TgaImage image;
    ASSERT_TRUE(image.load(writeTemp(file).c_str()));
    EXPECT_EQ(image.idLength, 4);
    EXPECT_EQ(image.colourMapType, 0);
    EXPECT_EQ(image.imageType, 2);
    EXPECT_EQ(image.colourMapFirstIndex, 0x1234);
    EXPECT_EQ(image.colourMapLength, 0);
    // The colour-map fields are kept as read even though the colour-map type is 0.
    EXPECT_EQ(image.colourMapEntrySize, 16);
    EXPECT_EQ(image.xOrigin, -2);
    EXPECT_EQ(image.yOrigin, -32768);
    EXPECT_EQ(image.imageWidth, 1);
    EXPECT_EQ(image.imageHeight, 1);
    EXPECT_EQ(image.pixelDepth, 24);
    EXPECT_EQ(image.imageDescriptor, 0x2F);
    EXPECT_EQ(heldPixels(image), Bytes({3, 2, 1, 255}));
}

TEST(TgaImageTest, HeldPixelsAreKeptAndReleasedOnce)
{
    const std::string path = writeTemp(tga(Header().depth(32), bgra1));
    TgaImage image;
    ASSERT_TRUE(image.load(path.c_str()));
    const std::uint8_t* first = image.pixels;

    // A second load reads nothing: not even a file that is gone by now.
    std::remove(path.c_str());
    // The held buffer makes the load return true at once and keep the same pointer.
    EXPECT_TRUE(image.load(path.c_str()));
    EXPECT_EQ(image.pixels, first);

    EXPECT_TRUE(image.releasePixels());
    EXPECT_EQ(image.pixels, nullptr);
    // Releasing is true only while a buffer is held, so a second release is false; after it, load
    // reads the file again and fails on the removed file.
    EXPECT_FALSE(image.releasePixels());
    EXPECT_FALSE(image.load(path.c_str()));
}

// The largest picture an 18-byte file may ask for: 256 MiB of 0xFF, turned upright.
TEST(TgaImageTest, LargestPictureFromAHeaderAlone)
{
    TgaImage image;
    ASSERT_TRUE(image.load(writeTemp(tga(Header().width(8192).height(8192).descriptor(bottomFirst))).c_str()));
    const size_t size = size_t(8192) * 8192 * 4;
    // Checking the first byte, one just past the middle and the last covers both ends of the
    // turned picture without comparing all of it.
    EXPECT_EQ(image.pixels[0], 0xFF);
    EXPECT_EQ(image.pixels[size / 2 + 1], 0xFF);
    EXPECT_EQ(image.pixels[size - 1], 0xFF);
}

// Reads a dump written beside each ImageMagick fixture: "w h bpp" and then the bytes.
bool readDump(const std::string& path, int& width, int& height, int& bitsPerPixel, Bytes& memory)
{
    std::ifstream in(path);
    // The three numbers of the first line must read as integers, or the dump is refused.
    if (!(in >> width >> height >> bitsPerPixel))
        return false;
    memory.clear();
    // Reads integers until the input ends or a token fails to parse, narrowing each to a byte.
    for (int value; in >> value;)
        memory.push_back(static_cast<std::uint8_t>(value));
    // The dump counts only if its byte count matches the picture: 4 by 2 at 32 bits needs 32
    // values.
    return memory.size() == static_cast<size_t>(width) * height * (bitsPerPixel / 8);
}

// Files written by ImageMagick, checked against what Pillow reads from them.
TEST(TgaImageTest, DecodesImageMagickFilesAsPillowDoes)
{
    // The 8-bit pictures come only uncompressed; the 32- and 24-bit ones cover raw and run-length,
    // top row first and bottom row first.
    const char* names[] = {"im32_raw_top", "im32_raw_bottom", "im32_rle_top", "im32_rle_bottom",
                           "im24_raw_top", "im24_raw_bottom", "im24_rle_top", "im24_rle_bottom",
                           "im8_raw_top",  "im8_raw_bottom"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Each name gives a .txt dump and a .tga picture side by side in the tga folder of the
        // fixtures directory.
        const std::string base = std::string(QUORBEL_FIXTURES) + "/tga/" + name;
        int width = 0, height = 0, bitsPerPixel = 0;
        Bytes expected;
        ASSERT_TRUE(readDump(base + ".txt", width, height, bitsPerPixel, expected));
        TgaImage image;
        ASSERT_TRUE(image.load((base + ".tga").c_str()));
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.bitsPerPixel, bitsPerPixel);
        EXPECT_EQ(heldPixels(image), expected);
    }
}

}  // namespace
