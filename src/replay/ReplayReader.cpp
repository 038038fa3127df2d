/*
 * Decodes a recording. readHeader checks the magic, the format version, the game version text, the
 * seed and the format's settings. After that, each next call reads tagged records up to a frame
 * time, collecting the events before it and any digest right after it, or reaches the end record.
 * Every number is range-checked as it is read, and a failed check becomes a message naming the
 * byte where the record began. The byte offset, last pointer position, press budget, zero-frame
 * run and pending cut are the running state; mark and seek save and restore them with the stream
 * position, so reading resumes exactly from a frame boundary.
 */
#include "replay/ReplayReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "replay/ReplayFormat.h"

namespace {

// Gives 0x and at least digits lowercase hex digits, zero-padded: hex(10) is 0x0a and hex(10, 8)
// is 0x0000000a. Sixteen chars hold 0x, eight digits and the terminator.
std::string hex(std::uint32_t value, int digits = 2)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, static_cast<unsigned>(value));
    return text;
}

}  // namespace

ReplayReader::ReplayReader(std::istream& stream) : in(stream) {}

ReplayReader::Mark ReplayReader::mark() const
{
    return {offset, lastX, lastY, pendingCut, pressBudget, zeroFrames};
}

void ReplayReader::seek(const Mark& at)
{
    // A read that hit the end leaves the stream failed, and seekg does nothing on a failed stream;
    // clearing first lets a mark taken before the end be returned to.
    in.clear();
    in.seekg(static_cast<std::streamoff>(at.offset));
    offset = at.offset;
    lastX = at.lastX;
    lastY = at.lastY;
    pendingCut = at.pendingCut;
    pressBudget = at.pressBudget;
    zeroFrames = at.zeroFrames;
}

ReplayReader::Fetch ReplayReader::byte(int& value)
{
    const int c = in.get();
    if (c == std::char_traits<char>::eof())
        return Eof;
    // offset advances only for a byte actually read, so it counts bytes consumed and is where the
    // next record starts.
    ++offset;
    value = c;
    return Fetched;
}

ReplayReader::Fetch ReplayReader::little(std::uint64_t& value, int bytes)
{
    // Least significant byte first: the bytes 34 12 with bytes = 2 give 0x1234. On a short stream,
    // value holds the bytes read so far and Eof is returned.
    value = 0;
    for (int i = 0; i < bytes; ++i) {
        int b = 0;
        if (byte(b) != Fetched)
            return Eof;
        value |= static_cast<std::uint64_t>(b) << (8 * i);
    }
    return Fetched;
}

ReplayReader::Fetch ReplayReader::varint(std::uint64_t& value)
{
    // Seven bits per byte, lowest group first, with the top bit saying another byte follows: 96 01
    // gives 0x16 + (1 << 7) = 150.
    value = 0;
    // Ten bytes carry 64 bits; the tenth may only hold the top bit.
    for (int i = 0; i < 10; ++i) {
        int b = 0;
        if (byte(b) != Fetched)
            return Eof;
        // A tenth byte above 1 would either set bits past 64 or ask for an eleventh byte.
        if (i == 9 && b > 1)
            return Invalid;
        value |= static_cast<std::uint64_t>(b & 0x7f) << (7 * i);
        if ((b & 0x80) == 0)
            return Fetched;
    }
    return Invalid;
}

ReplayReader::Fetch ReplayReader::delta(int& coordinate)
{
    std::uint64_t raw = 0;
    const Fetch f = varint(raw);
    if (f != Fetched)
        return f;
    // The varint holds a signed step, made signed by ReplayFormat::unzigzag.
    const std::int64_t d = ReplayFormat::unzigzag(raw);
    // No step between two positions within plus or minus maxPosition exceeds twice maxPosition, so
    // anything larger is rejected here; event checks the sum itself against maxPosition.
    const std::int64_t limit = 2 * static_cast<std::int64_t>(ReplayFormat::maxPosition);
    if (d < -limit || d > limit)
        return Invalid;
    coordinate = static_cast<int>(coordinate + d);
    return Fetched;
}

