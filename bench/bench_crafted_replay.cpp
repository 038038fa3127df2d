// Headless replays of crafted recordings, as a hostile file would be made, at several
// sizes: the time per byte should stay flat as the file grows. Each family asks for one
// kind of work:
//   attach_flood   100 balls attached before each frame of 0 ms (no hand can): the reader
//                  refuses it at once (status 2)
//   press_limit    one ball attached before each frame of 50 ms: as many presses as the
//                  format allows for good, the tower grows by 20 a second of game time;
//                  work_per_byte climbs with the tower toward the limit
//   long_frames    the same before each frame of 250 ms, the longest the world steps (15
//                  sub-steps): the replay stops once the file asks for more work than
//                  ReplayFormat::workPerByte a byte (status 2)
//   move_flood     64 pointer moves before each frame of 0 ms, the most such a frame may hold
//   still_frames   frames of 0 ms and nothing else
// (the last two with a frame of 1 ms after every 1000, as many of 0 ms in a row as allowed)
// Each benchmark prints the file's size, the replay's exit status and its processor time
// per byte (us_per_byte); compare the rows of one family.
//
//   ./bench/bench_crafted_replay [--benchmark_filter=press_limit]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <unistd.h>

#include "../tests/CraftedReplays.h"

namespace {

struct Family {
    const char* name;
    testcrafted::Recipe recipe;
};

const Family families[] = {
    {"attach_flood", {100, 0, 4, 0, 0, 0}},
    {"press_limit", {1, 50, 4, 0, 0, 0}},
    {"long_frames", {1, 250, 4, 0, 0, 0}},
    {"move_flood", {0, 0, 4, 64, 1000, 0}},
    {"still_frames", {0, 0, 4, 0, 1000, 0}},
};

// Each family's file of each size, made once per process.
const std::string& craftedFile(const Family& family, std::uint64_t bytes)
{
    static std::map<std::string, std::string> made;
    const std::string key = std::string(family.name) + "-" + std::to_string(bytes);
    auto found = made.find(key);
    if (found != made.end())
        return found->second;
    char pattern[] = "/tmp/quorbel-bench-crafted.XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    testcrafted::Recipe recipe = family.recipe;
    recipe.bytes = bytes;
    testcrafted::craft(pattern, recipe);
    std::printf("# %s: %s\n", key.c_str(), pattern);
    return made[key] = pattern;
}

void BM_CraftedReplay(benchmark::State& state, const Family& family)
{
    const auto bytes = static_cast<std::uint64_t>(state.range(0));
    const std::string& path = craftedFile(family, bytes);
    const double size = static_cast<double>(testreplay::readFile(path).size());
    std::FILE* sink = std::tmpfile();
    int status = -1;
    long frames = 0;
    double seconds = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        testreplay::freshGame();
        // Processor time: the machine may be shared.
        const std::clock_t start = std::clock();
        ReplayPlayer player;
        status = player.open(path) ? player.runHeadless(sink, sink) : ReplayPlayer::unusable;
        seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        frames = player.frames;
        peak = static_cast<double>(player.peakWorkPerByte);
    }
    std::fclose(sink);
    testreplay::freshGame();
    state.counters["file_bytes"] = size;
    state.counters["status"] = status;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["work_per_byte"] = peak;
    state.counters["us_per_byte"] = seconds * 1e6 / size / static_cast<double>(state.iterations());
}

const int registered = [] {
    for (const Family& family : families) {
        benchmark::RegisterBenchmark(family.name, BM_CraftedReplay, family)
            ->RangeMultiplier(2)
            ->Range(128 << 10, 1 << 20)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
