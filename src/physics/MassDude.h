#pragma once

#include "physics/EntityList.h"
#include "physics/Mass.h"

// What a free ball is doing.
enum DudeState {
    Falling = 0,      // falls straight down until it reaches the ground
    SeekTower = 1,    // picks the tower mass to walk to
    WalkToTower = 2,  // walks along the ground below that mass
    ChooseNext = 3,   // at a tower mass, picks the next one to climb to
    Climbing = 4,     // moves along a spring from one mass to the next
    Held = 5,         // held by the player; only wobbles
};

// A free ball: it falls from the sky, walks to the tower and climbs it from node to node,
// wobbling all the while. It exerts no force and touches nothing; it only reads the tower.
class MassDude : public Mass {
public:
    static constexpr float walkSpeed = 0.5f;    // meters per second along the ground
    static constexpr float climbSpeed = 0.5f;   // meters per second along a spring
    static constexpr int maxNeighbours = 10;    // tower masses considered for the next climb

    MassDude();
    ~MassDude() override;

    void update(float dt) override;
    // Draws the ball squashed and stretched at constant area; needs the sprite state.
    // Defined by the drawing layer (DudeSwarmDraw.cpp).
    void draw();
    void drawIn(SpriteBatch& batch);

    // Walks toward the target's x; true once there (the ball then sits on the target).
    bool walkToTarget(float dt);
    // Climbs from `from` toward `target` along their current line; true on arrival.
    bool climbToTarget(float dt);

    // The tower the balls climb, recorded at start-up by the swarm's sprite set-up.
    static EntityList<Mass>* masses;
    static EntityList<Spring>* springs;

    int state = Falling;      // a DudeState
    float phase;              // wobble clock, seconds; kept within one wobble period
    float wobbleRate;         // wobble angular rate, radians per second
    float stretch = 1.2f;     // vertical stretch (horizontal is 1/stretch); the wobble's centre until the first update
    float progress = 0.0f;    // share of the current spring climbed, 0 to 1
    Mass* target = nullptr;   // tower mass headed for; not owned
    Mass* from = nullptr;     // tower mass the current climb started at; not owned
    float scale = 1.0f;       // drawing size factor
    float opacity = 1.0f;     // drawing alpha
    float tint = 1.0f;        // drawing grey level

private:
    void fall(float dt);
    void seekTower();
    void chooseNext();
};
