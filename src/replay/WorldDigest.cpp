/*
 * Folds the live world into 64-bit FNV-1a digests that a replay compares with the ones recorded.
 * compute and whole read the global tower lists, the swarm, camera, input, tower builder and game,
 * and feed their fields through add, addFloat, addDouble and addMass in a fixed order. That order
 * is part of what was recorded: reordering or inserting a field changes every digest, so they no
 * longer match the digests already in recordings. ofFormat picks the digest for a recording's
 * format version. Places turns pointers into list positions, so a digest depends on the world's
 * shape and not on where objects sit in memory.
 */
#include "replay/WorldDigest.h"

#include <cstring>
#include <unordered_map>

#include "app/Camera.h"
#include "app/Game.h"
#include "app/Input.h"
#include "app/TowerBuilder.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"
#include "physics/WorkMeter.h"
#include "replay/ReplayFormat.h"

namespace {

// Where each mass and spring is in the world: a tower mass by its place in the list, a
// free ball by its place after the tower masses, a spring by its place among the springs;
// all bits set for none. A pointer's address would differ from run to run.
class Places {
public:
    // Tower masses and free balls share one numbering, with balls continuing after the last tower
    // mass; springs are numbered from 0 on their own. Example: 3 tower masses and 2 balls get
    // places 0 to 2 and 3 to 4.
    Places()
    {
        std::size_t i = 0;
        for (const Mass* m : towerMasses.elements)
            places[m] = i++;
        for (const MassDude* ball : swarm.dudes)
            places[static_cast<const Mass*>(ball)] = i++;
        i = 0;
        for (const Spring* s : towerSprings.elements)
            places[s] = i++;
    }
    std::uint64_t of(const Mass* m) const { return find(m); }
    std::uint64_t of(const Spring* s) const { return find(s); }

private:
    // Keys are untyped addresses, so one map serves both masses and springs. A null pointer gives
    // all bits set (~0) without a lookup.
    std::uint64_t find(const void* element) const
    {
        if (!element)
            return ~0ull;
        const auto found = places.find(element);
        return found == places.end() ? ~1ull : found->second;  // ~1: one the world does not hold
    }

    std::unordered_map<const void*, std::uint64_t> places;
};

}  // namespace

