#pragma once

// Helpers for tests of recorded games: a fresh game world for a headless replay, temporary
// files, a headless replay run in-process with its output captured, and a small scripted
// game played through a recorder the way main's GLUT callbacks feed it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "FormatOne.h"
#include "PlayHelpers.h"
#include "WorldFixture.h"
#include "app/Game.h"
#include "app/Input.h"
#include "window/Options.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"
#include "replay/Recorder.h"
#include "replay/ReplayEvent.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayReader.h"
#include "replay/Session.h"
#include "replay/WorldDigest.h"

namespace testreplay {

// The game's version as a recording names it: "1.0.0".
inline std::string gameVersion()
{
    return Options::versionLine().substr(std::string("quorbel ").size());
}

// An empty world, the camera of a new game, all buttons up, on the title screen.
inline void freshGame()
{
    testplay::freshPlay();
    Game::instance().reset();
}

// The world a replay starts from: the start-up tower, seeded helpers, on the title.
inline void startGame(std::uint32_t seed)
{
    testplay::freshPlay();
    Game::instance().start(GameSettings{seed});
}

// A folder of its own under the test's temporary folder.
inline std::string tempDir()
{
    std::string pattern = testing::TempDir() + "quorbel-replay.XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : testing::TempDir();
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the settings of a recording this game wrote begin: after the magic, the format's
// version, the game's version and the seed.
inline std::size_t settingsAt()
{
    return 8 + 2 + 4 + gameVersion().size() + 4;
}

// A recording this game wrote, as an older format wrote the same game (asPlayed: see
// testformat::asFormat).
inline std::string asFormat(const std::string& written, int version, bool asPlayed = false)
{
    const std::string old = testformat::asFormat(written, version, asPlayed);
    EXPECT_NE(old, "") << "not a recording";
    return old;
}

inline std::string readAll(std::FILE* f)
{
    std::rewind(f);
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

// What `quorbel --replay FILE --headless` does, in-process on a fresh world.
struct HeadlessRun {
    int status = -1;
    std::string out;   // the summary line
    std::string err;   // problems
    long frames = 0;   // frames played
};

inline HeadlessRun replayHeadless(const std::string& path)
{
    freshGame();
    HeadlessRun run;
    ReplayPlayer player;
    if (!player.open(path)) {
        run.status = ReplayPlayer::unusable;
        run.err = "quorbel: " + player.error() + "\n";
        return run;
    }
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    run.status = player.runHeadless(out, err);
    run.frames = player.frames;
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

// One step of a scripted game: events, then a frame of ms milliseconds. A step that grabs
// first moves the pointer onto the free ball nearest the tower's top and presses there.
struct Step {
    std::vector<ReplayEvent> events;
    std::uint32_t ms;
    bool grab = false;
};

// The pointer onto the active ball nearest to the tower's top, and the left button down.
inline std::vector<ReplayEvent> grabEvents()
{
    const MassDude* best = nullptr;
    double bestDistance = 0.0;
    for (const MassDude* ball : swarm.dudes) {
        const double d = distanceSquared(ball->x, ball->y, 0.0, towerMasses.height);
        if (ball->active && (!best || d < bestDistance)) {
            best = ball;
            bestDistance = d;
        }
    }
    if (!best)
        return {};
    const testplay::Pixel p = testplay::toPixel(best->x, best->y);
    return {{ReplayEvent::PassiveMotion, 0, 0, p.x, p.y}, {ReplayEvent::Mouse, 0, 0, p.x, p.y}};
}

inline ReplayEvent mouseEvent(int button, int state, int x, int y)
{
    return {ReplayEvent::Mouse, button, state, x, y};
}

inline ReplayEvent moveEvent(bool held, int x, int y)
{
    return {held ? ReplayEvent::Motion : ReplayEvent::PassiveMotion, 0, 0, x, y};
}

inline ReplayEvent keyEvent(unsigned char key, int x, int y)
{
    return {ReplayEvent::Key, key, 0, x, y};
}

// Plays the steps as the window does (each event to the recorder if there is one, then to
// Input; each frame stepped, then recorded) and returns the final world's digest.
inline std::uint64_t play(const std::vector<Step>& steps, Recorder* recorder)
{
    Session session;
    session.recorder = recorder;
    for (const Step& step : steps) {
        std::vector<ReplayEvent> events = step.events;
        if (step.grab) {
            const std::vector<ReplayEvent> grab = grabEvents();
            events.insert(events.begin(), grab.begin(), grab.end());
        }
        for (const ReplayEvent& e : events)
            session.handle(e);
        Game::instance().step(step.ms * 0.001);
        session.frameDone(step.ms);
    }
    return WorldDigest::compute();
}

// A short game: through the title and the instructions, a wait for balls, sweeps of the
// pointer with a button held and without, a zoom key and a stall; frames of 16 and 17 ms
// as a display synced at 60 Hz gives them.
inline std::vector<Step> shortGame(double seconds)
{
    std::vector<Step> steps;
    const double total = seconds * 1000.0;
    double t = 0.0;
    for (int i = 0; t < total; ++i) {
        Step s;
        s.ms = (i % 3 == 0) ? 16 : 17;
        if (i == 40)
            s.ms = 1500;  // a stall
        if (i == 2 || i == 4) {
            s.events.push_back(mouseEvent(0, 0, 400, 400));
            s.events.push_back(mouseEvent(0, 1, 400, 400));
        }
        if (i > 5 && i % 7 == 0 && (i < 150 || i > 170))
            s.events.push_back(moveEvent(i % 14 == 0, 300 + (i * 13) % 200, 500 + (i * 7) % 250));
        // A ball carried above the tower and let go there: a new node.
        if (i == 150)
            s.grab = true;
        if (i > 150 && i < 170)
            s.events.push_back(moveEvent(true, 400, 560 - (i - 150)));
        if (i == 170)
            s.events.push_back(mouseEvent(0, 1, 400, 540));
        if (i == 100)
            s.events.push_back(keyEvent('w', 400, 400));
        steps.push_back(s);
        t += s.ms;
    }
    return steps;
}

// Records the steps into path from a fresh game seeded with seed; returns the final digest.
inline std::uint64_t recordGame(const std::string& path, const std::vector<Step>& steps, std::uint32_t seed)
{
    startGame(seed);
    Recorder recorder;
    EXPECT_TRUE(recorder.open(path, GameSettings{seed})) << recorder.error();
    const std::uint64_t digest = play(steps, &recorder);
    recorder.close();
    return digest;
}

}  // namespace testreplay
