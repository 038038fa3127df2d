/*
 * Holds the game's two tower lists and the two list operations that only masses have. The step
 * integrates every mass, pins any mass whose bottom reaches the ground, and records the height and
 * the tallest mass. The search finds the two nearest active masses to a point.
 */
#include "physics/EntityList.h"

#include <algorithm>

#include "physics/MathHelpers.h"

EntityList<Mass> towerMasses;
EntityList<Spring> towerSprings;

template <>
void EntityList<Mass>::update(float dt)
{
    // Starting at zero means a step where no mass is above zero leaves height at 0 and tallest
    // null, so topX and topY keep their previous values.
    float highest = 0.0f;
    const Mass* tallest = nullptr;
    WorkMeter::add(elements.size());
    for (Mass* m : elements) {
        m->update(dt);
        // Whatever touches the ground stays there for the rest of the game.
        if (m->y - m->radius <= Mass::ground) {
            m->setY(m->radius);
            m->anchored = true;
            m->velX = 0.0f;
            m->velY = 0.0f;
        }
        // Strictly greater: of equal heights the earlier mass is the tallest.
        if (m->y > highest) {
            highest = m->y;
            tallest = m;
        }
    }
    height = highest;
    best = std::max(best, highest);
    if (tallest) {
        topX = tallest->x;
        topY = tallest->y;
    }
}

template <>
EntityList<Mass>::NearestPair EntityList<Mass>::nearestTwo(float px, float py) const
{
    NearestPair result;
    // With fewer than two masses, both results stay null.
    if (elements.size() < 2)
        return result;
    double bestDist = 1e10;
    double secondDist = 1e10;
    WorkMeter::add(elements.size());
    for (Mass* m : elements) {
        if (!m->active)
            continue;
        const double d = distanceSquared(px, py, m->x, m->y);
        // A new nearest pushes the old nearest down to second. For squared distances 4, 1, 2 in
        // that order, the second ends up as the mass at 2.
        if (d < bestDist) {
            result.second = result.nearest;
            secondDist = bestDist;
            result.nearest = m;
            bestDist = d;
        } else if (d < secondDist) {
            result.second = m;
            secondDist = d;
        }
    }
    return result;
}
