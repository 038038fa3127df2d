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
//   steady_pile    a steady game that piles up balls while the paused frames give back the
//                  presses, then frames of 0 and 1 ms, each refreshing every spring of the pile
//   held_frame     a pile of a tenth of the file's bytes in presses, then one frame of 16 s
//                  holding 65534 moves of a held ball, each looking at every mass and spring
//   real_hours/H   H hours of the soak test's scripted play, and corpus_NAME each recording
//                  of tests/replays: what real games ask of the meter
// Each benchmark prints the file's size, the replay's exit status, its processor time per
// byte (us_per_byte), the work the meter counted per byte (work_per_byte: the most any
// point of the file reached) and, for the window, the most processor time a display took
// (longest_display_ms; its budget is 1000/30 ms of wall time); compare the rows of one family.
//
//   ./bench/bench_crafted_replay [--benchmark_filter=press_limit]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

#include "../tests/CraftedReplays.h"
#include "../tests/RecordingPlayer.h"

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

// Processor time of this thread, milliseconds: what a display cost, however busy the
// machine (the display's own budget is wall time).
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A fresh temporary file's path; the file goes when the process ends.
std::string tempPath()
{
    static std::vector<std::string> made;
    if (made.empty())
        std::atexit([] {
            for (const std::string& path : made)
                std::remove(path.c_str());
        });
    char pattern[] = "/tmp/quorbel-bench-crafted.XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    made.push_back(pattern);
    return pattern;
}

// Each family's file of each size, made once per process.
const std::string& craftedFile(const Family& family, std::uint64_t bytes)
{
    static std::map<std::string, std::string> made;
    const std::string key = std::string(family.name) + "-" + std::to_string(bytes);
    auto found = made.find(key);
    if (found != made.end())
        return found->second;
    const std::string path = tempPath();
    testcrafted::Recipe recipe = family.recipe;
    recipe.bytes = bytes;
    testcrafted::craft(path, recipe);
    std::printf("# %s: %s\n", key.c_str(), path.c_str());
    return made[key] = path;
}

// The crafted pile files, made once per process.
const std::string& pileFile(const char* name, const testcrafted::PileRecipe& recipe)
{
    static std::map<std::string, std::string> made;
    const std::string key = std::string(name) + "-" + std::to_string(recipe.presses) + "-" +
                            std::to_string(recipe.tailBytes) + "-" + std::to_string(recipe.heldMoves);
    auto found = made.find(key);
    if (found != made.end())
        return found->second;
    const std::string path = tempPath();
    testcrafted::craftPile(path, recipe);
    std::printf("# %s: %s\n", key.c_str(), path.c_str());
    return made[key] = path;
}

// Replays path headless, then in the window's way (displays of the window's budget, every
// frame due at once, no drawing), and reports both.
void replayAndReport(benchmark::State& state, const std::string& path)
{
    const double size = static_cast<double>(testreplay::readFile(path).size());
    std::FILE* sink = std::tmpfile();
    int status = -1;
    long frames = 0;
    double seconds = 0.0;
    double peak = 0.0;
    double meter = 0.0;
    double longest = 0.0;
    long split = 0;
    for (auto _ : state) {
        testreplay::freshGame();
        // Processor time: the machine may be shared.
        const std::clock_t start = std::clock();
        ReplayPlayer player;
        status = player.open(path) ? player.runHeadless(sink, sink) : ReplayPlayer::unusable;
        seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        frames = player.frames;
        peak = static_cast<double>(player.peakWorkPerByte);
        meter = static_cast<double>(player.work());

        // The window's pace: every display as late as it can be, so all is due at once.
        testreplay::freshGame();
        ReplayPlayer window;
        if (!window.open(path))
            continue;
        Camera::instance().windowWidth = Camera::windowSize;
        Camera::instance().windowHeight = Camera::windowSize;
        Game::instance().start(window.settings());
        window.redraw = [] {};
        std::uint32_t now = 0;
        // The summary it prints at the end goes to a file of its own.
        std::FILE* summary = std::tmpfile();
        const int stdoutCopy = dup(1);
        std::fflush(stdout);
        dup2(fileno(summary), 1);
        while (!window.finished) {
            const double before = threadCpuMs();
            window.display(now += 1000000);
            longest = std::max(longest, threadCpuMs() - before);
        }
        std::fflush(stdout);
        dup2(stdoutCopy, 1);
        close(stdoutCopy);
        std::fclose(summary);
        split = window.splitFrames;
    }
    std::fclose(sink);
    testreplay::freshGame();
    state.counters["file_bytes"] = size;
    state.counters["status"] = status;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["work"] = meter;
    state.counters["work_per_byte"] = peak;
    state.counters["us_per_byte"] = seconds * 1e6 / size / static_cast<double>(state.iterations());
    state.counters["longest_display_ms"] = longest;
    state.counters["split_frames"] = static_cast<double>(split);
}

void BM_CraftedReplay(benchmark::State& state, const Family& family)
{
    replayAndReport(state, craftedFile(family, static_cast<std::uint64_t>(state.range(0))));
}

void BM_SteadyPile(benchmark::State& state)
{
    // A pile of a quarter of the bytes, in batches of about 200 bytes for 8 presses.
    const auto bytes = static_cast<std::uint64_t>(state.range(0));
    replayAndReport(state, pileFile("steady_pile", {static_cast<int>(bytes / 100), bytes * 3 / 4, 0}));
}

void BM_HeldFrame(benchmark::State& state)
{
    const auto bytes = static_cast<std::uint64_t>(state.range(0));
    replayAndReport(state, pileFile("held_frame", {static_cast<int>(bytes / 25), 0, 65534}));
}

// Hours of the soak test's scripted player, as bench_replay records one.
void BM_RealPlay(benchmark::State& state)
{
    static std::map<long, std::string> made;
    const long hours = static_cast<long>(state.range(0));
    std::string& path = made[hours];
    if (path.empty()) {
        path = tempPath();
        scripted::recordPlay(path, 20240607, 7654321, 3600.0 * static_cast<double>(hours));
    }
    replayAndReport(state, path);
}

void BM_Corpus(benchmark::State& state, std::string path)
{
    replayAndReport(state, path);
}

const int registered = [] {
    for (const Family& family : families) {
        benchmark::RegisterBenchmark(family.name, BM_CraftedReplay, family)
            ->RangeMultiplier(2)
            ->Range(128 << 10, 1 << 20)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("steady_pile", BM_SteadyPile)
        ->RangeMultiplier(2)
        ->Range(256 << 10, 2 << 20)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("held_frame", BM_HeldFrame)
        ->RangeMultiplier(2)
        ->Range(128 << 10, 512 << 10)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("real_hours", BM_RealPlay)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);
    for (const char* name : {"ladder-60hz", "struts-unsynced", "stalls-zoom", "pause-keys-format1"}) {
        benchmark::RegisterBenchmark((std::string("corpus_") + name).c_str(), BM_Corpus,
                                     std::string(QUORBEL_CORPUS "/") + name + ".qrec")
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
