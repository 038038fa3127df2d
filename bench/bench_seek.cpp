// Seeking in an hour-long recording, as the replay viewer does it: the look ahead that
// plays the recording in slices and keeps copies of the world (its time and the copies'
// memory), then jumps to moments all over the hour (the time from the jump asked for to
// the world of that frame, which the window then draws in one frame), and the one jump
// that has no copy to start from: to the end of a recording not yet looked at.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "HourRecording.h"
#include "app/Camera.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplaySeeker.h"

namespace {

using benchreplay::freshGame;
using benchreplay::hourRecording;

double nowMs()
{
    return ReplayPlayer::steadyClockMs();
}

// The recorded hour started as the window starts it, with its length read.
struct HourReplay {
    ReplayPlayer player;
    ReplaySeeker seeker{player};
    std::uint64_t length = 0;

    HourReplay()
    {
        const std::string& path = hourRecording();
        length = ReplaySeeker::measure(path).ms;
        freshGame();
        player.open(path);
        Camera::instance().windowWidth = Camera::windowSize;
        Camera::instance().windowHeight = Camera::windowSize;
        Game::instance().start(player.settings());
        seeker.begin();
    }
    ~HourReplay() { freshGame(); }
};

void BM_SeekHour(benchmark::State& state)
{
    for (auto _ : state) {
        HourReplay replay;
        ReplaySeeker& seeker = replay.seeker;
        const std::uint64_t length = replay.length;
        const double lookStart = nowMs();
        while (seeker.lookAhead(4.0)) {
        }
        const double lookMs = nowMs() - lookStart;
        // Jumps over the whole hour, back and on, as Left, Right, Home, End and the bar ask.
        double worst = 0.0;
        double total = 0.0;
        int jumps = 0;
        std::uint64_t at = 0;
        for (int i = 0; i < 200; ++i) {
            const std::uint64_t to = i % 4 == 0 ? (at > 10000 ? at - 10000 : 0)
                                   : i % 4 == 1 ? std::min(length, at + 10000)
                                                : (static_cast<std::uint64_t>(i) * 7919 * 1013) % length;
            const double begin = nowMs();
            seeker.seekNow(to);
            const double took = nowMs() - begin;
            worst = std::max(worst, took);
            total += took;
            ++jumps;
            at = replay.player.gameMs;
        }
        state.counters["look_ahead_ms"] = lookMs;
        state.counters["copies"] = static_cast<double>(seeker.copies());
        state.counters["copies_MB"] = static_cast<double>(seeker.memory()) / (1 << 20);
        state.counters["interval_s"] = static_cast<double>(seeker.intervalMs()) / 1000.0;
        state.counters["jump_mean_ms"] = total / jumps;
        state.counters["jump_worst_ms"] = worst;
    }
}
BENCHMARK(BM_SeekHour)->Unit(benchmark::kMillisecond)->Iterations(1);

// A jump to the end before anything has been looked at: the whole hour played headless.
void BM_SeekHourUnprepared(benchmark::State& state)
{
    for (auto _ : state) {
        HourReplay replay;
        replay.seeker.seekNow(replay.length);
    }
}
BENCHMARK(BM_SeekHourUnprepared)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