ReplayReader::Fetch ReplayReader::position(ReplayEvent& e)
{
    // y is read only when x was; the first failure is the result.
    Fetch f = delta(e.x);
    if (f == Fetched)
        f = delta(e.y);
    return f;
}

ReplayReader::Result ReplayReader::fail(const std::string& what)
{
    message = what;
    return Bad;
}

bool ReplayReader::refuse(const std::string& what)
{
    message = what;
    return false;
}

ReplayReader::Result ReplayReader::failAt(std::uint64_t at, const std::string& what)
{
    // The offset is the record's first byte, so the message points at the start of the faulty
    // record.
    return fail(what + " at byte " + std::to_string(at));
}

bool ReplayReader::readHeader()
{
    char head[sizeof ReplayFormat::magic] = {};
    in.read(head, sizeof head);
    // offset starts from the bytes actually read, so a file shorter than the magic can be told
    // from a wrong one.
    offset = static_cast<std::uint64_t>(in.gcount());
    if (offset < sizeof head || std::memcmp(head, ReplayFormat::magic, sizeof head) != 0) {
        // A short file whose bytes so far match the magic is a cut header, not a foreign file. An
        // empty file compares zero bytes, so it is reported as cut short too.
        if (offset < sizeof head && std::memcmp(head, ReplayFormat::magic, offset) == 0)
            return refuse("the header is cut short");
        return refuse("not a Quorbel! recording (wrong magic)");
    }
    std::uint64_t value = 0;
    // Two bytes, little-endian; 0 and anything above ReplayFormat::version are refused because
    // their layout is not known.
    if (little(value, 2) != Fetched)
        return refuse("the header is cut short");
    formatVersion = static_cast<std::uint16_t>(value);
    if (formatVersion == 0)
        return refuse("format version 0 is not a format");
    if (formatVersion > ReplayFormat::version)
        return refuse("format version " + std::to_string(formatVersion) + " is newer than this game reads (" +
                      std::to_string(ReplayFormat::version) + "); a newer Quorbel! made it");
    if (little(value, 4) != Fetched)
        return refuse("the header is cut short");
    // A four-byte length from 1 to maxVersionText, then that many bytes, each within printable
    // ASCII (0x20 to 0x7e).
    if (value == 0 || value > ReplayFormat::maxVersionText)
        return refuse("the header claims a game version of " + std::to_string(value) + " bytes (1 to " +
                    std::to_string(ReplayFormat::maxVersionText) + ")");
    gameVersion.clear();
    for (std::uint64_t i = 0; i < value; ++i) {
        int c = 0;
        if (byte(c) != Fetched)
            return refuse("the header is cut short");
        if (c < 0x20 || c > 0x7e)
            return refuse("the game version holds a byte that is not printable text");
        gameVersion += static_cast<char>(c);
    }
    if (little(value, 4) != Fetched)
        return refuse("the header is cut short");
    // The format's own defaults are set first, so settings an older format does not record keep
    // that format's values; the seed is the four bytes after the version text.
    settings = ReplayFormat::settingsOfFormat(formatVersion);
    settings.seed = static_cast<std::uint32_t>(value);
    // What follows depends on the format: nothing before settingsSince, a 32-bit set of flags
    // before settingListSince, otherwise a list of key and value pairs, and from datedSince an
    // eight-byte recording time after the list.
    if (formatVersion < ReplayFormat::settingsSince)
        return true;
    if (formatVersion < ReplayFormat::settingListSince)
        return readSettingsBits();
    if (!readSettingList())
        return false;
    if (formatVersion >= ReplayFormat::datedSince && little(recordedAt, 8) != Fetched)
        return refuse("the header is cut short");
    return true;
}

