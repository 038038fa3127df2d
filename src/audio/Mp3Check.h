#pragma once

#include <string>
#include <vector>

// A quick look at an MP3 file before the decoder sees it. The decoder copes with broken
// files but complains about them on stderr; the game stays quiet instead and treats a file
// that is not a complete chain of MPEG layer III frames as a sound that failed to load.
class Mp3Check {
public:
    // True when the bytes are an optional ID3v2 tag, then at least two layer III frames
    // that end exactly at the end (or at an ID3v1 tag), with as many frames as the
    // encoder's info frame counts, if it has one.
    static bool isComplete(const std::vector<unsigned char>& bytes);
    // Reads the whole file; false when it cannot be read.
    static bool isCompleteFile(const std::string& path);
};
