// A headless replay of an hour of recorded play: the soak test's scripted player records
// an hour of game time (frames of 1 to 500 ms, mostly 16.7, stalls of seconds, a tower of
// several hundred masses), then each iteration replays the recording with no window, no
// sound and no GL, checking every digest, as `quorbel --replay FILE --headless` does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "../tests/ScriptedPlayer.h"
#include "../tests/WorldFixture.h"
#include "app/Game.h"
#include "replay/Recorder.h"
#include "replay/ReplayPlayer.h"

namespace {

const double hour = 3600.0;

void freshGame()
{
    testworld::clear();
    testplay::freshPlay();
    gameState = Title;
    swarm.spawned = 0;
}

class HourPlayer : public scripted::ScriptedPlayer {
public:
    explicit HourPlayer(Recorder& r) : ScriptedPlayer(7654321), recorder(r) {}
    void frame(double dt) override
    {
        const auto ms = static_cast<std::uint32_t>(std::lround(dt * 1000.0));
        Game::instance().step(ms * 0.001);
        recorder.frame(ms);
        ++tally.frames;
        tally.gameTime += ms * 0.001;
    }
    void mouse(int button, int state, int x, int y) override
    {
        recorder.mouse(button, state, x, y);
        ScriptedPlayer::mouse(button, state, x, y);
    }
    void motion(int x, int y) override
    {
        recorder.motion(x, y);
        ScriptedPlayer::motion(x, y);
    }
    void passive(int x, int y) override
    {
        recorder.passiveMotion(x, y);
        ScriptedPlayer::passive(x, y);
    }
    void keyPress(unsigned char key, int x, int y) override
    {
        recorder.key(key, x, y);
        ScriptedPlayer::keyPress(key, x, y);
    }

private:
    Recorder& recorder;
};

// Records the hour once per process; returns the file's path.
const std::string& hourRecording()
{
    static std::string path;
    if (!path.empty())
        return path;
    char pattern[] = "/tmp/quorbel-bench-replay.XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    path = pattern;
    freshGame();
    seedRandom(20240607);
    Game::instance().initHeadless();
    Recorder recorder;
    recorder.open(path, 20240607);
    HourPlayer player(recorder);
    player.frame(1.0 / 60);
    player.mouse(scripted::leftButton, scripted::down, 400, 400);
    player.frame(1.0 / 60);
    player.mouse(scripted::leftButton, scripted::down, 400, 400);
    while (player.tally.gameTime < hour)
        player.move();
    recorder.close();
    std::atexit([] { std::remove(path.c_str()); });
    return path;
}

void BM_ReplayHourHeadless(benchmark::State& state)
{
    const std::string& path = hourRecording();
    std::FILE* out = std::tmpfile();
    long frames = 0;
    for (auto _ : state) {
        freshGame();
        ReplayPlayer player;
        if (!player.open(path) || player.runHeadless(out, stderr) != ReplayPlayer::matched) {
            state.SkipWithError("the recording did not replay");
            break;
        }
        frames = player.frames;
    }
    std::fclose(out);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["game_s_per_s"] =
        benchmark::Counter(hour, benchmark::Counter::kIsIterationInvariantRate);
    freshGame();
}
BENCHMARK(BM_ReplayHourHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
