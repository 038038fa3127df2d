// Feeds arbitrary bytes to the recording reader, as a replay reads a file. Besides the
// sanitizers' findings, whatever it hands on must be something the game can take: events
// of known kinds, buttons and keys that exist, pointers within the format's range, and
// never more events before one frame than the format allows for its time; no settings or
// records a version-1 file cannot hold.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkEvent(const ReplayEvent& e)
{
    const int limit = ReplayFormat::maxPosition;
    check(e.x >= -limit && e.x <= limit && e.y >= -limit && e.y <= limit);
    switch (e.kind) {
    case ReplayEvent::Mouse:
        check(e.code >= 0 && e.code <= ReplayFormat::maxButton && (e.state == 0 || e.state == 1));
        break;
    case ReplayEvent::Motion:
    case ReplayEvent::PassiveMotion:
        break;
    case ReplayEvent::Key:
    case ReplayEvent::KeyUp:
        check(e.code >= 0 && e.code <= 255);
        break;
    case ReplayEvent::Special:
    case ReplayEvent::SpecialUp:
        check(ReplayFormat::validSpecialKey(e.code));
        break;
    case ReplayEvent::Entry:
        check(e.state == 0 || e.state == 1);
        break;
    default:
        check(false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ReplayReader reader(in);
    if (!reader.readHeader()) {
        check(!reader.error().empty());
        return 0;
    }
    check(reader.formatVersion >= 1 && reader.formatVersion <= ReplayFormat::version);
    check(!reader.gameVersion.empty() && reader.gameVersion.size() <= ReplayFormat::maxVersionText);
    check(reader.formatVersion >= ReplayFormat::settingsSince || !reader.settings.steady);
    check(reader.settings.reaimHeldBall == (reader.formatVersion >= ReplayFormat::reaimSince));
    ReplayReader::Frame frame;
    ReplayReader::Result result;
    while ((result = reader.next(frame)) == ReplayReader::GotFrame) {
        check(frame.events.size() <= ReplayFormat::eventsAllowed(frame.ms));
        for (const ReplayEvent& e : frame.events) {
            checkEvent(e);
            check(e.kind != ReplayEvent::Entry || reader.formatVersion >= ReplayFormat::entrySince);
        }
    }
    // The events of the game's last moments, before the end record.
    if (result == ReplayReader::End) {
        check(frame.events.size() <= static_cast<std::size_t>(ReplayFormat::maxEventsPerFrame));
        for (const ReplayEvent& e : frame.events)
            checkEvent(e);
    }
    check(result != ReplayReader::Bad || !reader.error().empty());
    check(reader.bytesRead() <= size);
    return 0;
}
