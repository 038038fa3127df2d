#pragma once

class Mass;
class SpriteBatch;

// A link between two masses that pulls them toward its rest length. Springs never break.
class Spring {
public:
    static constexpr float velocityDamping = 1.55f;  // on the whole relative velocity of the ends

    Spring();
    virtual ~Spring();

    // Adds the spring force to both ends from the cached geometry; dt is not used.
    virtual void update(float dt);
    // Refreshes the cached geometry, then draws the spring as a band from end to end.
    void draw();
    // The same as one sprite of a batch: a list of springs is drawn in one run.
    void drawIn(SpriteBatch& batch);

    // Sets both ends and refreshes the cached geometry.
    void attach(Mass* a, Mass* b);
    // Refreshes dx, dy and length from the ends' positions and returns the length.
    float measure();
    // What drawing does before it draws, and the world's step after it steps: refreshes
    // the cached geometry of a spring that is not hidden.
    void refresh()
    {
        if (!hidden)
            measure();
    }

    float stiffness = 100.0f;   // newtons per meter; player-made springs get 90
    float restLength = 1.0f;    // meters
    Mass* endA = nullptr;       // not owned
    Mass* endB = nullptr;       // not owned
    bool active = true;         // exerts force and counts as a link; inactive = a preview
    bool hidden = false;        // exerts no force and is not drawn
    float dx = 0.0f;            // cached endA.x - endB.x, meters
    float dy = 0.0f;            // cached endA.y - endB.y, meters
    float length = 0.0f;        // cached sqrt(dx^2 + dy^2), meters
    int sprite = 0;             // display list that draws the spring
};
