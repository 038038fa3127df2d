#include "replay/ReplayPlayer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstring>

#include <sys/stat.h>

#include "app/Camera.h"
#include "app/Game.h"
#include "app/PrintableName.h"
#include "app/Version.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/WorkMeter.h"
#include "replay/ReplayFormat.h"
#include "replay/Session.h"
#include "replay/WorldDigest.h"

bool ReplayPlayer::open(const std::string& filePath)
{
    path = PrintableName::of(filePath);
    struct stat info {};
    if (stat(filePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        message = path + ": is a folder, not a recording";
        return false;
    }
    file = std::make_unique<std::ifstream>(filePath, std::ios::binary);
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

void ReplayPlayer::start()
{
    workStart = WorkMeter::done();
    havePending = load();
    // A game closed before its first frame: what came before its end, then its digest.
    ending = !havePending;
}

int ReplayPlayer::runHeadless(std::FILE* out, std::FILE* err)
{
    errors = err;
    // The view the recorded pointer positions are in; the window's reshape sets the same.
    Camera::instance().windowWidth = Camera::windowSize;
    Camera::instance().windowHeight = Camera::windowSize;
    Game::instance().start(settings());
    start();
    while (havePending && !divergedAt && !bad) {
        take();
        if (deliver(nullptr))
            play(false, nullptr);
    }
    if (ending && !finished)
        end(nullptr);
    if (divergedAt)
        return diverged;
    if (bad)
        return unusable;
    std::fprintf(out, "%s\n", summary().c_str());
    std::fflush(out);
    return matched;
}

double ReplayPlayer::steadyClockMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ReplayPlayer::pace(std::uint32_t ms)
{
    return std::min(static_cast<double>(ms), static_cast<double>(Game::maxFrameTime) * 1000.0);
}

void ReplayPlayer::display(std::uint32_t now)
{
    if (!clockStarted) {
        clockStarted = true;
        lastNow = now;
        begin();
    }
    replayClock += static_cast<double>(now - lastNow) * speed;
    lastNow = now;
    const double deadline = wallClockMs() + stepBudgetMs;
    bool drawn = false;
    bool stepped = false;  // a frame was played and not drawn since the last one drawn
    while (true) {
        if (ending && !finished) {
            end(&deadline);
            break;
        }
        // A replay that parted ways with the recording stops at the frame where it did.
        if (divergedAt)
            break;
        if (!inFrame) {
            if (!havePending || pacedMs + pace(pending.ms) > replayClock)
                break;
            if (wallClockMs() >= deadline) {
                // Out of time: what is due plays on at the next displays, and no more
                // than that piles up.
                replayClock = pacedMs + pace(pending.ms);
                break;
            }
            take();
        }
        const std::size_t before = delivered;
        if (!deliver(&deadline)) {
            // Out of time within the frame (or stopped): its other events go at the next
            // display, and nothing past this frame is owed.
            if (inFrame) {
                splitFrames += before == 0;
                replayClock = pacedMs + pace(current.ms);
            }
            break;
        }
        // Only the last frame that is due is drawn; a fast pace steps the others.
        const bool last = !havePending || pacedMs + pace(current.ms) + pace(pending.ms) > replayClock;
        pacedMs += pace(current.ms);
        play(last, &deadline);
        drawn = drawn || last;
        stepped = !last;
    }
    if ((!drawn || stepped) && redraw)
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
    if (divergedAt || partingTold)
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
        closing = std::move(pending.events);
        break;
    case ReplayReader::CutShort: {
        char text[160];
        std::snprintf(text, sizeof text, "the recording was cut short after frame %ld (game time %.3f s)",
                      lastWhole, lastWholeMs / 1000.0);
        later = text;
        break;
    }
    case ReplayReader::Bad:
        bad = true;
        later = reader->error();
        break;
    }
    return false;
}

void ReplayPlayer::take()
{
    current = std::move(pending);
    delivered = 0;
    inFrame = true;
    havePending = load();
}

bool ReplayPlayer::deliver(const double* deadline)
{
    while (delivered < current.events.size()) {
        Session::deliver(current.events[delivered++]);
        if (!withinWork())
            return false;
        if (deadline && delivered < current.events.size() && wallClockMs() >= *deadline)
            return false;
    }
    return true;
}

void ReplayPlayer::play(bool draw, const double* deadline)
{
    inFrame = false;
    // The same double the game's clock made of the whole milliseconds.
    const double frameTime = current.ms * 0.001;
    if (runFrame && !quiet)
        runFrame(frameTime, draw);
    else
        Game::instance().step(frameTime);
    ++frames;
    gameMs += current.ms;
    if (!withinWork())
        return;

    if (!divergedAt && current.hasDigest && digest() != current.digest) {
        divergedAt = true;
        reportDivergence();
    }
    if (!havePending) {
        ending = true;
        end(deadline);
    }
    if (framePlayed)
        framePlayed();
}

void ReplayPlayer::begin()
{
    if (begun)
        return;
    begun = true;
    start();
}

ReplayPlayer::Position ReplayPlayer::position() const
{
    return {reader->mark(), pending, havePending, finished, ended, bad, divergedAt, later, frames, gameMs,
            work(), ending, closing, closingDelivered, inFrame, current, delivered};
}

void ReplayPlayer::setPosition(const Position& at)
{
    reader->seek(at.reader);
    pending = at.pending;
    havePending = at.havePending;
    inFrame = at.inFrame;
    current = at.current;
    delivered = at.delivered;
    finished = at.finished;
    ended = at.ended;
    bad = at.bad;
    divergedAt = at.diverged;
    later = at.later;
    frames = at.frames;
    gameMs = at.gameMs;
    // The work limit counts what the replay asked for up to there, not the jumps.
    workStart = WorkMeter::done() - at.work;
    ending = at.ending;
    closing = at.closing;
    closingDelivered = at.closingDelivered;
}

bool ReplayPlayer::playQuietly(bool silently)
{
    begin();
    if (divergedAt || bad || finished || (!inFrame && !havePending && !ending))
        return false;
    quiet = true;
    silent = silently;
    if (ending) {
        end(nullptr);
    } else {
        if (!inFrame)
            take();
        if (deliver(nullptr))
            play(false, nullptr);
    }
    quiet = false;
    silent = false;
    return true;
}

void ReplayPlayer::end(const double* deadline)
{
    // A key or a click after the last frame, before the game closed: the recorder took the
    // end's digest of the world they changed.
    while (ended && !divergedAt && closingDelivered < closing.size()) {
        Session::deliver(closing[closingDelivered++]);
        if (!withinWork())
            return;
        if (deadline && closingDelivered < closing.size() && wallClockMs() >= *deadline)
            return;
    }
    if (ended)
        checkEnd();
    finished = true;
    // What was found after the last frame is told after what that frame showed.
    reportLater();
}

std::uint64_t ReplayPlayer::work() const
{
    return WorkMeter::done() - workStart;
}

bool ReplayPlayer::withinWork()
{
    const std::uint64_t done = work();
    const std::uint64_t bytes = reader->bytesRead();
    if (bytes > 0)
        peakWorkPerByte = std::max(peakWorkPerByte, done / bytes);
    if (ownGame || done <= workAllowance + workPerByte * bytes)
        return true;
    char text[200];
    std::snprintf(text, sizeof text,
                  "the recording asks for more work than its size allows (a tower of %d masses and %d springs "
                  "after frame %ld, byte %" PRIu64 ")",
                  towerMasses.count(), towerSprings.count(), frames, bytes);
    bad = true;
    havePending = false;
    inFrame = false;
    finished = true;
    later.clear();
    report(text);
    return false;
}

void ReplayPlayer::checkEnd()
{
    if (divergedAt)
        return;
    if (digest() != reader->endDigest) {
        divergedAt = true;
        reportDivergence();
        return;
    }
    // The best height the recording claims is what the replay reaches, to the last bit.
    if (reader->hasEndBest && std::memcmp(&reader->endBest, &towerMasses.best, sizeof(float)) != 0) {
        divergedAt = true;
        reportDivergence();
        char text[160];
        std::snprintf(text, sizeof text, "the recording claims a best height of %.2f m; its game reaches %.2f m",
                      static_cast<double>(reader->endBest), static_cast<double>(towerMasses.best));
        report(text);
    }
}

std::uint64_t ReplayPlayer::digest() const
{
    return WorldDigest::ofFormat(reader ? reader->formatVersion : ReplayFormat::version);
}

bool ReplayPlayer::complete() const
{
    return ended;
}

const ReplayReader* ReplayPlayer::recording() const
{
    return reader.get();
}

void ReplayPlayer::reportLater()
{
    if (!later.empty())
        report(later);
    later.clear();
}

std::string ReplayPlayer::summary() const
{
    // The heads-up display counts the tower's masses, the four it starts with included;
    // the swarm counts the balls taken from it, struts included. Both are named.
    const long shown = towerMasses.count();
    const long taken = std::max(0L, swarm.spawned - static_cast<long>(DudeSwarm::size));
    char used[128];
    if (taken == shown)
        std::snprintf(used, sizeof used, "%ld balls used", shown);
    else
        std::snprintf(used, sizeof used, "%ld balls used as the display counts them (tower masses), %ld taken from "
                      "the swarm", shown, taken);
    char text[320];
    std::snprintf(text, sizeof text,
                  "%ld frames, %.3f s of game time, %d tower masses, %d springs, height %.2f m, best %.2f m, %s, "
                  "digest %016" PRIx64,
                  frames, gameMs / 1000.0, towerMasses.count(), towerSprings.count(),
                  static_cast<double>(towerMasses.height), static_cast<double>(towerMasses.best), used, WorldDigest::compute());
    return text;
}

void ReplayPlayer::report(const std::string& what) const
{
    if (silent)
        return;
    std::fprintf(errors, "quorbel: %s: %s\n", path.c_str(), what.c_str());
}

void ReplayPlayer::reportDivergence()
{
    partingTold = partingTold || !silent;
    char text[160];
    std::snprintf(text, sizeof text, "replay diverged at frame %ld (game time %.3f s)", frames, gameMs / 1000.0);
    report(text);
    if (reader->gameVersion != gameVersion())
        report("it was recorded by quorbel " + reader->gameVersion + " and this is quorbel " + gameVersion() +
               ": a recording replays exactly only in the version that made it");
}
