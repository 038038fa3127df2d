/*
 * Replays one recording headless and turns the result into a Verification, and turns a
 * Verification into text and back. of opens the file with a ReplayPlayer and stops early on an
 * unreadable file or one from another game version. Otherwise it replays the file with its output
 * and messages caught in memory streams, then takes the outcome from the player's status and
 * completeness, and the height and ball count from the global tower list the replay leaves. line,
 * status and statusOf turn outcomes into what a run prints and exits with. toText and fromText
 * carry every field as nine name-value lines.
 */
#include "replay/Verification.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "app/PrintableName.h"
#include "app/Version.h"
#include "physics/EntityList.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayReader.h"

namespace {

// What the replay wrote into a memory stream, and the stream closed.
std::string drain(std::FILE* stream, char*& buffer, std::size_t& size)
{
    // The stream is closed before its buffer is read: open_memstream sets buffer and size only on
    // a flush or close, so reading first could see nothing or a stale size.
    std::fclose(stream);
    std::string text = buffer ? std::string(buffer, size) : std::string();
    // The buffer is freed and set to null, so the caller's pointer never dangles.
    std::free(buffer);
    buffer = nullptr;
    return text;
}

// The replay's messages, each "quorbel: FILE: what", as the whats joined by "; ".
std::string whats(const std::string& text, const std::string& prefix)
{
    std::string joined;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind at position 0 only tests whether the line starts with prefix; a line that does not
        // is kept whole. Example: with prefix "P: ", the text "P: a\n\nP: b\n" gives "a; b".
        if (line.rfind(prefix, 0) == 0)
            line = line.substr(prefix.size());
        // Blank lines, and lines that were only the prefix, add neither text nor a separator.
        if (line.empty())
            continue;
        joined += (joined.empty() ? "" : "; ") + line;
    }
    return joined;
}

