#include "physics/Spring.h"

#include <cmath>

#include "physics/Mass.h"

Spring::Spring() = default;

Spring::~Spring() = default;

void Spring::attach(Mass* a, Mass* b)
{
    endA = a;
    endB = b;
    measure();
}

float Spring::measure()
{
    dx = endA->x - endB->x;
    dy = endA->y - endB->y;
    length = std::sqrt(dx * dx + dy * dy);
    return length;
}

void Spring::update(float /*dt*/)
{
    if (!active || hidden)
        return;

    const float force = -(length - restLength) * stiffness;
    // Two ends on one point have no direction to push along: only the damping acts then,
    // so the tower never sees a NaN.
    float pullX = 0.0f;
    float pullY = 0.0f;
    if (length > 0.0f) {
        pullX = force * dx / length;
        pullY = force * dy / length;
    }
    const float fx = pullX - velocityDamping * (endA->velX - endB->velX);
    const float fy = pullY - velocityDamping * (endA->velY - endB->velY);
    endA->forceX += fx;
    endA->forceY += fy;
    endB->forceX -= fx;
    endB->forceY -= fy;
}
