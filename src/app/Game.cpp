#include "app/Game.h"

#include <algorithm>
#include <cmath>

#include "app/Camera.h"
#include "app/GameEvents.h"
#include "app/Input.h"
#include "app/TowerBuilder.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"

int gameState = Title;
bool gamePaused = false;

namespace {

// The four start-up masses: a trapezoid between heights 3 and 5.
const float startupMasses[4][2] = {{-2.0f, 3.0f}, {-1.0f, 5.0f}, {1.0f, 5.0f}, {2.0f, 3.0f}};
// The six start-up springs: the four sides and both diagonals.
const int startupSprings[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};

}  // namespace

Game& Game::instance()
{
    static Game* game = new Game();
    return *game;
}

Game::Game() = default;

double Game::tick(std::uint32_t now)
{
    // Unsigned arithmetic: a wrap of the millisecond counter still gives the true gap.
    const std::uint32_t elapsed = now - lastTick;
    lastTick = now;
    frameMs = elapsed;
    dt = elapsed * 0.001;
    return dt;
}

double Game::getDt() const
{
    return dt;
}

void Game::start(const GameSettings& settings)
{
    reset();
    steady = settings.steady;
    seedRandom(settings.seed);
    reaimHeldBall = settings.reaimHeldBall;
    Input::instance().comesHome = settings.homeKey;
    Input::instance().pausesOnKeys = settings.pauseKeys;
    addStartupMasses();
    addStartupSprings();
    MassDude::masses = &towerMasses;
    MassDude::springs = &towerSprings;
    gameState = Title;
    started = true;
}

void Game::reset()
{
    TowerBuilder& builder = TowerBuilder::instance();
    builder.heldDude = nullptr;
    builder.previewSpring1 = nullptr;
    builder.previewSpring2 = nullptr;
    towerSprings.clear();
    towerMasses.clear();
    swarm.clear();
    Input::instance().reset();
    Camera::instance().reset();
    GameEvents::instance().clear();
    gameState = Title;
    gamePaused = false;
    // The settings of a plain new game until start takes the game's own.
    const GameSettings plain;
    steady = plain.steady;
    reaimHeldBall = plain.reaimHeldBall;
    seedRandom(plain.seed);
    owed = 0;
    stepsTaken = 0;
    frameMs = 0;
    dt = 0.0;
    advanced = 0.0f;
}

void Game::addStartupMasses()
{
    for (const auto& place : startupMasses) {
        auto* m = new Mass();
        m->setX(place[0]);
        m->setY(place[1]);
        towerMasses.add(m);
    }
}

void Game::addStartupSprings()
{
    for (const auto& ends : startupSprings) {
        auto* s = new Spring();
        s->attach(towerMasses.elements[ends[0]], towerMasses.elements[ends[1]]);
        s->restLength = s->measure();
        towerSprings.add(s);
    }
}

bool Game::step(double frameTime)
{
    // What the frame did not take from the last step is not wanted: nobody listens.
    GameEvents::instance().clear();
    dt = frameTime;
    stepsTaken = 0;
    if (gameState == Title || gameState == Instructions)
        return false;
    // A paused world stands still and owes nothing: the frame after the pause is a
    // frame like any other.
    if (started && gamePaused)
        advanced = 0.0f;
    else if (started && steady)
        updateSteady(dt);
    else if (started)
        update(static_cast<float>(dt));
    refreshSprings();
    return started;
}

void Game::update(float frameTime)
{
    // Any frame of 30 fps or better is one step of the whole frame time. A stall (a covered
    // or minimised window, a slow machine) must not advance the tower by one long explicit
    // step, which would wreck it (from about 20 fps the springs overshoot and the tower
    // folds): the world pauses beyond a quarter of a second, and a frame longer than 1/30 s
    // is simulated in equal sub-steps of at most 1/60 s.
    const float total = std::min(frameTime, maxFrameTime);
    const int steps = subSteps(frameTime);
    const float step = total / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        // A drawn frame refreshes the springs' geometry before the next; a sub-step too.
        if (i > 0)
            refreshSprings();
        stepWorld(step);
    }

    Camera::instance().update(total);
    // The view moved under a resting pointer: a held ball stays under the pointer.
    if (reaimHeldBall)
        Input::instance().followView();
    advanced = total;
}

void Game::updateSteady(double frameTime)
{
    owed += std::llround(std::min(frameTime, static_cast<double>(maxFrameTime)) * owedPerSecond);
    for (; owed >= owedPerStep; owed -= owedPerStep) {
        // Every step sees the springs as the last one left them, whatever frame it falls in.
        if (stepsTaken > 0)
            refreshSprings();
        update(steadyStep);
        ++stepsTaken;
    }
    advanced = steadyStep * static_cast<float>(stepsTaken);
}

int Game::subSteps(float frameTime)
{
    const float total = std::min(frameTime, maxFrameTime);
    int steps = 1;
    if (total > plainStepLimit) {
        while (total / static_cast<float>(steps) > maxSubStep * 1.0001f)
            ++steps;
    }
    return steps;
}

void Game::stepWorld(float dt)
{
    towerMasses.clearForces();
    towerSprings.updateAll(dt);
    towerMasses.update(dt);
    swarm.update(dt);
}

void Game::refreshSprings()
{
    towerSprings.measureAll();
}