bool ReplayReader::readSettingsBits()
{
    std::uint64_t value = 0;
    if (little(value, 4) != Fetched)
        return refuse("the header is cut short");
    const auto bits = static_cast<std::uint32_t>(value);
    // Any flag outside knownSettings is refused and printed as eight hex digits.
    if ((bits & ~ReplayFormat::knownSettings) != 0)
        return refuse("the recording asks for settings this game does not know (" + hex(bits, 8) + ")");
    ReplayFormat::setSettingsBits(settings, bits);
    return true;
}

bool ReplayReader::readSettingList()
{
    int count = 0;
    // The count is a single byte, so it is at most 255 before the maxSettings cap.
    if (byte(count) != Fetched)
        return refuse("the header is cut short");
    if (count > ReplayFormat::maxSettings)
        return refuse("the header lists " + std::to_string(count) + " settings (at most " +
                      std::to_string(ReplayFormat::maxSettings) + ")");
    std::uint64_t seen = 0;
    for (int i = 0; i < count; ++i) {
        std::uint64_t key = 0;
        std::uint64_t value = 0;
        const Fetch gotKey = varint(key);
        // A failed key stands in for the value's result, so one test covers both reads: Eof means
        // the header ended, Invalid means an over-long varint.
        const Fetch gotValue = gotKey == Fetched ? varint(value) : gotKey;
        if (gotValue == Eof)
            return refuse("the header is cut short");
        if (gotValue != Fetched)
            return refuse("the header's settings hold a number longer than 10 bytes");
        // Repeats are caught with a 64-bit mask, so only keys below 64 are checked here;
        // ReplayFormat::setSetting judges every key and value, and any non-empty answer from it is
        // the refusal.
        if (key < 64 && (seen & (1ull << key)) != 0)
            return refuse("the header lists setting " + std::to_string(key) + " twice");
        const std::string wrong = ReplayFormat::setSetting(settings, key, value);
        if (!wrong.empty())
            return refuse(wrong);
        seen |= 1ull << key;
    }
    return true;
}

ReplayReader::Result ReplayReader::next(Frame& frame)
{
    // The caller's frame is reused, so its events and digest flag are reset, and the press count
    // starts again at zero for each frame.
    frame.events.clear();
    frame.hasDigest = false;
    presses = 0;
    // The previous frame was returned whole but the digest after it was cut; the cut is reported
    // now, one call later.
    if (pendingCut)
        return CutShort;
    while (true) {
        const std::uint64_t at = offset;
        int tag = 0;
        if (byte(tag) != Fetched)
            return CutShort;
        // A tag below shortFrameLimit is itself the frame's milliseconds, while tagFrame carries
        // them in a varint. Either one closes the frame with the events read so far.
        if (tag < ReplayFormat::shortFrameLimit || tag == ReplayFormat::tagFrame)
            return frameTime(tag, frame);
        // A digest is valid only straight after a frame time, where frameTime consumes it, so one
        // met here is misplaced.
        if (tag == ReplayFormat::tagDigest)
            return failAt(at, "a digest with no frame before it");
        if (tag == ReplayFormat::tagEnd) {
            // Before endEventsSince the end record must follow a frame directly; later formats
            // return the trailing events in frame.events.
            if (!frame.events.empty() && formatVersion < ReplayFormat::endEventsSince)
                return failAt(at, "the end comes after events with no frame");
            // The events of the game's last moments, after its last frame, are held only
            // to the most any frame may follow: the time they came in is not known (a
            // frame may stall), and what they cost the replay is counted as it is done.
            if (little(endDigest, 8) != Fetched)
                return CutShort;
            hasEndBest = formatVersion >= ReplayFormat::endBestSince;
            std::uint64_t bits = 0;
            if (hasEndBest && little(bits, 4) != Fetched)
                return CutShort;
            const auto best = static_cast<std::uint32_t>(bits);
            // The best height is a float stored as its four bytes; memcpy turns the bits into the
            // float without an aliasing cast.
            std::memcpy(&endBest, &best, sizeof endBest);
            // Nothing may follow the end record. peek does not consume, so the offset reported is
            // that of the first extra byte.
            if (in.peek() != std::char_traits<char>::eof())
                return failAt(offset, "bytes follow the end of the recording");
            return End;
        }
        // This is checked before each event is read, so frame.events never grows past
        // maxEventsPerFrame, which keeps memory bounded.
        if (static_cast<int>(frame.events.size()) >= ReplayFormat::maxEventsPerFrame)
            return failAt(at, "more than " + std::to_string(ReplayFormat::maxEventsPerFrame) +
                                  " events before one frame");
        Result stop = Bad;
        if (!event(tag, frame, stop))
            return stop;
    }
}

