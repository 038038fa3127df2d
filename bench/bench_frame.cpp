// The cost of one play frame at 800 x 800: the update (tower, 100 free balls, camera,
// popups) and the full drawing, with the buffers swapped, for the standing towers of 10,
// 100 and 400 nodes of the scene benchmark (tests/StandingTowers.h) seen whole, against an
// empty frame (clear and swap only) drawn in the same run. The counters
// `x_empty` (wall clock) and `x_empty_cpu` (the process's CPU time) give the play frame in
// empty frames. The update alone is measured too, to tell the simulation from the drawing.
//
// Needs a display: under Xvfb the drawing is Mesa's llvmpipe, all on the CPU. From the
// build folder (the game reads ./res):
//
//   SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" ./bench/bench_frame
//
// llvmpipe draws on threads of its own, so the time column is wall-clock and the CPU
// column the whole process's (the X server's share of a frame shows only in wall-clock
// time); on a busy machine the CPU figures are the steadier ones.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>

// The test helpers' world builders serve the benchmark as they are.
#include "../tests/StandingTowers.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "app/TowerBuilder.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"

namespace {

const double frameTime = 1.0 / 60;
const double settleSeconds = 8.0;  // lets the rain of balls reach the ground and the tower

// Wall-clock and process CPU seconds since it was made.
class Stopwatch {
public:
    Stopwatch() : wallStart(std::chrono::steady_clock::now()), cpuStart(cpuNow()) {}
    double wall() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(); }
    double cpu() const { return cpuNow() - cpuStart; }

private:
    static double cpuNow()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
    }
    std::chrono::steady_clock::time_point wallStart;
    double cpuStart;
};

// A swap hands the picture to the X server and returns before the server has taken it, so
// the next frame would pay for this one's transfer. Waiting for the server charges every
// frame with its own.
void waitForScreen()
{
    glFinish();
    XSync(glXGetCurrentDisplay(), False);
}

void emptyFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    waitForScreen();
}

// The standing tower of about `nodes` nodes.
standing::Shape towerOf(int nodes)
{
    if (nodes <= 10)
        return standing::smallTower;
    return nodes <= 100 ? standing::mediumTower : standing::largeTower;
}

// A fresh standing tower, the swarm grown and the balls landed, in view.
void setUpPlay(int nodes)
{
    seedRandom(20240607);
    standing::build(towerOf(nodes));
    standing::settle(frameTime, settleSeconds);
    // The view a player would choose: far enough to see all of the tower.
    standing::viewWhole();
}

void BM_EmptyFrame(benchmark::State& state)
{
    for (auto _ : state)
        emptyFrame();
}

// Each play frame is followed by an empty frame, outside the benchmark's timing but timed
// on its own: the ratio compares frames drawn side by side, so a machine that gets busier
// or quieter during the run shifts both alike.
void BM_PlayFrame(benchmark::State& state)
{
    setUpPlay(static_cast<int>(state.range(0)));
    double playWall = 0.0;
    double playCpu = 0.0;
    double emptyWall = 0.0;
    double emptyCpu = 0.0;
    for (auto _ : state) {
        const Stopwatch play;
        Game::instance().frame(frameTime);
        waitForScreen();
        playWall += play.wall();
        playCpu += play.cpu();

        state.PauseTiming();
        const Stopwatch empty;
        emptyFrame();
        emptyWall += empty.wall();
        emptyCpu += empty.cpu();
        state.ResumeTiming();
    }
    state.counters["x_empty"] = playWall / emptyWall;
    state.counters["x_empty_cpu"] = playCpu / emptyCpu;
    state.counters["masses"] = towerMasses.count();
    state.counters["balls"] = static_cast<double>(swarm.dudes.size());
}

// The update of a play frame alone; the springs are refreshed as drawing would.
void BM_PlayUpdate(benchmark::State& state)
{
    setUpPlay(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Game::instance().update(static_cast<float>(frameTime));
        towerSprings.measureAll();
    }
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PlayFrame)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PlayUpdate)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(Camera::windowSize, Camera::windowSize);
    glutCreateWindow("Quorbel! frame benchmark");
    // The game's own start-up: GL state, pictures, sound (silent without a device), font.
    Game::instance().init(GameSettings{static_cast<std::uint32_t>(std::time(nullptr))});
    Camera::instance().reshape(Camera::windowSize, Camera::windowSize);
    gameState = Playing;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
