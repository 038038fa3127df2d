// One simulation step of the tower (forces cleared, springs, masses) for towers of
// growing size. The cost should grow linearly with masses plus springs.
#include <benchmark/benchmark.h>

#include "../tests/WorldFixture.h"
#include "physics/EntityList.h"

namespace {

// A ladder of triangles: each new mass hangs on the two before it, so the tower has about
// two springs per mass. Nothing is anchored, so every mass integrates every step.
void buildLadder(int masses)
{
    testworld::clear();
    for (int i = 0; i < masses; ++i) {
        Mass* m = testworld::addMass((i % 2) ? 1.0f : -1.0f, 1000.0f + static_cast<float>(i));
        for (int back = 1; back <= 2 && back <= i; ++back)
            testworld::addSpring(towerMasses.elements[i - back], m);
    }
}

void simulationStep(benchmark::State& state)
{
    buildLadder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        towerMasses.clearForces();
        towerSprings.updateAll(1.0f / 60);
        towerMasses.update(1.0f / 60);
        // Drawing refreshes the springs' geometry between steps; keep the tower honest.
        towerSprings.measureAll();
        benchmark::ClobberMemory();
    }
    const auto elements = towerMasses.count() + towerSprings.count();
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(simulationStep)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
