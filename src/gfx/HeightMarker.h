#pragma once

// The arrow near the window's lower-right corner that points from the corner of the view
// toward the highest tower mass.
class HeightMarker {
public:
    static HeightMarker& instance();

    void loadSprite();
    // Turns the arrow from the view's corner toward the target; dt is not used.
    void update(float dt);
    // Draws the arrow in eye coordinates over everything drawn before it.
    void draw();

    int sprite = 0;        // display list of the arrow picture
    float targetX = 0.0f;  // highest tower mass, world meters
    float targetY = 0.0f;
    float cornerX = 0.0f;  // lower-right corner of the visible area, world meters
    float cornerY = 0.0f;
    float angle = 0.0f;    // degrees; 0 points straight up

private:
    HeightMarker() = default;
};