std::string oneLine(std::string text)
{
    // toText keeps one field to a line, so a newline inside recordedBy or reason would start a
    // line that fromText cannot read.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace

Verification Verification::of(const std::string& path, bool ownGame)
{
    Verification v;
    ReplayPlayer player;
    player.ownGame = ownGame;
    // The same printable name builds the prefixes that whats strips from the player's messages.
    const std::string shown = PrintableName::of(path);
    if (!player.open(path)) {
        v.reason = whats(player.error(), shown + ": ");
        return v;
    }
    // The version, date and steady flag are read before the version check, so an OtherVersion
    // result still says who recorded the file and when.
    const ReplayReader& header = *player.recording();
    v.recordedBy = header.gameVersion;
    v.recordedAt = header.recordedAt;
    v.steady = header.settings.steady;
    if (header.gameVersion != gameVersion()) {
        v.outcome = OtherVersion;
        v.reason = "recorded by quorbel " + header.gameVersion + ", and this is quorbel " + gameVersion() +
                   ": a recording replays exactly only in the version that made it";
        return v;
    }
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outSize = 0;
    std::size_t errSize = 0;
    // Both memory streams must open. If only one did, it is closed and freed here before giving
    // up, and the outcome stays Unusable.
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    if (!out || !err) {
        if (out)
            drain(out, outText, outSize);
        if (err)
            drain(err, errText, errSize);
        v.reason = "no memory to replay it";
        return v;
    }
    // The replay's printed output goes to out and its messages to err. Only err's text is used;
    // out is drained just to close and free it.
    const int status = player.runHeadless(out, err);
    drain(out, outText, outSize);
    const std::string said = whats(drain(err, errText, errSize), "quorbel: " + shown + ": ");
    // These four fields are filled whatever the status. For Diverged they describe the world up to
    // the frame that parted.
    v.frame = player.frames;
    v.gameMs = player.gameMs;
    v.best = towerMasses.best;
    v.balls = towerMasses.count();
    if (status == ReplayPlayer::diverged) {
        v.outcome = Diverged;
        // The first line says where; what follows says more (a best height claimed too high).
        const std::size_t more = said.find("; ");
        // Example: "frame 40 parted; best 9.1 m claimed" leaves "best 9.1 m claimed". A single
        // message leaves reason empty, because frame and gameMs already say where.
        v.reason = more == std::string::npos ? "" : said.substr(more + 2);
        return v;
    }
    if (status != ReplayPlayer::matched || !player.complete()) {
        // A file cut short proves the frames it holds, but not the game's end and best.
        v.reason = said.empty() ? "the recording has no end" : said;
        return v;
    }
    v.outcome = Verified;
    return v;
}

std::string Verification::duration(std::uint64_t ms)
{
    // Seconds are truncated, so 59999 ms is "59 s". Example: 3725000 ms is 3725 s, "1 h 02 min 05
    // s"; 372000 ms is "6 min 12 s", with minutes unpadded below an hour.
    const std::uint64_t seconds = ms / 1000;
    char text[64];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%" PRIu64 " h %02" PRIu64 " min %02" PRIu64 " s", seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
    else if (seconds >= 60)
        std::snprintf(text, sizeof text, "%" PRIu64 " min %" PRIu64 " s", seconds / 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%" PRIu64 " s", seconds);
    return text;
}

std::string Verification::line() const
{
    // One buffer serves first the counts and then the date; the counts are copied into line before
    // strftime overwrites the buffer.
    char text[160];
    switch (outcome) {
    case Verified: {
        std::snprintf(text, sizeof text, "verified: best %.2f m, %ld ball%s, ", static_cast<double>(best), balls,
                      balls == 1 ? "" : "s");
        std::string line = text + duration(gameMs) + " of play" + (steady ? ", steady" : "") + ", recorded by quorbel " +
                           recordedBy;
        const std::time_t when = static_cast<std::time_t>(recordedAt);
        std::tm day {};
        // No date is added when recordedAt is 0, or when the time cannot be broken down or
        // formatted. gmtime_r gives the UTC day.
        if (recordedAt > 0 && gmtime_r(&when, &day) && std::strftime(text, sizeof text, " on %Y-%m-%d", &day) > 0)
            line += text;
        return line;
    }
    case Diverged:
        // Game time shows in seconds with milliseconds: a gameMs of 61234 prints as 61.234 s.
        std::snprintf(text, sizeof text, "diverged at frame %ld, game time %.3f s", frame, gameMs / 1000.0);
        return text + (reason.empty() ? "" : ": " + reason);
    case OtherVersion:
        return "not checked: " + reason;
    case Unusable:
        break;
    }
    return "not verified: " + reason;
}

int Verification::status() const
{
    switch (outcome) {
    case Verified:
        return 0;
    case Diverged:
        return 1;
    case Unusable:
    case OtherVersion:
        break;
    }
    return 2;
}

int Verification::statusOf(const std::vector<Verification>& all)
{
    // An empty list gives 0. The first file that could not be checked decides at once; otherwise
    // the highest status wins.
    int status = 0;
    for (const Verification& v : all) {
        if (v.status() == 2)
            return 2;
        status = std::max(status, v.status());
    }
    return status;
}

std::string Verification::toText() const
{
    // best travels as its 32-bit pattern rather than a decimal, so the float that fromText reads
    // back is bit for bit the one written.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &best, sizeof bits);
    std::ostringstream out;
    // Nine lines in a fixed order. An empty string still leaves "name " with its space, which
    // fromText needs.
    out << "outcome " << static_cast<int>(outcome) << "\n"
        << "best " << bits << "\n"
        << "balls " << balls << "\n"
        << "gameMs " << gameMs << "\n"
        << "frame " << frame << "\n"
        << "steady " << (steady ? 1 : 0) << "\n"
        << "recordedAt " << recordedAt << "\n"
        << "recordedBy " << oneLine(recordedBy) << "\n"
        << "reason " << oneLine(reason) << "\n";
    return out.str();
}

bool Verification::fromText(const std::string& text, Verification& v)
{
    std::istringstream in(text);
    Verification read;
    int fields = 0;
    std::string line;
    while (std::getline(in, line)) {
        // The value is everything after the first space, so recordedBy and reason may hold spaces.
        const std::size_t space = line.find(' ');
        if (space == std::string::npos)
            return false;
        const std::string name = line.substr(0, space);
        const std::string value = line.substr(space + 1);
        std::istringstream number(value);
        if (name == "outcome") {
            int outcome = -1;
            // The outcome must be a number within the enum, from Verified to OtherVersion.
            if (!(number >> outcome) || outcome < Verified || outcome > OtherVersion)
                return false;
            read.outcome = static_cast<Outcome>(outcome);
        } else if (name == "best") {
            std::uint32_t bits = 0;
            if (!(number >> bits))
                return false;
            std::memcpy(&read.best, &bits, sizeof bits);
        } else if (name == "balls") {
            if (!(number >> read.balls))
                return false;
        } else if (name == "gameMs") {
            if (!(number >> read.gameMs))
                return false;
        } else if (name == "frame") {
            if (!(number >> read.frame))
                return false;
        } else if (name == "steady") {
            // Only "1" reads as steady; any other value gives false rather than a failure.
            read.steady = value == "1";
        } else if (name == "recordedAt") {
            if (!(number >> read.recordedAt))
                return false;
        } else if (name == "recordedBy") {
            read.recordedBy = value;
        } else if (name == "reason") {
            read.reason = value;
        } else {
            return false;
        }
        ++fields;
    }
    // fields counts the lines read, so exactly nine known lines are needed. A name given twice
    // counts twice, and its later value stands.
    if (fields != 9)
        return false;
    // v is written only when the whole text was read, so a false return leaves it as it was.
    v = read;
    return true;
}