ReplayReader::Result ReplayReader::frameTime(int tag, Frame& frame)
{
    // The tag is already consumed, so the record began one byte back.
    const std::uint64_t at = offset - 1;
    std::uint64_t ms = static_cast<std::uint64_t>(tag);
    if (tag == ReplayFormat::tagFrame) {
        const Fetch f = varint(ms);
        if (f == Eof)
            return CutShort;
        // A frame time must fit in 32 bits, so 4294967295 is the largest accepted; an over-long
        // varint gives the same error.
        if (f == Invalid || ms > 0xffffffffu)
            return failAt(at, "a frame time out of range (0 to 4294967295 ms)");
    }
    frame.ms = static_cast<std::uint32_t>(ms);
    if (checkLimits(at, frame) == Bad)
        return Bad;
    // A digest, if any, follows its frame at once. If its eight bytes are cut, the frame is still
    // returned without a digest, and pendingCut makes the next call report CutShort.
    if (in.peek() == ReplayFormat::tagDigest) {
        int skip = 0;
        byte(skip);
        if (little(frame.digest, 8) != Fetched)
            pendingCut = true;
        else
            frame.hasDigest = true;
    }
    return GotFrame;
}

ReplayReader::Result ReplayReader::checkLimits(std::uint64_t at, const Frame& frame)
{
    // The event cap grows with the frame's time through eventsAllowed, so a longer frame may carry
    // more events.
    const std::uint64_t allowed = ReplayFormat::eventsAllowed(frame.ms);
    if (frame.events.size() > allowed)
        return failAt(at, std::to_string(frame.events.size()) + " events before a frame of " +
                              std::to_string(frame.ms) + " ms (at most " + std::to_string(allowed) + ")");
    // Presses come out of a budget that the frame's time refills, so that a burst is
    // allowed but not a steady rate no hand makes.
    const std::uint64_t full = ReplayFormat::pressBurst * 1000ull;
    // The budget is kept in thousandths of a press. A frame of ms milliseconds is worth ms ×
    // pressesPerSecond / 1000 presses, which is ms × pressesPerSecond thousandths; for example,
    // 500 ms refills half of pressesPerSecond. The refill comes before this frame's presses are
    // charged and never goes past pressBurst presses.
    pressBudget = std::min(full, pressBudget + static_cast<std::uint64_t>(frame.ms) * ReplayFormat::pressesPerSecond);
    // Each press costs a whole 1000. A frame that cannot pay fails; otherwise the remainder
    // carries over to the next frame.
    const std::uint64_t cost = static_cast<std::uint64_t>(presses) * 1000u;
    if (cost > pressBudget)
        return failAt(at, std::to_string(presses) + " button presses before a frame of " + std::to_string(frame.ms) +
                              " ms, more than a hand makes (" + std::to_string(ReplayFormat::pressBurst) +
                              " at once, " + std::to_string(ReplayFormat::pressesPerSecond) +
                              " a second of game time)");
    pressBudget -= cost;
    // Any frame with time resets the run of 0 ms frames, so only consecutive ones count toward
    // maxZeroFramesInARow.
    zeroFrames = frame.ms == 0 ? zeroFrames + 1 : 0;
    if (zeroFrames > ReplayFormat::maxZeroFramesInARow)
        return failAt(at, "more than " + std::to_string(ReplayFormat::maxZeroFramesInARow) +
                              " frames of 0 ms in a row");
    return GotFrame;
}

