/*
 * Copies the whole simulated world into a WorldSnapshot and puts it back. take copies every tower
 * mass, spring and free ball by value and replaces each pointer between them with a position in
 * the global lists. It also copies the swarm's selection, the tower builder, input, camera, event
 * queue, screen, pause, random state and game timing. restore empties the lists and builds fresh
 * objects, turning positions back into pointers, so the rebuilt world never shares objects with
 * the copy. bytes estimates what a copy holds, and fingerprint digests the copy itself without
 * restoring it.
 */
#include "replay/WorldSnapshot.h"

#include <algorithm>
#include <unordered_map>

#include "app/Game.h"
#include "app/GameState.h"
#include "app/TowerBuilder.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "replay/WorldDigest.h"

namespace {

// The places of the world's masses and balls, to turn pointers into places.
struct Places {
    // Separate maps for tower masses and balls keep which list a place belongs to; a ball is keyed
    // through its Mass base pointer.
    std::unordered_map<const Mass*, int> masses;
    std::unordered_map<const Mass*, int> balls;

    Places()
    {
        for (std::size_t i = 0; i < towerMasses.elements.size(); ++i)
            masses.emplace(towerMasses.elements[i], static_cast<int>(i));
        for (std::size_t i = 0; i < swarm.dudes.size(); ++i)
            balls.emplace(swarm.dudes[i], static_cast<int>(i));
    }

    // Either lookup gives -1 for a null pointer or for one that is not in its list.
    int mass(const Mass* m) const
    {
        const auto it = masses.find(m);
        return it == masses.end() ? -1 : it->second;
    }

    int ball(const Mass* m) const
    {
        const auto it = balls.find(m);
        return it == balls.end() ? -1 : it->second;
    }
};

// This is a linear search. A null pointer, or a spring that is not in the list, gives -1.
int springPlace(const Spring* s)
{
    const auto& list = towerSprings.elements;
    const auto it = std::find(list.begin(), list.end(), s);
    return s && it != list.end() ? static_cast<int>(it - list.begin()) : -1;
}

// A negative place gives null; a place of 0 or more must lie within the list.
template <class T>
T* at(std::vector<T*>& list, int place)
{
    return place >= 0 ? list[static_cast<std::size_t>(place)] : nullptr;
}

}  // namespace

void WorldSnapshot::take()
{
    const Places places;
    masses.clear();
    // Tower masses are copied in list order, so each copy's index is the place that the links
    // record.
    for (const Mass* m : towerMasses.elements)
        masses.push_back(*m);
    height = towerMasses.height;
    best = towerMasses.best;
    topX = towerMasses.topX;
    topY = towerMasses.topY;

    springs.clear();
    for (const Spring* s : towerSprings.elements)
        springs.push_back({*s, {places.mass(s->endA), places.ball(s->endA)}, {places.mass(s->endB), places.ball(s->endB)}});

    balls.clear();
    for (const MassDude* b : swarm.dudes)
        balls.push_back({*b, places.mass(b->target), places.mass(b->from)});
    selected = places.ball(swarm.selected);
    selectorAngle = swarm.selectorAngle;
    spawned = swarm.spawned;

    const TowerBuilder& builder = TowerBuilder::instance();
    held = places.ball(builder.heldDude);
    preview1 = springPlace(builder.previewSpring1);
    preview2 = springPlace(builder.previewSpring2);

    // Input and Camera are copied whole into optionals; restore puts each back only when it is
    // set.
    input.emplace(Input::instance());
    camera.emplace(Camera::instance());
    events = GameEvents::instance().queue;
    state = gameState;
    paused = gamePaused;
    random = randomState();
    const Game& g = Game::instance();
    game = {g.frameMs, g.dt, g.advanced, g.started, g.steady, g.owed, g.stepsTaken, g.reaimHeldBall};
}

Mass* WorldSnapshot::pointerOf(const Link& link)
{
    // The tower-mass place wins; otherwise the ball place is used, and -1 there gives null.
    if (link.mass >= 0)
        return at(towerMasses.elements, link.mass);
    return at(swarm.dudes, link.ball);
}

void WorldSnapshot::restore() const
{
    // Order matters: masses come first because balls' target and from point into them, then balls
    // because spring ends may be balls, then springs, and last the builder's pointers into balls
    // and springs.
    towerSprings.clear();
    towerMasses.clear();
    swarm.clear();
    for (const Mass& m : masses)
        towerMasses.elements.push_back(new Mass(m));
    towerMasses.height = height;
    towerMasses.best = best;
    towerMasses.topX = topX;
    towerMasses.topY = topY;

    for (const BallCopy& b : balls) {
        // Every object is allocated afresh from the copy, so one snapshot can be restored any
        // number of times and the world never shares objects with it.
        auto* ball = new MassDude(b.ball);
        ball->target = at(towerMasses.elements, b.target);
        ball->from = at(towerMasses.elements, b.from);
        swarm.dudes.push_back(ball);
    }
    swarm.selected = at(swarm.dudes, selected);
    swarm.selectorAngle = selectorAngle;
    swarm.spawned = spawned;

    for (const SpringCopy& s : springs) {
        auto* spring = new Spring(s.spring);
        spring->endA = pointerOf(s.endA);
        spring->endB = pointerOf(s.endB);
        towerSprings.elements.push_back(spring);
    }

    TowerBuilder& builder = TowerBuilder::instance();
    builder.heldDude = at(swarm.dudes, held);
    builder.previewSpring1 = at(towerSprings.elements, preview1);
    builder.previewSpring2 = at(towerSprings.elements, preview2);

    // The window's size is the window's: it stays what the window made it.
    Camera& view = Camera::instance();
    const int width = view.windowWidth;
    const int windowHeight = view.windowHeight;
    // A snapshot without a camera or input leaves the live ones as they are; the window size read
    // above is written back either way.
    if (camera)
        view = *camera;
    view.windowWidth = width;
    view.windowHeight = windowHeight;
    if (input)
        Input::instance() = *input;
    // The event queue is replaced, so events pending when the copy was taken come back and any
    // queued since are gone.
    GameEvents::instance().queue = events;
    gameState = state;
    gamePaused = paused;
    setRandomState(random);
    Game& g = Game::instance();
    g.frameMs = game.frameMs;
    g.dt = game.dt;
    g.advanced = game.advanced;
    g.started = game.started;
    g.steady = game.steady;
    g.owed = game.owed;
    g.stepsTaken = game.stepsTaken;
    g.reaimHeldBall = game.reaimHeldBall;
}

