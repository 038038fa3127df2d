#pragma once

// A sprite is a display list that binds one texture and draws a unit square centred on
// the origin, upright (the picture's top row along the square's upper edge). Whoever
// draws it places, scales, turns and tints it.
class Sprite {
public:
    // Builds a sprite from a picture. A picture that fails to load still gives a sprite,
    // drawn as a plain quad in the current colour. textureOut, when given, receives the
    // texture name (0 on failure).
    static int build(const char* imagePath, unsigned* textureOut = nullptr);
    // What a batch needs to draw a sprite without its list: the texture, and the part of
    // the square outside which the picture is wholly transparent, in texture coordinates.
    struct Picture {
        unsigned texture = 0;
        float left = 0.0f;  // s of the visible part's left edge
        float top = 0.0f;   // t of its upper edge (t = 0 is the picture's top row)
        float right = 1.0f;
        float bottom = 1.0f;
    };
    // Whether `list` is a sprite that build made; if so, pictureOut receives its picture.
    static bool pictureOf(int list, Picture* pictureOut);

    // Texturing, blending by source alpha and the alpha test (alpha > 0) for a batch.
    static void beginBatch();
    static void endBatch();
};
