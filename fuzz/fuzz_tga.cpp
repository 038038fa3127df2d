// Feeds arbitrary bytes to the picture reader through a file, as the game reads them.
// Besides the sanitizers' findings, a picture that loads must be one the game can use:
// a sane size, 8 or 32 bits, and a buffer holding every pixel it claims.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/TgaImage.h"

namespace {

// Headers asking for more pixels than this (1 MiB of RGBA) are passed over. The reader
// allows up to 8192 x 8192 (256 MiB); such headers are easy to find and each costs a
// fill of that size, slowing the run many times over for a path that only fills and
// flips. The unit tests load the largest picture instead.
constexpr long maxFuzzPixels = 1L << 18;

bool asksForHugePicture(const std::uint8_t* data, std::size_t size)
{
    if (size < 16)
        return false;
    const long width = static_cast<std::int16_t>(data[12] | (data[13] << 8));
    const long height = static_cast<std::int16_t>(data[14] | (data[15] << 8));
    return width * height > maxFuzzPixels;
}

// Each input is written to a file of its own process, in memory where the system has
// /dev/shm: a disk file costs more than the decoding.
const std::string& inputPath()
{
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string path = folder + "/quorbel_fuzz_tga_" + std::to_string(getpid()) + ".tga";
    return path;
}

void removeInput()
{
    std::remove(inputPath().c_str());
}

bool writeInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void checkLoaded(const TgaImage& image)
{
    const bool sizeOk = image.width > 0 && image.height > 0 && image.width <= TgaImage::maxSide &&
                        image.height <= TgaImage::maxSide;
    const bool depthOk = image.bitsPerPixel == 8 || image.bitsPerPixel == 32;
    if (!sizeOk || !depthOk || !image.pixels)
        std::abort();
    // Touching the first and last byte lets AddressSanitizer check the buffer's size.
    const std::size_t bytes = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                              static_cast<std::size_t>(image.bitsPerPixel / 8);
    volatile std::uint8_t sink = image.pixels[0];
    sink = image.pixels[bytes - 1];
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool cleanupRegistered = std::atexit(removeInput) == 0;
    (void)cleanupRegistered;
    if (asksForHugePicture(data, size))
        return -1;
    if (!writeInput(data, size))
        std::abort();
    TgaImage image;
    if (image.load(inputPath().c_str()))
        checkLoaded(image);
    else if (image.pixels)
        std::abort();
    return 0;
}
