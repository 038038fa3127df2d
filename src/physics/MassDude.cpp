#include "physics/MassDude.h"

#include <cmath>

#include "physics/EntityList.h"
#include "physics/MathHelpers.h"

namespace {

const float wobbleAmplitude = 0.25f;  // stretch swings 0.95 to 1.45 around its centre
const float wobbleCentre = 1.2f;
const float arrivalShare = 0.99f;     // a climb this far along snaps onto the target
const int randomClimbChance = 10;     // draws 0..10 of 100 climb to a random neighbour
const float fullTurn = 6.2831855f;    // radians in one swing of the wobble

const float wobbleClockLimit = 4096.0f;  // seconds the wobble clock runs before it wraps

// The wobble clock simply runs on with the frame time. Only a ball left lying for more
// than an hour has its clock taken back by whole wobble periods (fullTurn / rate seconds),
// which keeps the clock precise and leaves the wobble exactly as it was.
float wrapWobbleClock(float clock, float rate)
{
    if (!(clock > wobbleClockLimit))
        return clock;
    const float period = fullTurn / rate;
    if (!(period > 0.0f) || !std::isfinite(period))
        return clock;
    return std::fmod(clock, period);
}

}  // namespace

EntityList<Mass>* MassDude::masses = &towerMasses;
EntityList<Spring>* MassDude::springs = &towerSprings;

MassDude::MassDude()
    : phase(randomFraction(6.28f)), wobbleRate(randomFraction(5.0f) + 5.0f)
{
}

MassDude::~MassDude() = default;

void MassDude::update(float dt)
{
    phase = wrapWobbleClock(phase + dt, wobbleRate);
    stretch = wobbleAmplitude * std::sin(phase * wobbleRate) + wobbleCentre;

    switch (state) {
    case Falling:
        fall(dt);
        break;
    case SeekTower:
        seekTower();
        break;
    case WalkToTower:
        if (walkToTarget(dt))
            state = ChooseNext;
        break;
    case ChooseNext:
        chooseNext();
        break;
    case Climbing:
        if (climbToTarget(dt))
            state = ChooseNext;
        break;
    case Held:
        // A held ball wobbles at twice the rate.
        phase = wrapWobbleClock(phase + dt, wobbleRate);
        break;
    default:
        break;
    }
}

void MassDude::fall(float dt)
{
    // The world's gravity alone: no drag, no limit, no sideways motion (see Mass::gravity).
    y = y + velY * dt + 0.5f * gravity * dt * dt;
    velY = velY + gravity * dt;
    if (y - radius < ground) {
        setY(radius);
        velY = 0.0f;
        state = SeekTower;
    }
}

void MassDude::seekTower()
{
    const auto pair = masses->nearestTwo(x, y);
    // With fewer than two tower masses there is nothing to walk to yet.
    if (!pair.nearest || !pair.second)
        return;
    target = (pair.nearest->y < pair.second->y) ? pair.nearest : pair.second;
    progress = 0.0f;
    state = WalkToTower;
}

bool MassDude::walkToTarget(float dt)
{
    const float d = target->x - x;
    if (d != 0.0f)
        x = x + walkSpeed * dt * d / std::fabs(d);
    if (std::fabs(d) < 0.25f * target->radius) {
        x = target->x;
        y = target->y;
        return true;
    }
    return false;
}

void MassDude::chooseNext()
{
    Mass* buffer[maxNeighbours];
    const int n = springs->neighbours(target, buffer, maxNeighbours);
    const int r = randomInt(100);
    Mass* next = nullptr;
    if (r > randomClimbChance) {
        float best = -1e10f;
        for (int i = 0; i < n; ++i) {
            if (buffer[i]->y > best) {
                best = buffer[i]->y;
                next = buffer[i];
            }
        }
    } else if (n > 0) {
        next = buffer[randomInt(n)];
    }
    from = target;
    target = next;
    progress = 0.0f;
    state = Climbing;
}

bool MassDude::climbToTarget(float dt)
{
    if (!target || !from) {
        target = nullptr;
        from = nullptr;
        progress = 0.0f;
        state = Falling;
        return false;
    }
    const float ex = target->x - from->x;
    const float ey = target->y - from->y;
    const float length = std::sqrt(ex * ex + ey * ey);
    // Two ends on one point: there is no way to go, so the ball is there at once.
    if (!(length > 0.0f)) {
        x = target->x;
        y = target->y;
        progress = 1.0f;
        return true;
    }
    const float s = progress * length + climbSpeed * dt;
    setX(from->x + ex / length * s);
    setY(from->y + ey / length * s);
    const float ox = x - from->x;
    const float oy = y - from->y;
    progress = std::sqrt(ox * ox + oy * oy) / length;
    if (progress > arrivalShare) {
        x = target->x;
        y = target->y;
        progress = 1.0f;
        return true;
    }
    return false;
}
