#include "gfx/TgaImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t headerSize = 18;
constexpr std::uint8_t pastEnd = 0xFF;            // the value of every byte read past the end
constexpr std::uint8_t topRowFirst = 0x20;        // image descriptor bit 5
constexpr std::uint8_t runPacketBit = 0x80;       // set: one pixel repeated
constexpr std::uint8_t packetCountMask = 0x7F;    // pixel count minus one
constexpr std::size_t maxPacketPixels = 128;
constexpr std::size_t rgbaBytes = 4;
constexpr std::uint8_t opaque = 255;
constexpr std::uint8_t typeTrueColour = 2;
constexpr std::uint8_t typeGreyscale = 3;
constexpr std::uint8_t typeRunLength = 10;

// Reads a file through a buffer of its own. A TGA file is never checked for its end:
// every byte asked for beyond it reads as 0xFF, so a cut-short picture still loads.
class ByteStream {
public:
    explicit ByteStream(std::FILE* file) : file_(file) {}

    // Fills out with n bytes, 0xFF past the end. Returns how many came from the file.
    std::size_t read(std::uint8_t* out, std::size_t n)
    {
        std::size_t done = 0;
        while (done < n) {
            if (pos_ == len_) {
                if (atEnd_)
                    break;
                if (n - done >= sizeof(buffer_)) {
                    // Large reads (a whole uncompressed picture) go straight to the pixels.
                    const std::size_t got = std::fread(out + done, 1, n - done, file_);
                    done += got;
                    atEnd_ = got == 0;
                    continue;
                }
                if (!refill())
                    break;
            }
            const std::size_t take = std::min(n - done, len_ - pos_);
            std::memcpy(out + done, buffer_ + pos_, take);
            pos_ += take;
            done += take;
        }
        if (done < n)
            std::memset(out + done, pastEnd, n - done);
        return done;
    }

    std::uint8_t byte()
    {
        if (pos_ == len_ && !refill())
            return pastEnd;
        return buffer_[pos_++];
    }

    void skip(std::size_t n)
    {
        while (n > 0 && (pos_ < len_ || refill())) {
            const std::size_t take = std::min(n, len_ - pos_);
            pos_ += take;
            n -= take;
        }
    }

    // True once the file has nothing more to give: everything further reads as 0xFF.
    bool exhausted() const { return atEnd_ && pos_ == len_; }

private:
    bool refill()
    {
        if (atEnd_)
            return false;
        pos_ = 0;
        len_ = std::fread(buffer_, 1, sizeof(buffer_), file_);
        atEnd_ = len_ == 0;
        return !atEnd_;
    }

    std::FILE* file_;
    std::uint8_t buffer_[64 * 1024];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool atEnd_ = false;
};

std::int16_t signed16(const std::uint8_t* bytes)
{
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

// One stored pixel (blue, green, red[, alpha]) as red, green, blue, alpha. The source
// is read whole before writing, so src and dst may overlap.
void toRgba(const std::uint8_t* src, std::size_t fileBytes, std::uint8_t* dst)
{
    const std::uint8_t blue = src[0];
    const std::uint8_t green = src[1];
    const std::uint8_t red = src[2];
    const std::uint8_t alpha = fileBytes == rgbaBytes ? src[3] : opaque;
    dst[0] = red;
    dst[1] = green;
    dst[2] = blue;
    dst[3] = alpha;
}

// Uncompressed pixels. 24- and 32-bit data is read into the tail of the buffer and
// widened forwards in place: pixel i is read before anything is written over it.
void decodeRaw(ByteStream& in, std::uint8_t* out, std::size_t count, std::size_t fileBytes)
{
    if (fileBytes == 1) {
        in.read(out, count);
        return;
    }
    std::uint8_t* src = out + count * (rgbaBytes - fileBytes);
    in.read(src, count * fileBytes);
    for (std::size_t i = 0; i < count; ++i)
        toRgba(src + i * fileBytes, fileBytes, out + i * rgbaBytes);
}

// Run-length packets, running on across row ends. A packet that would pass the last
// pixel is cut short there.
void decodeRunLength(ByteStream& in, std::uint8_t* out, std::size_t count, std::size_t fileBytes)
{
    std::uint8_t stored[maxPacketPixels * rgbaBytes];
    std::size_t done = 0;
    while (done < count) {
        if (in.exhausted()) {
            // Past the end every packet is a run of 0xFF pixels: fill the rest at once.
            std::memset(out + done * rgbaBytes, pastEnd, (count - done) * rgbaBytes);
            return;
        }
        const std::uint8_t packet = in.byte();
        const std::size_t n = std::min<std::size_t>((packet & packetCountMask) + 1u, count - done);
        std::uint8_t* dst = out + done * rgbaBytes;
        if (packet & runPacketBit) {
            in.read(stored, fileBytes);
            toRgba(stored, fileBytes, dst);
            for (std::size_t k = 1; k < n; ++k)
                std::memcpy(dst + k * rgbaBytes, dst, rgbaBytes);
        } else {
            in.read(stored, n * fileBytes);
            for (std::size_t k = 0; k < n; ++k)
                toRgba(stored + k * fileBytes, fileBytes, dst + k * rgbaBytes);
        }
        done += n;
    }
}

// Turns a bottom-row-first picture upright, swapping rows in place.
void flipRows(std::uint8_t* pixels, std::size_t width, std::size_t height, std::size_t pixelBytes)
{
    const std::size_t rowBytes = width * pixelBytes;
    for (std::size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * rowBytes, pixels + (top + 1) * rowBytes, pixels + bottom * rowBytes);
}

}  // namespace

