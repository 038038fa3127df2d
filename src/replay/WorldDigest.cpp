#include "replay/WorldDigest.h"

#include <cstring>

#include "app/Camera.h"
#include "app/Game.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/WorkMeter.h"

std::uint64_t WorldDigest::compute()
{
    WorkMeter::add(towerMasses.elements.size() + swarm.dudes.size());
    WorldDigest d;
    d.add(static_cast<std::uint32_t>(gameState), 4);
    d.add(towerMasses.elements.size(), 4);
    for (const Mass* m : towerMasses.elements) {
        d.addFloat(m->x).addFloat(m->y).addFloat(m->velX).addFloat(m->velY);
        d.add(m->active, 1).add(m->anchored, 1).add(m->hidden, 1);
    }
    d.add(swarm.dudes.size(), 4);
    for (const MassDude* ball : swarm.dudes) {
        d.addFloat(ball->x).addFloat(ball->y).addFloat(ball->velX).addFloat(ball->velY);
        d.add(static_cast<std::uint32_t>(ball->state), 4).add(ball->active, 1).add(ball->hidden, 1);
    }
    d.add(towerSprings.elements.size(), 4);
    const Camera& camera = Camera::instance();
    d.addDouble(camera.offsetX).addDouble(camera.offsetY).addDouble(camera.offsetZ);
    // A paused game is another world than a running one; a running game's digest is the
    // one it always had.
    if (gamePaused)
        d.add(1, 1);
    return d.value();
}

WorldDigest& WorldDigest::add(std::uint64_t value, int bytes)
{
    // Byte by byte from the lowest, so the digest is the same on every byte order.
    for (int i = 0; i < bytes; ++i) {
        hash ^= (value >> (8 * i)) & 0xff;
        hash *= 0x100000001b3ull;  // the FNV 64-bit prime
    }
    return *this;
}

WorldDigest& WorldDigest::addFloat(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return add(bits, 4);
}

WorldDigest& WorldDigest::addDouble(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return add(bits, 8);
}
