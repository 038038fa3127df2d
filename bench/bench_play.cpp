// One frame of play with the swarm of 100 balls climbing towers of 10, 100 and 1,000
// nodes, the swarm's step on its own, and the nearest-ball search over 100 balls. The
// swarm's cost per frame should grow no faster than the number of springs: a climbing ball
// costs a constant, and only a ball choosing its next node walks the springs.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/WorldFixture.h"
#include "app/Game.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MassDude.h"
#include "physics/MathHelpers.h"

namespace {

const float frameTime = 1.0f / 60;
const int framesPerTower = 600;  // ten seconds of play before the tower is built afresh

// A ladder of triangles standing on the ground: masses alternately left and right, 0.8 m
// apart in height, each joined to the two below it (about two springs a mass). The
// swarm's 100 balls are spread over it, each climbing one of its springs.
void buildTower(int nodes)
{
    testworld::clear();
    seedRandom(1);
    for (int i = 0; i < nodes; ++i) {
        Mass* m = testworld::addMass((i % 2) ? 1.0f : -1.0f, 0.215f + 0.8f * static_cast<float>(i));
        for (int back = 1; back <= 2 && back <= i; ++back)
            testworld::addSpring(towerMasses.elements[i - back], m);
    }
    towerMasses.update(0.0f);
    for (int k = 0; k < DudeSwarm::size; ++k) {
        auto* ball = new MassDude();
        const Spring* along = towerSprings.elements[k % towerSprings.count()];
        ball->from = along->endA;
        ball->target = along->endB;
        ball->progress = 0.01f * static_cast<float>(k % 100);
        ball->setX(along->endA->x);
        ball->setY(along->endA->y);
        ball->state = Climbing;
        swarm.dudes.push_back(ball);
    }
}

// Runs frames on a tower, building it afresh (outside the timing) every ten seconds of
// play so that every size is measured on a standing tower.
template <class Frame>
void playFrames(benchmark::State& state, Frame frame)
{
    const int nodes = static_cast<int>(state.range(0));
    buildTower(nodes);
    int frames = 0;
    for (auto _ : state) {
        if (++frames % framesPerTower == 0) {
            state.PauseTiming();
            buildTower(nodes);
            state.ResumeTiming();
        }
        frame();
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(towerSprings.count());
    state.counters["springs"] = towerSprings.count();
    int climbing = 0;
    for (const MassDude* ball : swarm.dudes)
        climbing += (ball->state == Climbing || ball->state == ChooseNext) ? 1 : 0;
    state.counters["climbing_at_end"] = climbing;
}

// The whole update of one frame of play: tower forces, masses, swarm, camera, height
// marker and popups, then the springs' geometry refresh that the drawing does.
void gameUpdate(benchmark::State& state)
{
    playFrames(state, [] {
        Game::instance().update(frameTime);
        towerSprings.measureAll();
    });
}

// The swarm's step alone: 100 balls climbing, choosing and riding the tower.
void swarmUpdate(benchmark::State& state)
{
    playFrames(state, [] { swarm.update(frameTime); });
}

// The pointer's question every motion: the nearest free ball among 100.
void nearestBall(benchmark::State& state)
{
    testworld::clear();
    seedRandom(2);
    swarm.update(frameTime);
    float px = -5.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(swarm.nearest(px, 30.0f));
        px = px > 5.0f ? -5.0f : px + 0.01f;
    }
}

}  // namespace

BENCHMARK(gameUpdate)->Arg(10)->Arg(100)->Arg(1000)->Complexity();
BENCHMARK(swarmUpdate)->Arg(10)->Arg(100)->Arg(1000)->Complexity();
BENCHMARK(nearestBall);
BENCHMARK_MAIN();