TgaImage::~TgaImage()
{
    releasePixels();
}

bool TgaImage::releasePixels()
{
    if (!pixels)
        return false;
    delete[] pixels;
    pixels = nullptr;
    return true;
}

bool TgaImage::load(const char* fileName)
{
    if (pixels)
        return true;
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file)
        return false;
    const bool decoded = decode(file);
    std::fclose(file);
    if (decoded && !(imageDescriptor & topRowFirst))
        flipRows(pixels, static_cast<std::size_t>(width), static_cast<std::size_t>(height), bitsPerPixel / 8u);
    return decoded;
}

bool TgaImage::decode(std::FILE* file)
{
    ByteStream in(file);
    if (!readPreamble(in))
        return false;

    const std::size_t count = static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight);
    const std::size_t fileBytes = pixelDepth / 8u;
    const std::size_t memoryBytes = fileBytes == 1 ? 1 : rgbaBytes;
    std::uint8_t* buffer = new (std::nothrow) std::uint8_t[count * memoryBytes];
    if (!buffer)
        return false;
    if (imageType == typeRunLength)
        decodeRunLength(in, buffer, count, fileBytes);
    else
        decodeRaw(in, buffer, count, fileBytes);

    pixels = buffer;
    width = imageWidth;
    height = imageHeight;
    bitsPerPixel = static_cast<std::int32_t>(memoryBytes * 8);
    return true;
}

template <class Stream>
bool TgaImage::readPreamble(Stream& in)
{
    std::uint8_t header[headerSize];
    // A header cut short holds no picture worth guessing at.
    if (in.read(header, headerSize) < headerSize)
        return false;
    readHeader(header);
    if (!headerIsReadable())
        return false;

    in.skip(idLength);
    if (colourMapType == 1) {
        const std::size_t entryBytes = (colourMapEntrySize + 7u) / 8u;
        in.skip(static_cast<std::uint16_t>(colourMapLength) * entryBytes);
    }
    return true;
}

bool TgaImage::loadBands(const char* fileName, int bandRows, BandReceiver band, void* context)
{
    if (bandRows < 1)
        return false;
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file)
        return false;
    const bool decoded = decodeBands(file, bandRows, band, context);
    std::fclose(file);
    return decoded;
}

bool TgaImage::decodeBands(std::FILE* file, int bandRows, BandReceiver band, void* context)
{
    ByteStream in(file);
    if (!readPreamble(in) || imageType != typeTrueColour || pixelDepth == 8)
        return false;
    width = imageWidth;
    height = imageHeight;
    bitsPerPixel = static_cast<std::int32_t>(rgbaBytes * 8);
    const std::size_t fileBytes = pixelDepth / 8u;
    const int rowsHeld = std::min(bandRows, height);
    const std::size_t rowPixels = static_cast<std::size_t>(width);
    std::uint8_t* buffer = new (std::nothrow) std::uint8_t[rowPixels * static_cast<std::size_t>(rowsHeld) * rgbaBytes];
    if (!buffer)
        return false;
    const bool topFirst = imageDescriptor & topRowFirst;
    bool received = true;
    for (int done = 0; received && done < height; done += rowsHeld) {
        const int rows = std::min(rowsHeld, height - done);
        decodeRaw(in, buffer, rowPixels * static_cast<std::size_t>(rows), fileBytes);
        if (!topFirst)
            flipRows(buffer, rowPixels, static_cast<std::size_t>(rows), rgbaBytes);
        received = band(context, topFirst ? done : height - done - rows, rows, buffer);
    }
    delete[] buffer;
    return received;
}

void TgaImage::readHeader(const std::uint8_t* header)
{
    idLength = header[0];
    colourMapType = header[1];
    imageType = header[2];
    colourMapFirstIndex = signed16(header + 3);
    colourMapLength = signed16(header + 5);
    colourMapEntrySize = header[7];
    xOrigin = signed16(header + 8);
    yOrigin = signed16(header + 10);
    imageWidth = signed16(header + 12);
    imageHeight = signed16(header + 14);
    pixelDepth = header[16];
    imageDescriptor = header[17];
}

bool TgaImage::headerIsReadable() const
{
    const bool knownType = imageType == typeTrueColour || imageType == typeGreyscale || imageType == typeRunLength;
    const bool knownDepth = pixelDepth == 8 || pixelDepth == 24 || pixelDepth == 32;
    const bool sensibleSize = imageWidth > 0 && imageHeight > 0 && imageWidth <= maxSide && imageHeight <= maxSide;
    // Run-length packets build 4-byte pixels, which a 1-byte-a-pixel picture has no room for.
    const bool packetsFit = imageType != typeRunLength || pixelDepth != 8;
    return knownType && knownDepth && sensibleSize && packetsFit;
}
