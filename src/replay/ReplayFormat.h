#pragma once

#include <cstdint>
#include <string>

#include "app/GameSettings.h"

#include "replay/ReplayEvent.h"

// The byte layout of a recorded game (docs/replay-format.md): a header, then a stream of
// records, each a tag byte and its fields, little-endian. Events come before the frame
// they arrived ahead of; a digest follows the frame it was taken after.
class ReplayFormat {
public:
    static constexpr char magic[8] = {'Q', 'U', 'O', 'R', 'B', 'E', 'L', '\x1a'};
    static constexpr std::uint16_t version = 3;           // the format this game writes; it reads 1 to 3
    static constexpr std::uint16_t settingsSince = 2;     // the first format whose header holds settings
    static constexpr std::uint16_t settingListSince = 3;  // the first format whose settings are a list of numbers
    static constexpr std::uint16_t entrySince = 2;        // the first format with the pointer's entry record
    static constexpr std::uint16_t reaimSince = 2;        // the first format whose games re-aim a held ball as the view moves
    static constexpr std::uint16_t wholeDigestSince = 3;  // the first format whose digests cover the whole world
    static constexpr std::uint16_t datedSince = 3;        // the first format whose header holds the time it was recorded
    static constexpr std::uint16_t endBestSince = 3;      // the first format whose end record holds the best height
    static constexpr std::uint16_t homeKeySince = 3;      // the first format whose games have the Home key
    static constexpr std::uint16_t endEventsSince = 3;    // the first format with events between the last frame and the end
    static constexpr std::uint16_t pauseSince = 2;        // the first format whose games pause on p and Escape
    static constexpr std::uint32_t maxVersionText = 64;   // bytes of the game's version string
    static constexpr int maxButton = 31;                  // GLUT numbers X buttons 1..32 from 0
    static constexpr int maxPosition = 32767;             // pointer units either side of the view's corner
    static constexpr int maxEventsPerFrame = 65536;

    // Format 2's settings, one bit each, in the header.
    static constexpr std::uint32_t steadySteps = 1u << 0;   // the world advances in fixed steps
    static constexpr std::uint32_t knownSettings = steadySteps;
    // From format 3 the header holds the settings as a list of (key, number) pairs.
    static constexpr int maxSettings = 32;                  // pairs in the list
    static constexpr int settingSteady = 0;                 // GameSettings::steady, 0 or 1

    // What a recording may ask of the game: what a player's hands and a display can make,
    // with room to spare, so that a file costs what a real game of its length costs.
    static constexpr int eventsPerFrame = 64;            // events before a frame of 0 ms ...
    static constexpr int eventsPerMs = 4;                // ... and this many more per millisecond
    static constexpr int pressButtons = 3;               // the buttons whose presses count: left, middle, right
    static constexpr int pressBurst = 8;                 // button presses at once (buttons 0 to 2) ...
    static constexpr int pressesPerSecond = 20;          // ... refilled at this rate of game time
    static constexpr int maxZeroFramesInARow = 1000;     // frames of 0 ms one after another
    // The work a replay may do for each byte of its file, as the simulation's meter counts
    // it (WorkMeter: every mass, spring or free ball a loop went through), after a start of
    // workAllowance. An hour of real play asks for about 1200 a byte and four hours for
    // about 3800; a crafted file gets at most this, so its replay costs at most some 20
    // times a real hour's per byte, and its time stays linear in its size.
    static constexpr std::uint64_t workPerByte = 20000;
    static constexpr std::uint64_t workAllowance = 20000000;
    // The events a frame of ms milliseconds may follow.
    static std::uint64_t eventsAllowed(std::uint32_t ms);

    // Record tags. 0x00..0x3f is a whole frame of that many milliseconds; 0x80..0xff is a
    // short pointer move (bit 6: a button held; bits 0..5: dx + 32; next byte: dy + 128).
    static constexpr int shortFrameLimit = 0x40;
    static constexpr int tagFrame = 0x40;        // varint milliseconds
    static constexpr int tagDigest = 0x41;       // u64 digest of the world after the frame before
    static constexpr int tagEnd = 0x42;          // u64 digest of the final world, f32 best height (from format 3); nothing follows
    static constexpr int tagMouse = 0x43;        // u8 button, u8 state, pointer deltas
    static constexpr int tagMotion = 0x44;       // pointer deltas
    static constexpr int tagPassive = 0x45;      // pointer deltas
    static constexpr int tagKey = 0x46;          // u8 key, pointer deltas
    static constexpr int tagKeyUp = 0x47;
    static constexpr int tagSpecial = 0x48;      // u8 key, pointer deltas
    static constexpr int tagSpecialUp = 0x49;
    static constexpr int tagEntry = 0x4a;        // u8 state: 0 the pointer left the window, 1 it entered
    static constexpr int tagShortMove = 0x80;
    static constexpr int shortMoveHeld = 0x40;

    // GLUT's special keys: F1..F12 and 100..119 (arrows, paging, modifiers).
    static bool validSpecialKey(int key);
    // An event as the game takes it in, and as a recording holds it: false for what the
    // game cannot tell from nothing (buttons past 31, keys GLUT does not have, states
    // other than 0 and 1), else true with the position held within the format's range.
    static bool normalise(ReplayEvent& event);

    // The settings a game recorded in a format version starts with before its header's
    // seed and settings are read: the rules of that format, and nothing set.
    static GameSettings settingsOfFormat(std::uint16_t formatVersion);
    // Format 2's settings bits, read into settings.
    static void setSettingsBits(GameSettings& settings, std::uint32_t bits);

    // The header's two ways for the settings: putSettings writes every setting of a game
    // as the list of format 3; setSetting reads one pair of it back, returning what is
    // wrong with it ("" when nothing is).
    static void putSettings(std::string& out, const GameSettings& settings);
    static std::string setSetting(GameSettings& settings, std::uint64_t key, std::uint64_t value);

    // Appends the header of the format this game writes, with the game's settings whole
    // and the time the recording began (seconds since 1970 UTC; 0 when unknown).
    static void putHeader(std::string& out, const std::string& gameVersion, const GameSettings& settings,
                          std::uint64_t recordedAt = 0);
    // Appends an event; (lastX, lastY) is the pointer of the event before, updated here.
    static void putEvent(std::string& out, const ReplayEvent& event, int& lastX, int& lastY);
    static void putFrame(std::string& out, std::uint32_t ms);
    static void putDigest(std::string& out, std::uint64_t digest);
    // The end: the final world's digest and the best height the game reached, meters.
    static void putEnd(std::string& out, std::uint64_t digest, float bestHeight);

    static void putVarint(std::string& out, std::uint64_t value);
    // Signed numbers as varints: 0, -1, 1, -2, ... become 0, 1, 2, 3, ...
    static std::uint64_t zigzag(std::int64_t value);
    static std::int64_t unzigzag(std::uint64_t value);
    static void putLittle(std::string& out, std::uint64_t value, int bytes);
};
