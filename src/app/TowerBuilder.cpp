#include "app/TowerBuilder.h"

#include <cmath>

#include "app/GameEvents.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"

namespace {

// A pointer below the ground acts as if it were on the ground line.
float clampToGround(float y)
{
    const double ground = Mass::ground;
    if (ground > y)
        return static_cast<float>(ground);
    return y;
}

}  // namespace

TowerBuilder& TowerBuilder::instance()
{
    static TowerBuilder* builder = new TowerBuilder();
    return *builder;
}

void TowerBuilder::updateDrag(float x, float y, bool leftDown)
{
    y = clampToGround(y);

    // While a ball is held the selection stays on it.
    if (!heldDude) {
        if (MassDude* n = swarm.nearest(x, y)) {
            const float dx = n->x - x;
            const float dy = n->y - y;
            swarm.selected = (std::sqrt(dx * dx + dy * dy) <= pickRadius) ? n : nullptr;
        }
    }
    if (!leftDown || !heldDude)
        return;

    heldDude->setX(x);
    heldDude->setY(y);
    const auto pair = towerMasses.nearestTwo(x, y);
    if (!pair.nearest || !pair.second)
        previewNothing();
    else if (towerSprings.linked(pair.nearest, pair.second))
        previewNode(pair.nearest, pair.second);
    else
        previewStrut(pair.nearest, pair.second);
}

// The ball would close a triangle over the spring m1-m2.
void TowerBuilder::previewNode(Mass* m1, Mass* m2)
{
    previewSpring1->attach(m1, heldDude);
    previewSpring2->attach(m2, heldDude);
    heldDude->hidden = false;
    previewSpring1->hidden = false;
    previewSpring2->hidden = false;
    if (previewSpring1->measure() > maxNodeSpring || previewSpring2->measure() > maxNodeSpring) {
        previewSpring1->hidden = true;
        previewSpring2->hidden = true;
    }
}

// The ball would become the missing link m1-m2 and vanish into it.
void TowerBuilder::previewStrut(Mass* m1, Mass* m2)
{
    previewSpring1->attach(m1, m2);
    heldDude->hidden = true;
    previewSpring1->hidden = false;
    previewSpring2->hidden = true;
    if (previewSpring1->measure() > maxStrut) {
        previewSpring1->hidden = true;
        heldDude->hidden = false;
    }
}

// No two tower masses within reach (a tower gone wild, a pointer scrolled far away): the
// ball shows no preview and is let go on release.
void TowerBuilder::previewNothing()
{
    heldDude->hidden = false;
    previewSpring1->hidden = true;
    previewSpring2->hidden = true;
}

void TowerBuilder::handleButton(float x, float y, bool leftPressed, bool isPress)
{
    y = clampToGround(y);
    if (isPress) {
        // A press while a ball is held (its release was lost) must not pick it up twice.
        if (leftPressed && swarm.selected && !heldDude)
            pickUp(x, y);
        return;
    }
    if (heldDude)
        release(x, y);
}

void TowerBuilder::letGo()
{
    if (!heldDude)
        return;
    previewNothing();
    release(heldDude->x, heldDude->y);
}

void TowerBuilder::pickUp(float x, float y)
{
    const auto pair = towerMasses.nearestTwo(x, y);
    // A tower always has its four start-up masses; without two there is nothing to build on.
    if (!pair.nearest || !pair.second)
        return;
    MassDude* ball = swarm.selected;
    ball->state = Held;
    GameEvents::Event squeak;
    squeak.kind = GameEvents::Event::Squeak;
    squeak.sample = randomInt(squeakCount);
    GameEvents::instance().push(squeak);
    heldDude = ball;
    ball->setX(x);
    ball->setY(y);
    ball->active = false;

    previewSpring1 = makePreview(pair.nearest, ball);
    previewSpring2 = makePreview(pair.second, ball);
    updateDrag(x, y, true);
}

Spring* TowerBuilder::makePreview(Mass* end, MassDude* ball)
{
    auto* spring = new Spring();
    spring->attach(end, ball);
    spring->stiffness = builtStiffness;
    spring->active = false;
    towerSprings.add(spring);
    return spring;
}

void TowerBuilder::release(float x, float y)
{
    if (heldDude->hidden) {
        // A strut: the ball is used up as the spring between the two masses.
        swarm.remove(heldDude);
        heldDude = nullptr;
    } else if (previewSpring1->hidden && previewSpring2->hidden) {
        // Nothing allowed here: the ball is let go and stays selected.
        heldDude->active = true;
        heldDude->state = Falling;
        heldDude = nullptr;
    } else {
        attachNode(x, y);
    }
    settle(previewSpring1);
    settle(previewSpring2);
    previewSpring1 = nullptr;
    previewSpring2 = nullptr;
}

void TowerBuilder::attachNode(float x, float y)
{
    auto* node = new Mass();
    node->copyFrom(*heldDude);
    node->active = true;
    swarm.remove(heldDude);
    towerMasses.add(node);
    previewSpring1->attach(previewSpring1->endA, node);
    previewSpring2->attach(previewSpring2->endA, node);
    heldDude = nullptr;

    // The height is the tower's as of the last step, before this node existed.
    if (y > towerMasses.height) {
        GameEvents::Event win;
        win.kind = GameEvents::Event::Win;
        win.sample = firstWin + randomInt(winCount);
        win.x = x;
        win.y = y;
        GameEvents::instance().push(win);
    }
}

void TowerBuilder::settle(Spring* preview)
{
    if (preview->hidden) {
        towerSprings.remove(preview);
        return;
    }
    preview->restLength = preview->measure();
    preview->active = true;
}
