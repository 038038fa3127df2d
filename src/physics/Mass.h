#pragma once

class SpriteBatch;

// A point mass of the tower, drawn as a ball. The free balls (MassDude) derive from it.
class Mass {
public:
    static constexpr float radiusFactor = 0.43f;   // radius = sqrt(mass) * radiusFactor
    static constexpr float accelerationLimit = 45.0f;  // per axis, meters per second squared
    static constexpr float ground = 0.0f;          // the ground line, world y in meters
    // The one gravity of the world, meters per second squared, for everything that falls:
    // a tower mass (gravityY, integrated with drag and the acceleration limit) and a free
    // ball (MassDude::fall, which falls straight down under it alone). The two are two
    // rules of motion on purpose: a free ball is no part of the tower's mechanics.
    static constexpr float gravity = -9.81f;

    Mass();
    virtual ~Mass();

    // One step of dt seconds: integrates when active, visible and not anchored.
    virtual void update(float dt);
    // Draws the mass as a black silhouette of its sprite; needs the sprite drawing state.
    // Drawing is defined by the drawing layer (MassDraw.cpp) and is not virtual, so that
    // the simulation links without it; every list draws one kind of element.
    void draw();
    // The same as one sprite of a batch: a list of masses is drawn in one run.
    void drawIn(SpriteBatch& batch);
    virtual void setX(float newX);
    virtual void setY(float newY);

    void setSprite(int list);
    // Explicit integration under gravity, drag and the accumulated force.
    void integrate(float dt);
    // Takes over a released ball's mass, position and velocity (flags and sprite stay).
    void copyFrom(const Mass& ball);

    float mass = 0.25f;        // kilograms
    float radius = 0.215f;     // meters; sqrt(mass) * 0.43
    float forceX = 0.0f;       // force accumulator, newtons
    float forceY = 0.0f;
    float x = 0.0f;            // centre, meters
    float y = 0.0f;
    float velX = 0.0f;         // meters per second
    float velY = 0.0f;
    float damping = 0.05f;     // linear drag coefficient
    float gravityX = 0.0f;     // meters per second squared
    float gravityY = gravity;
    bool active = true;        // integrated and found by nearest searches; for a ball: free
    bool anchored = false;     // touched the ground once; never integrated again
    bool hidden = false;       // neither integrated nor drawn (a ball is only not drawn)
    int sprite = 0;            // display list that draws the mass
};
