#pragma once

#include <vector>

#include "physics/EntityList.h"
#include "physics/MassDude.h"

// All the free balls. Each step lets every ball move, then tops the swarm up to 100 with
// new balls high above the tower. It also keeps the selection, the ball under the pointer.
// The swarm deletes its balls when it goes, at process exit.
class DudeSwarm {
public:
    DudeSwarm() = default;
    DudeSwarm(const DudeSwarm&) = delete;
    DudeSwarm& operator=(const DudeSwarm&) = delete;
    ~DudeSwarm() { clear(); }

    static constexpr int size = 100;              // balls after every step
    static constexpr float selectorSpin = -540.0f;  // degrees per second of frame time

    // Every ball moves, then new balls fill the swarm up to its size.
    void update(float dt);
    // The nearest free (active) ball to (px, py), or null.
    MassDude* nearest(float px, float py) const;
    // Deletes a ball that has been used; clears the selection if it was that ball.
    void remove(MassDude* ball);
    // Deletes every ball and forgets the selection: the swarm of a new game.
    void clear();
    // Builds the ball and selector sprites and gives the balls already out theirs.
    void loadSprites();
    // Draws every ball and, when a ball is selected, the spinning selector on it.
    void draw();

    std::vector<MassDude*> dudes;  // owned, in insertion order
    int dudeSprite = 0;            // display list of the ball picture
    int selectorSprite = 0;        // display list of the selection ring
    float selectorAngle = 0.0f;    // degrees, never wrapped
    MassDude* selected = nullptr;  // ball under the pointer; not owned
    long spawned = 0;              // balls made since the start, used or not

private:
    // A new ball somewhere 15 to 45 meters above the tower.
    MassDude* spawn() const;
};

extern DudeSwarm swarm;
