// --verify on every core: the soak test's scripted player records an hour of game time
// once, then each iteration verifies the copies as `quorbel --verify FILE...` does, one
// child process per file and as many at once as there are cores; and the replay corpus
// the same way. Wall time is what a player waits; the children's CPU time is not counted
// by the benchmark's own CPU clock.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tests/RecordingPlayer.h"
#include "../tests/WorldFixture.h"
#include "app/Game.h"
#include "replay/Recorder.h"
#include "window/VerifyRun.h"

namespace {

const double hour = 3600.0;

// The hour recorded once per process, and a copy of it: their paths.
const std::vector<std::string>& hourRecordings()
{
    static std::vector<std::string> paths;
    if (!paths.empty())
        return paths;
    for (int i = 0; i < 2; ++i) {
        char pattern[] = "/tmp/quorbel-bench-verify.XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        paths.push_back(pattern);
    }
    scripted::recordPlay(paths[0], 20240607, 7654321, hour);
    const std::string copy = "cp '" + paths[0] + "' '" + paths[1] + "'";
    if (std::system(copy.c_str()) != 0)
        paths.resize(1);
    std::atexit([] {
        for (const std::string& p : paths)
            std::remove(p.c_str());
    });
    return paths;
}

void verify(benchmark::State& state, const std::vector<std::string>& paths)
{
    std::FILE* out = std::tmpfile();
    for (auto _ : state) {
        if (VerifyRun::printAll(paths, out) != 0) {
            state.SkipWithError("a file did not verify");
            break;
        }
    }
    std::fclose(out);
    state.counters["files"] = static_cast<double>(paths.size());
    state.counters["cores"] = VerifyRun::cores();
}

void BM_VerifyHour(benchmark::State& state)
{
    const auto& all = hourRecordings();
    verify(state, std::vector<std::string>(all.begin(), all.begin() + state.range(0)));
}
BENCHMARK(BM_VerifyHour)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_VerifyCorpus(benchmark::State& state)
{
    const std::string corpus = std::string(QUORBEL_SOURCE_DIR) + "/tests/replays/";
    verify(state, {corpus + "ladder-60hz.qrec", corpus + "stalls-zoom.qrec", corpus + "struts-unsynced.qrec"});
}
BENCHMARK(BM_VerifyCorpus)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
