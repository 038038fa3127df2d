/*
 * Moves a tower mass. update integrates only an active, visible, unanchored mass. integrate adds
 * gravity and drag to the accumulated force, clamps the acceleration, and then advances position
 * and velocity.
 */
#include "physics/Mass.h"

#include <algorithm>
#include <cmath>

Mass::Mass() = default;

Mass::~Mass() = default;

void Mass::update(float dt)
{
    if (active && !hidden && !anchored)
        integrate(dt);
}

void Mass::setX(float newX)
{
    x = newX;
}

void Mass::setY(float newY)
{
    y = newY;
}

void Mass::setSprite(int list)
{
    sprite = list;
}

void Mass::integrate(float dt)
{
    // The sum overwrites the accumulator. For an unsprung 0.25 kg mass at rest, forceY becomes
    // -2.4525, which gives an acceleration of -9.81.
    forceX = gravityX * mass - damping * velX + forceX;
    forceY = gravityY * mass - damping * velY + forceY;

    const float inverseMass = 1.0f / mass;
    // The clamp works per axis. For example, 20 N on 0.25 kg gives 80, which is clamped to 45.
    const float ax = std::clamp(forceX * inverseMass, -accelerationLimit, accelerationLimit);
    const float ay = std::clamp(forceY * inverseMass, -accelerationLimit, accelerationLimit);

    // The position uses the velocity from before this step.
    x = x + velX * dt + 0.5f * ax * dt * dt;
    y = y + velY * dt + 0.5f * ay * dt * dt;
    velX = velX + ax * dt;
    velY = velY + ay * dt;
}

void Mass::copyFrom(const Mass& ball)
{
    mass = ball.mass;
    // The radius is derived from the new mass: a mass of 1 gives a radius of 0.43.
    radius = std::sqrt(mass) * radiusFactor;
    setX(ball.x);
    setY(ball.y);
    velX = ball.velX;
    velY = ball.velY;
}
