#pragma once

// The world's bounds, the backdrop that fills them, the title and instructions screens,
// and seven fixed, semi-transparent clouds behind and in front of the tower.
class Scenery {
public:
    // One fixed cloud: the unit sprite placed, scaled and faded.
    struct Cloud {
        float x, y, z;       // centre, world meters
        float width;         // meters
        float height;        // meters
        float opacity;       // alpha of the drawing colour
        int sprite;          // always the scenery's cloud sprite
    };
    static constexpr int cloudCount = 7;

    static Scenery& instance();

    // Builds the backdrop and cloud sprites, and gives the clouds theirs. The title and
    // instructions screens are built when first drawn: a screen not yet shown takes no
    // memory, and the first frame, the title's, waits for no other screen.
    void load();
    // Stores the bounds (meters) and places the clouds, with the cloud sprite once load
    // has built it.
    void setBounds(double newTop, double newRight, double newBottom, double newLeft);
    void initClouds();

    void drawBackdrop();
    void drawClouds();
    void drawTitle();
    void drawInstructions();

    double top = 0.0;             // upper world bound, meters
    double right = 0.0;           // right world bound
    double bottom = 0.0;          // lower world bound: the ground line
    double left = 0.0;            // left world bound
    int backdropTexture = 0;      // texture name of the backdrop picture
    int backdropSprite = 0;
    int titleSprite = 0;          // 0 until the title is first drawn
    int instructionsSprite = 0;   // 0 until the instructions are first drawn
    int cloudSprite = 0;
    Cloud clouds[cloudCount] = {};  // drawn in array order

private:
    Scenery() = default;
    // Draws a full-window screen picture, opaque, as a square standing on the ground line.
    void drawScreen(int screenSprite);
};
