/*
 * Turns a played game into the bytes of a recording, and maps a recording's format version and
 * settings back onto GameSettings. Callers append to one std::string in stream order: putHeader
 * once, then each event before the frame it arrived ahead of, putFrame, and a digest or the end.
 * putEvent writes the pointer as a delta from the previous event, so the caller owns lastX and
 * lastY and must hand the same pair to every call of one recording.
 */
#include "replay/ReplayFormat.h"

#include <algorithm>
#include <cstring>

// Gives the array a definition of its own, which a standard before C++17 needs because putHeader
// takes its address and size.
constexpr char ReplayFormat::magic[8];

bool ReplayFormat::validSpecialKey(int key)
{
    // F1..F12 are 1..12 and the rest 100..119; 13 or 99, for example, is refused.
    return (key >= 1 && key <= 12) || (key >= 100 && key <= 119);
}

bool ReplayFormat::normalise(ReplayEvent& e)
{
    switch (e.kind) {
    case ReplayEvent::Mouse:
        if (e.code < 0 || e.code > maxButton || (e.state != 0 && e.state != 1))
            return false;
        break;
    case ReplayEvent::Key:
    case ReplayEvent::KeyUp:
        if (e.code < 0 || e.code > 255)
            return false;
        break;
    case ReplayEvent::Special:
    case ReplayEvent::SpecialUp:
        if (!validSpecialKey(e.code))
            return false;
        break;
    case ReplayEvent::Entry:
        if (e.state != 0 && e.state != 1)
            return false;
        break;
    case ReplayEvent::Motion:
    case ReplayEvent::PassiveMotion:
        break;
    }
    // Only positions are changed, and only after the checks pass; motion events keep any code and
    // state. An x of 40000 becomes 32767.
    e.x = std::clamp(e.x, -maxPosition, maxPosition);
    e.y = std::clamp(e.y, -maxPosition, maxPosition);
    return true;
}

std::uint64_t ReplayFormat::eventsAllowed(std::uint32_t ms)
{
    // Computed in 64 bits so that no ms overflows. A 16 ms frame allows 64 + 4 × 16 = 128 events;
    // the cap of 65536 is reached from 16368 ms.
    const std::uint64_t allowed = eventsPerFrame + static_cast<std::uint64_t>(eventsPerMs) * ms;
    return allowed < static_cast<std::uint64_t>(maxEventsPerFrame) ? allowed : maxEventsPerFrame;
}

void ReplayFormat::putHeader(std::string& out, const std::string& gameVersion, const GameSettings& settings,
                             std::uint64_t recordedAt)
{
    out.append(magic, sizeof magic);
    putLittle(out, version, 2);
    putLittle(out, gameVersion.size(), 4);
    out += gameVersion;
    putLittle(out, settings.seed, 4);
    putSettings(out, settings);
    putLittle(out, recordedAt, 8);
}

void ReplayFormat::putSettings(std::string& out, const GameSettings& settings)
{
    const std::uint64_t pairs[][2] = {
        {settingSteady, settings.steady ? 1u : 0u},
    };
    // The pair count takes one byte, so the list must stay under 256 pairs.
    out += static_cast<char>(sizeof pairs / sizeof pairs[0]);
    for (const auto& pair : pairs) {
        putVarint(out, pair[0]);
        putVarint(out, pair[1]);
    }
}

std::string ReplayFormat::setSetting(GameSettings& settings, std::uint64_t key, std::uint64_t value)
{
    switch (key) {
    case settingSteady:
        // Any value above 1 is refused with a reason rather than read as true.
        if (value > 1)
            return "the steady setting is " + std::to_string(value) + " (0 or 1)";
        settings.steady = value == 1;
        return "";
    default:
        return "the recording asks for a setting this game does not know (" + std::to_string(key) + ")";
    }
}

