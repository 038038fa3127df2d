#pragma once

// Towers grown the way a player grows them, for the frame benchmark's scenes and the tests
// that keep those scenes honest. Every node is a free ball picked up, dragged and let go
// through the building rules (TowerBuilder), so it joins the two masses nearest the
// pointer; every strut is a ball let go between two masses that are not yet linked.
//
// The tower is a trapezoid of triangles standing on the ground: nodes one meter apart
// along a row and rows 0.8 m apart, each row one node shorter than the one below and set
// half a meter in. Each node closes a triangle over the two nodes below it, and struts
// then join the neighbours within its row, so every triangle has all three sides. The rows
// are a little closer than in an equilateral lattice, so the two nodes below a new node
// (0.94 m away) are nearer than its neighbour in the row (1 m): the pointer placed on the
// node's own spot picks them and no other. The ground row is a chain in which each node
// hangs on its two left neighbours (springs of one and two meters), as the nearest-two
// rule gives it.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "PlayHelpers.h"
#include "WorldFixture.h"
#include "app/Game.h"
#include "app/GameEvents.h"
#include "app/TowerBuilder.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "text/PopupList.h"

namespace standing {

struct Shape {
    int width;  // nodes in an even row
    int rows;
};

// The scenes of the frame benchmark: about 10, 100 and 400 nodes. Over 30 s of play the
// first two settle to about 96 % and 88 % of their height as built; the wide one to 77 %
// (a pyramid of 406 nodes, or a lattice 20 wide and 20 high, sinks to a third).
constexpr Shape smallTower{4, 4};    // 10 nodes, 2.6 m as built
constexpr Shape mediumTower{14, 13};  // 104 nodes, 9.8 m as built
constexpr Shape largeTower{40, 12};  // 414 nodes, 9.0 m as built

constexpr float rowStep = 0.8f;  // meters between rows

inline int nodeCount(Shape shape)
{
    return shape.rows * shape.width - shape.rows * (shape.rows - 1) / 2;
}

// The height of the top row's centres as built: the ground row rests on the ground.
inline float builtHeight(Shape shape)
{
    return Mass().radius + static_cast<float>(shape.rows - 1) * rowStep;
}

// Lets a ball go at (x, y) as a player would: the pointer selects it, a press picks it up
// and a release at the same place builds whatever the rules give there.
inline void dropBall(float x, float y)
{
    testworld::addBall(x, y);
    TowerBuilder& builder = TowerBuilder::instance();
    builder.updateDrag(x, y, false);
    builder.handleButton(x, y, true, true);
    builder.handleButton(x, y, true, false);
}

inline bool joins(const Spring* s, const Mass* a, const Mass* b)
{
    return (s->endA == a && s->endB == b) || (s->endA == b && s->endB == a);
}

[[noreturn]] inline void refuse(const std::string& what)
{
    throw std::runtime_error("standing tower: " + what);
}

// A node at (x, y) closing a triangle over the linked masses a and b, its two nearest.
inline Mass* addNode(float x, float y, Mass* a, Mass* b)
{
    const int masses = towerMasses.count();
    dropBall(x, y);
    const auto& springs = towerSprings.elements;
    if (towerMasses.count() != masses + 1 || springs.size() < 2)
        refuse("a ball let go at (" + std::to_string(x) + ", " + std::to_string(y) + ") made no node");
    Mass* node = towerMasses.elements.back();
    if (!joins(springs[springs.size() - 1], b, node) && !joins(springs[springs.size() - 1], a, node))
        refuse("a node joined other masses than the two below it");
    if (!joins(springs[springs.size() - 2], a, node) && !joins(springs[springs.size() - 2], b, node))
        refuse("a node joined other masses than the two below it");
    return node;
}

// A strut between two masses that are not yet linked, the ball let go midway.
inline void addStrut(Mass* a, Mass* b)
{
    const int springs = towerSprings.count();
    dropBall((a->x + b->x) * 0.5f, (a->y + b->y) * 0.5f);
    if (towerSprings.count() != springs + 1 || !joins(towerSprings.elements.back(), a, b))
        refuse("a ball let go between two masses made no strut");
}

// Replaces the world with a fresh lattice tower of the given shape, no free balls and no
// popups (each node topping the tower raised one), ready for play.
inline void build(Shape shape)
{
    testworld::clear();
    testplay::freshPlay();
    if (shape.width < 3 || shape.rows < 2 || shape.rows > shape.width)
        refuse("a tower needs a ground row of three, two rows and a node on top");

    std::vector<std::vector<Mass*>> rows(static_cast<std::size_t>(shape.rows));
    const float ground = Mass().radius;
    // The tower stands astride x = 0, under the falling balls.
    const float left = -0.5f * static_cast<float>(shape.width - 1);
    // The ground row: two masses and a spring to start from, then the chain.
    auto& base = rows[0];
    base.push_back(testworld::addMass(left, ground));
    base.push_back(testworld::addMass(left + 1.0f, ground));
    testworld::addSpring(base[0], base[1], TowerBuilder::builtStiffness);
    for (int i = 2; i < shape.width; ++i)
        base.push_back(addNode(left + static_cast<float>(i), ground, base[i - 1], base[i - 2]));

    // Every row above is one node shorter and half a meter further in: each node over two.
    for (int j = 1; j < shape.rows; ++j) {
        const auto& below = rows[j - 1];
        auto& row = rows[j];
        const float y = ground + static_cast<float>(j) * rowStep;
        for (std::size_t i = 0; i + 1 < below.size(); ++i)
            row.push_back(addNode(left + static_cast<float>(i) + 0.5f * static_cast<float>(j), y, below[i], below[i + 1]));
        for (std::size_t i = 0; i + 1 < row.size(); ++i)
            addStrut(row[i], row[i + 1]);
    }
    // Each node that topped the tower raised a win, which the next frame would show as a
    // popup and a sound: hundreds at once, as no player builds.
    GameEvents::instance().clear();
    PopupList::instance().popups.clear();
    towerSprings.measureAll();
}

// A standing lattice, the densest tower a player can brace: `width` columns of nodes one
// meter apart and `rows` rows 0.8 m apart, every side and both diagonals of each cell a
// spring. Nearest-two building cannot place the second diagonal of a cell (the middle of a
// rectangle is as near to all four corners), so the lattice is laid out directly, its
// springs as stiff as built ones.
struct Lattice {
    int width;  // nodes in a row
    int rows;
};

constexpr Lattice smallLattice{5, 2};    // 10 nodes, 21 springs
constexpr Lattice lattice400{20, 20};    // 400 nodes, 1,482 springs
constexpr Lattice lattice1000{40, 25};   // 1,000 nodes, 3,807 springs

inline int nodeCount(Lattice lattice)
{
    return lattice.width * lattice.rows;
}

inline int springCount(Lattice lattice)
{
    const int w = lattice.width;
    const int h = lattice.rows;
    return (w - 1) * h + w * (h - 1) + 2 * (w - 1) * (h - 1);
}

inline float builtHeight(Lattice lattice)
{
    return Mass().radius + static_cast<float>(lattice.rows - 1) * rowStep;
}

// Replaces the world with a fresh lattice standing astride x = 0, no free balls and no
// popups, ready for play.
inline void build(Lattice lattice)
{
    testworld::clear();
    testplay::freshPlay();
    if (lattice.width < 2 || lattice.rows < 2)
        refuse("a lattice needs two columns and two rows");
    const float ground = Mass().radius;
    const float left = -0.5f * static_cast<float>(lattice.width - 1);
    std::vector<Mass*> below;
    for (int j = 0; j < lattice.rows; ++j) {
        std::vector<Mass*> row;
        for (int i = 0; i < lattice.width; ++i) {
            Mass* node = testworld::addMass(left + static_cast<float>(i), ground + static_cast<float>(j) * rowStep);
            if (i > 0)
                testworld::addSpring(row.back(), node, TowerBuilder::builtStiffness);
            if (j > 0) {
                testworld::addSpring(below[i], node, TowerBuilder::builtStiffness);
                if (i > 0) {
                    testworld::addSpring(below[i - 1], node, TowerBuilder::builtStiffness);
                    testworld::addSpring(below[i], row.back(), TowerBuilder::builtStiffness);
                }
            }
            row.push_back(node);
        }
        below = row;
    }
    towerSprings.measureAll();
}

// Plays `seconds` of game time in frames of frameTime seconds, the swarm raining in and
// climbing, and refreshes the springs between frames as drawing does.
inline void settle(double frameTime, double seconds)
{
    for (double t = 0.0; t < seconds; t += frameTime) {
        Game::instance().update(static_cast<float>(frameTime));
        towerSprings.measureAll();
    }
}

// A tower stands when its top keeps at least this share of the height it was built to.
constexpr float standingShare = 0.6f;

inline bool stands(Shape shape)
{
    return towerMasses.height >= standingShare * builtHeight(shape);
}

// The soft springs of a lattice give under the rows above them: a 20 x 20 or 40 x 25 one
// settles to 32 to 55 % of its built height, its cells squashed but every row standing.
// It stands while it keeps this share.
constexpr float latticeStandingShare = 0.3f;

inline bool stands(Lattice lattice)
{
    return towerMasses.height >= latticeStandingShare * builtHeight(lattice);
}

// The game's starting zoom (5 m from the plane), its view centred on the top of the tower
// (the camera's next update keeps it above the ground).
inline void viewTop()
{
    testplay::freshCamera();
    Camera::instance().offsetY = -towerMasses.height;
}

// Zoomed out from the starting view until the whole tower and a meter around it fit.
inline void viewWhole()
{
    float left = 0.0f;
    float right = 0.0f;
    for (const Mass* m : towerMasses.elements) {
        left = std::min(left, m->x);
        right = std::max(right, m->x);
    }
    testplay::freshCamera();
    Camera& camera = Camera::instance();
    const double half = std::max({5.0, towerMasses.height * 0.5 + 1.0, right + 1.0, -left + 1.0});
    camera.offsetX = -(left + right) * 0.5;
    camera.offsetY = -std::max(half, towerMasses.height * 0.5);
    camera.offsetZ = -half;
    // The backdrop lies 2 mm behind the plane: the whole scene must be nearer than the far
    // plane, or the frame is plain clear colour.
    if (half + 0.01 >= Camera::farPlane)
        refuse("the whole tower does not fit before the far plane");
}

}  // namespace standing
