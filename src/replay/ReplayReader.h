#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "app/GameSettings.h"
#include "replay/ReplayEvent.h"
#include "replay/ReplayFormat.h"

// Reads a recorded game one frame at a time from a stream, checking every field. Memory
// stays bounded whatever the stream holds: one frame's events at most, and those are
// capped.
class ReplayReader {
public:
    // One recorded frame: the events that arrived before it, its time, and the digest of
    // the world after it if one was taken.
    struct Frame {
        std::vector<ReplayEvent> events;
        std::uint32_t ms = 0;         // whole milliseconds the game's clock measured
        bool hasDigest = false;
        std::uint64_t digest = 0;
    };

    enum Result {
        GotFrame,  // frame is filled in
        End,       // the recording ended as the game closed: frame.events holds what came after the
                   // last frame, endDigest the digest of the world they left
        CutShort,  // the stream stopped before its end record (the game was killed or the file cut)
        Bad,       // error() says what is wrong
    };

    // Where the reader stands between two frames, with the running state that the records
    // after it are read with: going on from a mark reads what followed it.
    struct Mark {
        std::uint64_t offset = 0;
        int lastX = 0;
        int lastY = 0;
        bool pendingCut = false;
        std::uint64_t pressBudget = 0;
        int zeroFrames = 0;
    };

    explicit ReplayReader(std::istream& in);

    // Reads and checks the header. False with error() set for a file the game cannot use.
    bool readHeader();
    // The next frame, the end, a cut or an error.
    Result next(Frame& frame);

    // Where the reader stands now, and back there (the stream too).
    Mark mark() const;
    void seek(const Mark& mark);

    const std::string& error() const { return message; }
    // Bytes of the stream read so far.
    std::uint64_t bytesRead() const { return offset; }

    std::uint16_t formatVersion = 0;
    std::string gameVersion;       // the version of the game that recorded
    GameSettings settings;         // the recorded game's seed and settings, and its format's rules
    std::uint64_t recordedAt = 0;  // seconds since 1970 UTC the recording began (from format 3); 0 when unknown
    std::uint64_t endDigest = 0;   // after End
    bool hasEndBest = false;       // after End: the end record holds the best height (from format 3)
    float endBest = 0.0f;          // the best height it claims, meters

private:
    enum Fetch { Fetched, Eof, Invalid };

    Fetch byte(int& value);
    Fetch little(std::uint64_t& value, int bytes);
    Fetch varint(std::uint64_t& value);
    Fetch delta(int& coordinate);
    // The event's pointer position: x then y, each a delta from the last event's.
    Fetch position(ReplayEvent& e);
    // The header's settings: format 2's bits, or format 3's list of (key, number).
    bool readSettingsBits();
    bool readSettingList();
    // Reads one event into frame; false with stop set when the file is cut or wrong.
    bool event(int tag, Frame& frame, Result& stop);
    static bool stopWith(Result& stop, Result why);
    Result frameTime(int tag, Frame& frame);
    // Whether a frame of frame.ms asks no more of the game than a player can; fails if not.
    Result checkLimits(std::uint64_t at, const Frame& frame);
    Result fail(const std::string& what);
    bool refuse(const std::string& what);
    Result failAt(std::uint64_t offset, const std::string& what);

    std::istream& in;
    std::uint64_t offset = 0;   // bytes read so far
    int lastX = 0;              // pointer of the last event, units
    int lastY = 0;
    bool pendingCut = false;    // a frame was whole but what followed it was cut
    int presses = 0;            // button presses before the frame being read
    std::uint64_t pressBudget = ReplayFormat::pressBurst * 1000ull;  // presses allowed now, thousandths
    int zeroFrames = 0;         // frames of 0 ms in a row so far
    std::string message;
};