void ReplayFormat::putEvent(std::string& out, const ReplayEvent& event, int& lastX, int& lastY)
{
    if (event.kind == ReplayEvent::Entry) {
        // GLUT hands no position with it; the pointer stays where the last event left it.
        out += static_cast<char>(tagEntry);
        out += static_cast<char>(event.state);
        return;
    }
    // The reference point moves with every event except Entry, so the next delta is taken from
    // this position.
    const int dx = event.x - lastX;
    const int dy = event.y - lastY;
    lastX = event.x;
    lastY = event.y;
    const bool move = event.kind == ReplayEvent::Motion || event.kind == ReplayEvent::PassiveMotion;
    // Most moves are a few units: two bytes in all.
    if (move && dx >= -32 && dx < 32 && dy >= -128 && dy < 128) {
        const int held = event.kind == ReplayEvent::Motion ? shortMoveHeld : 0;
        out += static_cast<char>(tagShortMove | held | (dx + 32));
        out += static_cast<char>(dy + 128);
        return;
    }
    switch (event.kind) {
    case ReplayEvent::Mouse:
        out += static_cast<char>(tagMouse);
        out += static_cast<char>(event.code);
        out += static_cast<char>(event.state);
        break;
    case ReplayEvent::Motion:
        out += static_cast<char>(tagMotion);
        break;
    case ReplayEvent::PassiveMotion:
        out += static_cast<char>(tagPassive);
        break;
    case ReplayEvent::Key:
    case ReplayEvent::KeyUp:
    case ReplayEvent::Special:
    case ReplayEvent::SpecialUp:
        // Kinds Key..SpecialUp are 3..6 in order, as tags 0x46..0x49 are, so the offset picks the
        // tag.
        out += static_cast<char>(tagKey + (event.kind - ReplayEvent::Key));
        // One byte holds every code normalise keeps: keys are under 256 and special keys at most
        // 119.
        out += static_cast<char>(event.code);
        break;
    case ReplayEvent::Entry:
        break;
    }
    putVarint(out, zigzag(dx));
    putVarint(out, zigzag(dy));
}

void ReplayFormat::putFrame(std::string& out, std::uint32_t ms)
{
    // Frames under 64 ms are their own tag byte: 16 ms is 0x10, while 100 ms is 0x40 then varint
    // 0x64.
    if (ms < static_cast<std::uint32_t>(shortFrameLimit)) {
        out += static_cast<char>(ms);
        return;
    }
    out += static_cast<char>(tagFrame);
    putVarint(out, ms);
}

void ReplayFormat::putDigest(std::string& out, std::uint64_t digest)
{
    out += static_cast<char>(tagDigest);
    putLittle(out, digest, 8);
}

void ReplayFormat::putEnd(std::string& out, std::uint64_t digest, float bestHeight)
{
    out += static_cast<char>(tagEnd);
    putLittle(out, digest, 8);
    std::uint32_t bits = 0;
    // Copying the float's bits keeps the best height exact to the last bit, which a replay
    // compares.
    std::memcpy(&bits, &bestHeight, sizeof bits);
    putLittle(out, bits, 4);
}

void ReplayFormat::putVarint(std::string& out, std::uint64_t value)
{
    // Seven bits a byte, low first, high bit meaning more follows: 300 gives 0xAC 0x02.
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

std::uint64_t ReplayFormat::zigzag(std::int64_t value)
{
    // The arithmetic shift spreads the sign over all bits: −1 gives 1, 1 gives 2.
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t ReplayFormat::unzigzag(std::uint64_t value)
{
    // Undoes zigzag: 3 gives 1 ^ −1, that is −2.
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

void ReplayFormat::putLittle(std::string& out, std::uint64_t value, int bytes)
{
    // The low byte goes first, and bytes beyond the count are dropped.
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

GameSettings ReplayFormat::settingsOfFormat(std::uint16_t formatVersion)
{
    GameSettings settings;
    // The games of format 1 were played with a held ball left behind by a moving view.
    settings.reaimHeldBall = formatVersion >= reaimSince;
    // Before format 3 the Home key, recorded like any special key, did nothing.
    settings.homeKey = formatVersion >= homeKeySince;
    // ... and before the pause, when p and Escape did nothing.
    settings.pauseKeys = formatVersion >= pauseSince;
    return settings;
}

void ReplayFormat::setSettingsBits(GameSettings& settings, std::uint32_t bits)
{
    // Only the steady bit is read here; the function does not check or report other bits.
    settings.steady = (bits & steadySteps) != 0;
}
