#include "audio/Mp3Check.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

const std::size_t headerBytes = 4;
const std::size_t id3v1Bytes = 128;
const int minimumFrames = 2;  // the encoder's info frame holds no sound of its own

// Bit rates of layer III in kbit/s by header index, for MPEG-1 and for MPEG-2 and 2.5.
const int bitRatesV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
const int bitRatesV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
// Sample rates in Hz by header index, for MPEG-1; MPEG-2 halves them, MPEG-2.5 quarters them.
const int sampleRatesV1[3] = {44100, 48000, 32000};

struct Frame {
    std::size_t length = 0;     // bytes, header included; 0 when the header is not valid
    std::size_t infoOffset = 0; // where an encoder's info tag would start, from the header
};

std::uint32_t bigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

Frame readFrame(const unsigned char* p)
{
    Frame frame;
    std::uint32_t header = bigEndian32(p);
    unsigned sync = header >> 21;
    unsigned version = (header >> 19) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved
    unsigned layer = (header >> 17) & 3;    // 1 is layer III
    unsigned rateIndex = (header >> 12) & 15;
    unsigned sampleIndex = (header >> 10) & 3;
    unsigned padding = (header >> 9) & 1;
    bool mono = ((header >> 6) & 3) == 3;
    if (sync != 0x7ff || version == 1 || layer != 1 || sampleIndex == 3)
        return frame;
    bool mpeg1 = version == 3;
    int kbits = mpeg1 ? bitRatesV1[rateIndex] : bitRatesV2[rateIndex];
    int sampleRate = sampleRatesV1[sampleIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (kbits == 0)
        return frame;
    frame.length = (mpeg1 ? 144000u : 72000u) * kbits / sampleRate + padding;
    std::size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    frame.infoOffset = headerBytes + sideInfo;
    return frame;
}

// Bytes taken by an ID3v2 tag at the start, 0 when there is none.
std::size_t id3v2Length(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < 10 || std::memcmp(bytes.data(), "ID3", 3) != 0)
        return 0;
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (bytes[i] & 0x7f);
    bool footer = (bytes[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

// Frame count written by the encoder into its info frame, or -1 when it wrote none.
long countInInfoFrame(const unsigned char* frame, const Frame& shape)
{
    if (shape.length < shape.infoOffset + 12)
        return -1;
    const unsigned char* tag = frame + shape.infoOffset;
    if (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0)
        return -1;
    bool hasFrames = (bigEndian32(tag + 4) & 1) != 0;
    return hasFrames ? long(bigEndian32(tag + 8)) : -1;
}

}  // namespace

bool Mp3Check::isComplete(const std::vector<unsigned char>& bytes)
{
    std::size_t end = bytes.size();
    if (end >= id3v1Bytes && std::memcmp(&bytes[end - id3v1Bytes], "TAG", 3) == 0)
        end -= id3v1Bytes;
    std::size_t pos = id3v2Length(bytes);
    long frames = 0;
    long counted = -1;
    while (pos + headerBytes <= end) {
        Frame frame = readFrame(&bytes[pos]);
        if (frame.length == 0 || pos + frame.length > end)
            return false;
        if (frames == 0)
            counted = countInInfoFrame(&bytes[pos], frame);
        pos += frame.length;
        ++frames;
    }
    if (pos != end || frames < minimumFrames)
        return false;
    // The info frame counts the frames of sound after it, not itself.
    return counted < 0 || counted == frames - 1;
}

bool Mp3Check::isCompleteFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return isComplete(bytes);
}
