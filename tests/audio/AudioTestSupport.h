#pragma once

// Helpers for the sound tests: temporary folders, choosing SDL's audio driver, broken sound
// files and reading back what the disk driver mixed.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace audiotest {

namespace fs = std::filesystem;

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "quorbel-audio-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path = mkdtemp(name.data()) ? fs::path(name.data()) : fs::path();
    }
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    fs::path path;
};

// SDL's disk driver writes every mixed buffer to a file, then waits delayMs before mixing the
// next one: 0 runs the mixer as fast as it can, a long delay slows its clock far below real
// time, so sounds stay playing long enough to be looked at.
inline void useDiskDriver(const fs::path& output, int delayMs)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
}

inline void useDriver(const char* name)
{
    setenv("SDL_AUDIODRIVER", name, 1);
}

inline std::vector<char> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path& file, const std::vector<char>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<char> randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 engine(seed);
    std::vector<char> bytes(count);
    for (char& b : bytes)
        b = static_cast<char>(engine() & 0xff);
    return bytes;
}

// The first count bytes of a file, as a download cut short would leave it.
inline std::vector<char> truncated(const fs::path& file, std::size_t count)
{
    std::vector<char> bytes = readBytes(file);
    bytes.resize(std::min(count, bytes.size()));
    return bytes;
}

// Signed 16-bit samples in the machine's byte order, channels interleaved, as the mixer
// hands them to the disk driver; at most maxBytes of the file.
inline std::vector<std::int16_t> readSamples(const fs::path& file, std::size_t maxBytes)
{
    std::vector<char> bytes = readBytes(file);
    std::vector<std::int16_t> samples(std::min(maxBytes, bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

inline std::uintmax_t fileSize(const fs::path& file)
{
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

// Polls until done() holds or the time runs out; true when it held.
inline bool waitFor(const std::function<bool()>& done, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace audiotest
