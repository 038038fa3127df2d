/*
 * Keeps the free balls at a target count, owning each one it allocates: update steps every ball
 * and then spawns more until there are size of them. nearest finds the closest active ball, remove
 * deletes one and drops it as the selection if it was selected, and clear deletes all and resets
 * the counters.
 */
#include "physics/DudeSwarm.h"

#include <algorithm>
#include <cmath>

#include "physics/MathHelpers.h"
#include "physics/WorkMeter.h"

DudeSwarm swarm;

void DudeSwarm::update(float dt)
{
    WorkMeter::add(dudes.size());
    for (MassDude* ball : dudes)
        ball->update(dt);
    // New balls come after the loop, so they first move in the next step.
    while (dudes.size() < static_cast<size_t>(size)) {
        dudes.push_back(spawn());
        ++spawned;
    }
}

MassDude* DudeSwarm::spawn() const
{
    // The draws happen in this order: phase, wobble rate (constructor), x, y, mass.
    auto* ball = new MassDude();
    ball->setX(randomFraction(10.0f) - 5.0f);
    // Balls start 15 to 45 units above MassDude::masses->height.
    ball->setY(randomFraction(30.0f) + MassDude::masses->height + 15.0f);
    // Mass lies between 0.15 and 0.35, and the radius follows its square root.
    ball->mass = randomFraction(0.2f) + 0.15f;
    ball->radius = std::sqrt(ball->mass) * Mass::radiusFactor;
    ball->setSprite(dudeSprite);
    return ball;
}

MassDude* DudeSwarm::nearest(float px, float py) const
{
    MassDude* result = nullptr;
    // Returns null when no ball is active.
    double best = 1e10;
    WorkMeter::add(dudes.size());
    for (MassDude* ball : dudes) {
        if (!ball->active)
            continue;
        const double d = distanceSquared(px, py, ball->x, ball->y);
        if (d < best) {
            best = d;
            result = ball;
        }
    }
    return result;
}

void DudeSwarm::clear()
{
    for (MassDude* ball : dudes)
        delete ball;
    dudes.clear();
    selected = nullptr;
    selectorAngle = 0.0f;
    spawned = 0;
}

void DudeSwarm::remove(MassDude* ball)
{
    // The selection is cleared even when the ball is not in the list.
    if (ball == selected)
        selected = nullptr;
    auto it = std::find(dudes.begin(), dudes.end(), ball);
    WorkMeter::add(dudes.size());
    if (it == dudes.end())
        return;
    delete *it;
    dudes.erase(it);
}