std::uint64_t WorldDigest::compute()
{
    // Adds to WorkMeter the number of masses and balls this digest visits.
    WorkMeter::add(towerMasses.elements.size() + swarm.dudes.size());
    WorldDigest d;
    d.add(static_cast<std::uint32_t>(gameState), 4);
    // Each list's size goes in before its items, so the same values split differently between the
    // lists give different input. add keeps only the low 4 bytes of a size.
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

std::uint64_t WorldDigest::whole()
{
    WorkMeter::add(towerMasses.elements.size() + towerSprings.elements.size() + swarm.dudes.size());
    WorldDigest d;
    // Places is built once, from the same lists the loops below read, before any pointer is turned
    // into a place.
    const Places place;
    // Unlike compute, the pause always enters as a byte, 0 or 1.
    d.add(static_cast<std::uint32_t>(gameState), 4).add(gamePaused, 1);
    d.add(towerMasses.elements.size(), 4);
    for (const Mass* m : towerMasses.elements)
        d.addMass(*m);
    d.addFloat(towerMasses.height).addFloat(towerMasses.topX).addFloat(towerMasses.topY).addFloat(towerMasses.best);
    d.add(towerSprings.elements.size(), 4);
    for (const Spring* s : towerSprings.elements) {
        // A spring's ends go in as places of 8 bytes each: a tower mass's index, a ball's index
        // after the masses, ~0 for none, or ~1 for a mass outside both lists.
        d.add(place.of(s->endA), 8).add(place.of(s->endB), 8);
        d.addFloat(s->stiffness).addFloat(s->restLength).addFloat(s->dx).addFloat(s->dy).addFloat(s->length);
        d.add(s->active, 1).add(s->hidden, 1);
    }
    d.add(swarm.dudes.size(), 4);
    for (const MassDude* ball : swarm.dudes) {
        d.addMass(*ball);
        d.add(static_cast<std::uint32_t>(ball->state), 4);
        d.addFloat(ball->phase).addFloat(ball->wobbleRate).addFloat(ball->stretch).addFloat(ball->progress);
        d.add(place.of(ball->target), 8).add(place.of(ball->from), 8);
        d.addFloat(ball->scale).addFloat(ball->opacity).addFloat(ball->tint);
    }
    d.add(place.of(swarm.selected), 8).add(static_cast<std::uint64_t>(swarm.spawned), 8);

    // The random stream's whole state goes in, so two worlds that look alike but would draw
    // different numbers next still differ.
    const RandomState random = randomState();
    for (std::uint32_t value : random.ring)
        d.add(value, 4);
    d.add(static_cast<std::uint32_t>(random.next), 4).add(random.seeded, 1);

    const TowerBuilder& builder = TowerBuilder::instance();
    d.add(place.of(builder.heldDude), 8);
    d.add(place.of(builder.previewSpring1), 8);
    d.add(place.of(builder.previewSpring2), 8);

    const Input& input = Input::instance();
    d.addFloat(input.worldX).addFloat(input.worldY).addFloat(input.screenX).addFloat(input.screenY);
    for (std::int16_t state : input.buttonState)
        d.add(static_cast<std::uint16_t>(state), 2);
    d.add(input.inWindow, 1).add(input.pointerMapped, 1).add(input.scrollingSuppressed(), 1);
    d.addDouble(input.pointerX).addDouble(input.pointerY);
    d.addDouble(input.mappedOffsetX).addDouble(input.mappedOffsetY).addDouble(input.mappedOffsetZ);

    const Camera& camera = Camera::instance();
    // Unlike compute, the window's size is part of the whole digest.
    d.add(static_cast<std::uint32_t>(camera.windowWidth), 4).add(static_cast<std::uint32_t>(camera.windowHeight), 4);
    d.addDouble(camera.fovY).addDouble(camera.offsetX).addDouble(camera.offsetY).addDouble(camera.offsetZ);
    d.addFloat(camera.scrollX).addFloat(camera.scrollY).addFloat(camera.cornerX).addFloat(camera.cornerY);

    const Game& game = Game::instance();
    d.add(game.started, 1).add(game.steady, 1).add(game.reaimHeldBall, 1);
    d.add(static_cast<std::uint64_t>(game.owed), 8);
    return d.value();
}

std::uint64_t WorldDigest::ofFormat(std::uint16_t formatVersion)
{
    // The format version picks the digest: at or above ReplayFormat::wholeDigestSince the whole
    // world, below it compute, so older recordings still check against the digests they hold.
    return formatVersion >= ReplayFormat::wholeDigestSince ? whole() : compute();
}

WorldDigest& WorldDigest::add(std::uint64_t value, int bytes)
{
    // Byte by byte from the lowest, so the digest is the same on every byte order.
    for (int i = 0; i < bytes; ++i) {
        // Only the low bytes count: add(0x0102, 2) folds 0x02 and then 0x01, and any bytes above
        // the count given are ignored.
        hash ^= (value >> (8 * i)) & 0xff;
        hash *= 0x100000001b3ull;  // the FNV 64-bit prime
    }
    return *this;
}

WorldDigest& WorldDigest::addMass(const Mass& m)
{
    // A field added to Mass does not enter the digest until it is listed here.
    addFloat(m.mass).addFloat(m.radius).addFloat(m.forceX).addFloat(m.forceY);
    addFloat(m.x).addFloat(m.y).addFloat(m.velX).addFloat(m.velY);
    addFloat(m.damping).addFloat(m.gravityX).addFloat(m.gravityY);
    return add(m.active, 1).add(m.anchored, 1).add(m.hidden, 1);
}

WorldDigest& WorldDigest::addFloat(float value)
{
    std::uint32_t bits = 0;
    // The bit pattern goes in, so 0.0 and -0.0 give different digests, as do NaNs with different
    // bits.
    std::memcpy(&bits, &value, sizeof bits);
    return add(bits, 4);
}

WorldDigest& WorldDigest::addDouble(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return add(bits, 8);
}
