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
    havePending = load();
    finished = !havePending;
    // A game closed before its first frame: its end digest is the start's.
    if (!havePending && ended)
        checkEnd();
    reportLater();
}

int ReplayPlayer::runHeadless(std::FILE* out, std::FILE* err)
{
    errors = err;
    // The view the recorded pointer positions are in; the window's reshape sets the same.
    Camera::instance().windowWidth = Camera::windowSize;
    Camera::instance().windowHeight = Camera::windowSize;
    Game::instance().start(settings());
    start();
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
        start();
    }
    replayClock += static_cast<double>(now - lastNow) * speed;
    lastNow = now;
    const double deadline = wallClockMs() + stepBudgetMs;
    bool drawn = false;
    bool stepped = false;  // a frame was played and not drawn since the last one drawn
    while (havePending && pacedMs + pace(pending.ms) <= replayClock) {
        if (wallClockMs() >= deadline) {
            // Out of time: what is due plays on at the next displays, and no more
            // than that piles up.
            replayClock = pacedMs + pace(pending.ms);
            break;
        }
        const ReplayReader::Frame frame = std::move(pending);
        havePending = load();
        // Only the last frame that is due is drawn; a fast pace steps the others.
        const bool last = !havePending || pacedMs + pace(frame.ms) + pace(pending.ms) > replayClock;
        pacedMs += pace(frame.ms);
        play(frame, last);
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
    if (!withinWork(frame))
        return;

    if (!divergedAt && frame.hasDigest && digest() != frame.digest) {
        divergedAt = true;
        reportDivergence();
    }
    if (finished && ended)
        checkEnd();
    // What was found after this frame is told after what this frame showed.
    if (finished)
        reportLater();
}

bool ReplayPlayer::withinWork(const ReplayReader::Frame& frame)
{
    const auto masses = static_cast<std::uint64_t>(towerMasses.count());
    const auto springs = static_cast<std::uint64_t>(towerSprings.count());
    // A steady game takes whole fixed steps, up to 30 in a frame: count those it took.
    const Game& game = Game::instance();
    const auto steps = static_cast<std::uint64_t>(
        game.steady ? game.stepsTaken : Game::subSteps(static_cast<float>(frame.ms * 0.001)));
    work += steps * (masses + springs + DudeSwarm::size) + frame.events.size() * masses;
    const std::uint64_t bytes = reader->bytesRead();
    if (bytes > 0)
        peakWorkPerByte = std::max(peakWorkPerByte, work / bytes);
    if (work <= workAllowance + workPerByte * bytes)
        return true;
    char text[200];
    std::snprintf(text, sizeof text,
                  "the recording asks for more work than its size allows (a tower of %d masses and %d springs "
                  "after frame %ld, byte %" PRIu64 ")",
                  towerMasses.count(), towerSprings.count(), frames, bytes);
    bad = true;
    havePending = false;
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