std::size_t WorldSnapshot::bytes() const
{
    // An estimate of memory: the object itself, which includes the Input and Camera optionals,
    // plus each vector's capacity rather than its size, so reserved but unused room counts too.
    return sizeof *this + masses.capacity() * sizeof(Mass) + springs.capacity() * sizeof(SpringCopy) +
           balls.capacity() * sizeof(BallCopy) + events.capacity() * sizeof(GameEvents::Event);
}

std::uint64_t WorldSnapshot::fingerprint() const
{
    WorldDigest d;
    // The copy's own fields go in, with places standing for pointers, so two copies of one world
    // give one value without either being restored.
    d.add(masses.size(), 4);
    for (const Mass& m : masses)
        d.addMass(m);
    d.addFloat(height).addFloat(best).addFloat(topX).addFloat(topY);
    d.add(springs.size(), 4);
    for (const SpringCopy& c : springs) {
        const Spring& s = c.spring;
        d.addFloat(s.stiffness).addFloat(s.restLength).add(s.active, 1).add(s.hidden, 1);
        d.addFloat(s.dx).addFloat(s.dy).addFloat(s.length);
        // A place of -1 enters as 32 bits all set.
        d.add(static_cast<std::uint32_t>(c.endA.mass), 4).add(static_cast<std::uint32_t>(c.endA.ball), 4);
        d.add(static_cast<std::uint32_t>(c.endB.mass), 4).add(static_cast<std::uint32_t>(c.endB.ball), 4);
    }
    d.add(balls.size(), 4);
    for (const BallCopy& c : balls) {
        const MassDude& b = c.ball;
        d.addMass(b);
        d.add(static_cast<std::uint32_t>(b.state), 4).addFloat(b.phase).addFloat(b.wobbleRate).addFloat(b.stretch);
        d.addFloat(b.progress).addFloat(b.scale).addFloat(b.opacity).addFloat(b.tint);
        d.add(static_cast<std::uint32_t>(c.target), 4).add(static_cast<std::uint32_t>(c.from), 4);
    }
    d.add(static_cast<std::uint32_t>(selected), 4).addFloat(selectorAngle).add(static_cast<std::uint64_t>(spawned), 8);
    d.add(static_cast<std::uint32_t>(held), 4).add(static_cast<std::uint32_t>(preview1), 4);
    d.add(static_cast<std::uint32_t>(preview2), 4);
    // Input and camera enter only when the copy holds them. The camera's window size stays out,
    // since restore keeps the live window's size.
    if (input) {
        const Input& in = *input;
        d.addFloat(in.worldX).addFloat(in.worldY).addFloat(in.screenX).addFloat(in.screenY);
        for (std::int16_t button : in.buttonState)
            d.add(static_cast<std::uint16_t>(button), 2);
        d.add(in.inWindow, 1).add(in.pointerMapped, 1).addDouble(in.pointerX).addDouble(in.pointerY);
        d.addDouble(in.mappedOffsetX).addDouble(in.mappedOffsetY).addDouble(in.mappedOffsetZ);
        // The one private field: whether the last motion's scrolling was suppressed.
        d.add(in.scrollingSuppressed(), 1);
    }
    if (camera) {
        const Camera& c = *camera;
        d.addDouble(c.fovY).addDouble(c.offsetX).addDouble(c.offsetY).addDouble(c.offsetZ);
        d.addFloat(c.scrollX).addFloat(c.scrollY).addFloat(c.cornerX).addFloat(c.cornerY);
    }
    // Pending events are part of the digest because restore brings them back.
    d.add(events.size(), 4);
    for (const GameEvents::Event& e : events)
        d.add(static_cast<std::uint32_t>(e.kind), 4).add(static_cast<std::uint32_t>(e.sample), 4).addFloat(e.x).addFloat(e.y);
    d.add(static_cast<std::uint32_t>(state), 4).add(paused, 1);
    for (std::uint32_t word : random.ring)
        d.add(word, 4);
    d.add(static_cast<std::uint32_t>(random.next), 4).add(random.seeded, 1);
    d.add(game.frameMs, 4).addDouble(game.dt).addFloat(game.advanced).add(game.started, 1).add(game.steady, 1);
    d.add(static_cast<std::uint64_t>(game.owed), 8).add(static_cast<std::uint32_t>(game.stepsTaken), 4);
    d.add(game.reaimHeldBall, 1);
    return d.value();
}
