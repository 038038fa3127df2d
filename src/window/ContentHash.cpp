/*
 * Hashes bytes held in memory, or the content of a file, with Nettle's SHA-256. Both entry points
 * feed a context and pass it to one shared formatter, which returns the digest as 64 lowercase hex
 * characters.
 */
#include "window/ContentHash.h"

#include <nettle/sha2.h>

#include <cstdint>
#include <fstream>

namespace {

std::string hexOf(sha256_ctx& context)
{
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : digest) {
        // Each byte becomes two characters, high nibble first, so 0xA7 becomes "a7".
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

}  // namespace

std::string ContentHash::of(const std::string& bytes)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    return hexOf(context);
}

std::string ContentHash::ofFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "";
    sha256_ctx context;
    sha256_init(&context);
    char block[65536];
    // The last short block is still hashed through gcount, and a read at end of file adds zero
    // bytes.
    while (in) {
        in.read(block, sizeof block);
        sha256_update(&context, static_cast<std::size_t>(in.gcount()), reinterpret_cast<const std::uint8_t*>(block));
    }
    // Only bad() counts as failure here, since eof and fail end every read.
    if (in.bad())
        return "";
    return hexOf(context);
}
