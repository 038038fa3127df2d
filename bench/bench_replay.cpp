// A headless replay of an hour of recorded play: the soak test's scripted player records
// an hour of game time (frames of 1 to 500 ms, mostly 16.7, stalls of seconds, a tower of
// several hundred masses), then each iteration replays the recording with no window, no
// sound and no GL, checking every digest, as `quorbel --replay FILE --headless` does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "HourRecording.h"
#include "replay/ReplayPlayer.h"

namespace {

using benchreplay::freshGame;
using benchreplay::hour;
using benchreplay::hourRecording;

void BM_ReplayHourHeadless(benchmark::State& state)
{
    const std::string& path = hourRecording();
    std::FILE* out = std::tmpfile();
    long frames = 0;
    double peak = 0.0;
    for (auto _ : state) {
        freshGame();
        ReplayPlayer player;
        if (!player.open(path) || player.runHeadless(out, stderr) != ReplayPlayer::matched) {
            state.SkipWithError("the recording did not replay");
            break;
        }
        frames = player.frames;
        peak = static_cast<double>(player.peakWorkPerByte);
    }
    std::fclose(out);
    state.counters["frames"] = static_cast<double>(frames);
    // The most work per byte of the file the replay reached (the limit is ReplayFormat::workPerByte).
    state.counters["work_per_byte"] = peak;
    state.counters["game_s_per_s"] =
        benchmark::Counter(hour, benchmark::Counter::kIsIterationInvariantRate);
    freshGame();
}
BENCHMARK(BM_ReplayHourHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