bool ReplayReader::event(int tag, Frame& frame, Result& stop)
{
    // Each event starts at the last accepted event's pointer, so kinds without a position keep it
    // and deltas step from it.
    const std::uint64_t at = offset - 1;
    ReplayEvent e;
    e.x = lastX;
    e.y = lastY;
    Fetch f = Fetched;
    // A short move packs the x step in the tag's low six bits, offset by 32 (-32 to 31), and the y
    // step in the next byte, offset by 128 (-128 to 127). For example, low bits 35 and a byte of
    // 126 move by +3, -2. shortMoveHeld picks Motion rather than PassiveMotion.
    if (tag >= ReplayFormat::tagShortMove) {
        e.kind = (tag & ReplayFormat::shortMoveHeld) ? ReplayEvent::Motion : ReplayEvent::PassiveMotion;
        int dy = 0;
        f = byte(dy);
        e.x += (tag & 0x3f) - 32;
        e.y += dy - 128;
    } else if (tag == ReplayFormat::tagMouse) {
        e.kind = ReplayEvent::Mouse;
        f = byte(e.code);
        if (f == Fetched)
            f = byte(e.state);
        if (f == Fetched && e.code > ReplayFormat::maxButton)
            return stopWith(stop, failAt(at, "an event for mouse button " + std::to_string(e.code) +
                                                 ", which does not exist"));
        if (f == Fetched && e.state > 1)
            return stopWith(stop, failAt(at, "a mouse button in state " + std::to_string(e.state) +
                                                 " (0 down, 1 up)"));
        if (f == Fetched)
            f = position(e);
        // Only a press (state 0) of a button below pressButtons is charged to the press budget;
        // releases and other buttons are not.
        if (f == Fetched && e.state == 0 && e.code < ReplayFormat::pressButtons)
            ++presses;
    } else if (tag == ReplayFormat::tagEntry && formatVersion >= ReplayFormat::entrySince) {
        e.kind = ReplayEvent::Entry;
        f = byte(e.state);
        if (f == Fetched && e.state > 1)
            return stopWith(stop, failAt(at, "a pointer entry in state " + std::to_string(e.state) +
                                                 " (0 left, 1 entered)"));
    } else if (tag == ReplayFormat::tagMotion || tag == ReplayFormat::tagPassive) {
        e.kind = tag == ReplayFormat::tagMotion ? ReplayEvent::Motion : ReplayEvent::PassiveMotion;
        f = position(e);
    } else if (tag >= ReplayFormat::tagKey && tag <= ReplayFormat::tagSpecialUp) {
        // Tags tagKey through tagSpecialUp map in order onto the kinds from ReplayEvent::Key, so
        // the two orders must stay aligned.
        e.kind = static_cast<ReplayEvent::Kind>(ReplayEvent::Key + (tag - ReplayFormat::tagKey));
        f = byte(e.code);
        const bool special = e.kind == ReplayEvent::Special || e.kind == ReplayEvent::SpecialUp;
        if (f == Fetched && special && !ReplayFormat::validSpecialKey(e.code))
            return stopWith(stop, failAt(at, "an event for special key " + std::to_string(e.code) +
                                                 ", which does not exist"));
        if (f == Fetched)
            f = position(e);
    } else {
        return stopWith(stop, failAt(at, "an unknown record " + hex(tag)));
    }
    // A record that stops partway through makes the recording cut short.
    if (f == Eof)
        return stopWith(stop, CutShort);
    const int limit = ReplayFormat::maxPosition;
    // The final position is checked for every kind, including short moves, which are bounded
    // nowhere else.
    if (f == Invalid || e.x < -limit || e.x > limit || e.y < -limit || e.y > limit)
        return stopWith(stop, failAt(at, "a pointer position far outside the view"));
    // The base for the next delta moves only for an accepted event.
    lastX = e.x;
    lastY = e.y;
    frame.events.push_back(e);
    return true;
}

bool ReplayReader::stopWith(Result& stop, Result why)
{
    stop = why;
    return false;
}
