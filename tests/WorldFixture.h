#pragma once

// Resets the game-wide lists between tests that share a process, and small builders for
// tower fixtures.

#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"

namespace testworld {

inline void clear()
{
    towerSprings.clear();
    towerMasses.clear();
    // The swarm as a new game has it, except for its count of balls made so far.
    const long spawned = swarm.spawned;
    swarm.clear();
    swarm.spawned = spawned;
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
