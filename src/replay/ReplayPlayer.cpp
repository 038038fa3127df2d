#include "replay/ReplayPlayer.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "app/Camera.h"
#include "app/Game.h"
#include "app/Version.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "replay/ReplayFormat.h"
#include "replay/Session.h"
#include "replay/WorldDigest.h"

bool ReplayPlayer::open(const std::string& filePath)
{
    path = filePath;
    file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        message = path + ": cannot open the recording: " + std::strerror(errno);
        return false;
    }
    reader = std::make_unique<ReplayReader>(*file);
    if (!reader->readHeader()) {
        message = path + ": " + reader->error();
        return false;
    }
    return true;
}

int ReplayPlayer::runHeadless(std::FILE* out, std::FILE* err)
{
    errors = err;
    // The view the recorded pointer positions are in; the window's reshape sets the same.
    Camera::instance().windowWidth = Camera::windowSize;
    Camera::instance().windowHeight = Camera::windowSize;
    Game::instance().start(settings());
    havePending = load();
    while (havePending && !divergedAt) {
        const ReplayReader::Frame frame = std::move(pending);
        havePending = load();
        play(frame, false);
    }
    if (divergedAt)
        return diverged;
    if (bad)
        return unusable;
    std::fprintf(out, "%s\n", summary().c_str());
    std::fflush(out);
    return matched;
}

void ReplayPlayer::display(std::uint32_t now)
{
    if (!clockStarted) {
        clockStarted = true;
        lastNow = now;
        havePending = load();
        finished = !havePending;
    }
    replayClock += static_cast<double>(now - lastNow) * speed;
    lastNow = now;
    bool drawn = false;
    while (havePending && static_cast<double>(gameMs + pending.ms) <= replayClock) {
        const ReplayReader::Frame frame = std::move(pending);
        havePending = load();
        // Only the last frame that is due is drawn; a fast pace steps the others.
        const bool last = !havePending || static_cast<double>(gameMs + frame.ms + pending.ms) > replayClock;
        play(frame, last);
        drawn = drawn || last;
    }
    if (!drawn && redraw)
        redraw();
    // Once, at the end: the same line as a headless replay prints.
    if (finished && !summaryShown) {
        summaryShown = true;
        if (!divergedAt && !bad) {
            std::printf("%s\n", summary().c_str());
            std::fflush(stdout);
        }
    }
}

int ReplayPlayer::status() const
{
    if (divergedAt)
        return diverged;
    return bad ? unusable : matched;
}

bool ReplayPlayer::load()
{
    // The frame just taken from pending, if any, is played next: a cut comes after it.
    const long lastWhole = frames + (havePending ? 1 : 0);
    const std::uint64_t lastWholeMs = gameMs + (havePending ? pending.ms : 0);
    switch (reader->next(pending)) {
    case ReplayReader::GotFrame:
        return true;
    case ReplayReader::End:
        ended = true;
        break;
    case ReplayReader::CutShort: {
        char text[160];
        std::snprintf(text, sizeof text, "the recording was cut short after frame %ld (game time %.3f s)",
                      lastWhole, lastWholeMs / 1000.0);
        report(text);
        break;
    }
    case ReplayReader::Bad:
        bad = true;
        report(reader->error());
        break;
    }
    return false;
}

void ReplayPlayer::play(const ReplayReader::Frame& frame, bool draw)
{
    for (const ReplayEvent& e : frame.events)
        Session::deliver(e);
    // The same double the game's clock made of the whole milliseconds.
    const double frameTime = frame.ms * 0.001;
    if (runFrame)
        runFrame(frameTime, draw);
    else
        Game::instance().step(frameTime);
    ++frames;
    gameMs += frame.ms;
    finished = !havePending;

    if (divergedAt)
        return;
    const bool last = finished && ended;
    if ((frame.hasDigest && WorldDigest::compute() != frame.digest) ||
        (last && WorldDigest::compute() != reader->endDigest)) {
        divergedAt = true;
        reportDivergence();
    }
}

std::string ReplayPlayer::summary() const
{
    const long used = std::max(0L, swarm.spawned - static_cast<long>(DudeSwarm::size));
    char text[256];
    std::snprintf(text, sizeof text,
                  "%ld frames, %.3f s of game time, %d tower masses, %d springs, height %.2f m, %ld balls used, "
                  "digest %016" PRIx64,
                  frames, gameMs / 1000.0, towerMasses.count(), towerSprings.count(),
                  static_cast<double>(towerMasses.height), used, WorldDigest::compute());
    return text;
}

void ReplayPlayer::report(const std::string& what) const
{
    std::fprintf(errors, "quorbel: %s: %s\n", path.c_str(), what.c_str());
}

void ReplayPlayer::reportDivergence() const
{
    char text[160];
    std::snprintf(text, sizeof text, "replay diverged at frame %ld (game time %.3f s)", frames, gameMs / 1000.0);
    report(text);
    if (reader->gameVersion != gameVersion())
        report("it was recorded by quorbel " + reader->gameVersion + " and this is quorbel " + gameVersion() +
               ": a recording replays exactly only in the version that made it");
}
