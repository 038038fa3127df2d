#pragma once

// Resets the world between tests that share a process, through the game's own reset, and
// small builders for tower fixtures.

#include "app/Game.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"

namespace testworld {

// An empty world as Game::reset leaves it: every test starts from what a new game starts
// from, never from globals reset by hand.
inline void clear()
{
    Game::instance().reset();
}

inline Mass* addMass(float x, float y)
{
    auto* m = new Mass();
    m->setX(x);
    m->setY(y);
    towerMasses.add(m);
    return m;
}

// A free ball at (x, y) in the swarm, falling as new balls do.
inline MassDude* addBall(float x, float y)
{
    auto* ball = new MassDude();
    ball->setX(x);
    ball->setY(y);
    swarm.dudes.push_back(ball);
    return ball;
}

// An active spring at its current length, as the start-up scene makes them.
inline Spring* addSpring(Mass* a, Mass* b, float stiffness = 100.0f)
{
    auto* s = new Spring();
    s->attach(a, b);
    s->restLength = s->measure();
    s->stiffness = stiffness;
    towerSprings.add(s);
    return s;
}

}  // namespace testworld
