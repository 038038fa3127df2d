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
    // Whether `list` is a sprite that build made; if so, textureOut receives its texture.
    static bool textureOf(int list, unsigned* textureOut);

    // Texturing, blending by source alpha and the alpha test (alpha > 0) for a batch.
    static void beginBatch();
    static void endBatch();
};
