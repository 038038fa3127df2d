// Drawing of a spring: kept apart from the physics so that it alone needs OpenGL.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "gfx/SpriteBatch.h"
#include "physics/Mass.h"
#include "physics/MathHelpers.h"
#include "physics/Spring.h"

namespace {

// The one-argument arctangent of dy / dx in degrees, between -90 and 90. Two ends on
// one point have no direction; their band has no length, so any angle serves: 0.
float bandAngle(float dx, float dy)
{
    if (dx == 0.0f && dy == 0.0f)
        return 0.0f;
    return static_cast<float>(radToDeg(std::atan(static_cast<double>(dy / dx))));
}

}  // namespace

void Spring::draw()
{
    SpriteBatch batch;
    drawIn(batch);
}

void Spring::drawIn(SpriteBatch& batch)
{
    if (hidden)
        return;
    const float colour[4] = {0.0f, 0.0f, 0.0f, active ? 1.0f : 0.5f};

    // The force of the next step reads this geometry: drawing keeps it fresh.
    refresh();
    const float angle = bandAngle(dx, dy);
    const float width = std::min(endA->radius, endB->radius);
    batch.addTurned(sprite, colour, endB->x + dx * 0.5f, endB->y + dy * 0.5f, angle + 90.0f, 2.0f * width, length);
}
