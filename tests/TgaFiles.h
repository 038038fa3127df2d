#pragma once

// Hand-made TGA files for the tests: a header builder and a temporary file to load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tgafile {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t topFirst = 0x20;
inline constexpr std::uint8_t bottomFirst = 0x00;

// The header of a hand-made file; every case changes only what it is about.
struct Header {
    std::uint8_t type_ = 2;
    std::uint8_t depth_ = 32;
    int width_ = 1;
    int height_ = 1;
    std::uint8_t descriptor_ = topFirst;
    std::uint8_t idLength_ = 0;
    std::uint8_t colourMapType_ = 0;
    int colourMapLength_ = 0;
    std::uint8_t colourMapEntrySize_ = 0;

    Header& type(std::uint8_t v) { type_ = v; return *this; }
    Header& depth(std::uint8_t v) { depth_ = v; return *this; }
    Header& width(int v) { width_ = v; return *this; }
    Header& height(int v) { height_ = v; return *this; }
    Header& descriptor(std::uint8_t v) { descriptor_ = v; return *this; }
    Header& idLength(std::uint8_t v) { idLength_ = v; return *this; }
    Header& colourMapType(std::uint8_t v) { colourMapType_ = v; return *this; }
    Header& colourMapLength(int v) { colourMapLength_ = v; return *this; }
    Header& colourMapEntrySize(std::uint8_t v) { colourMapEntrySize_ = v; return *this; }
};

inline void put16(Bytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// A file: the 18-byte header, then whatever the case puts after it.
inline Bytes tga(const Header& h, const Bytes& body = {})
{
    Bytes out = {h.idLength_, h.colourMapType_, h.type_};
    put16(out, 0);
    put16(out, h.colourMapLength_);
    out.push_back(h.colourMapEntrySize_);
    put16(out, 0);
    put16(out, 0);
    put16(out, h.width_);
    put16(out, h.height_);
    out.push_back(h.depth_);
    out.push_back(h.descriptor_);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Removes the files a test wrote when the test program ends.
struct TempFiles {
    std::vector<std::string> paths;
    ~TempFiles()
    {
        for (const std::string& path : paths)
            std::remove(path.c_str());
    }
};

// Writes the bytes to a new file under the test's temporary folder. The name is unique
// to this process; suffix sets the end of it (the extension, say).
inline std::string writeTemp(const Bytes& bytes, const std::string& suffix = ".tga")
{
    static int serial = 0;
    static TempFiles written;
    const std::string path = testing::TempDir() + "quorbel_tga_" + std::to_string(getpid()) + "_" +
                             std::to_string(serial++) + suffix;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    written.paths.push_back(path);
    return path;
}

}  // namespace tgafile
