#pragma once

#include <string>

// What names a file by its content: the SHA-256 of its bytes, in lowercase hex. The hall of
// fame keeps its verifications under it, and the list of the player's own games holds it.
class ContentHash {
public:
    static std::string of(const std::string& bytes);
    // The hash of the file at path, read a block at a time; "" when it cannot be read.
    static std::string ofFile(const std::string& path);
};
