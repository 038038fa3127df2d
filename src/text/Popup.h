#pragma once

#include "text/FormatText.h"

// A floating message in the world: it grows in while spinning about one turn, wobbles at
// full opacity, then shrinks and fades out. A plain record, kept by value in PopupList.
struct Popup {
    enum Phase { Grow = 0, Wobble = 1, Fade = 2, Done = 3 };

    char text[textBufferSize] = {};  // the message, NUL-terminated, at most 255 characters
    float growTime = 0.15f;          // seconds of the grow phase
    float wobbleTime = 0.5f;         // seconds of the wobble phase
    float fadeTime = 0.25f;          // seconds of the fade phase
    float timer = 0.0f;              // seconds spent in the current phase
    float x = 0.0f;                  // world x of the first line's baseline start, meters
    float y = 0.0f;                  // world y of the first line's baseline start, meters
    float scale = 0.0f;              // size factor; at 1 a glyph pixel is 0.01 world units
    float alpha = 0.0f;              // opacity given to the colour
    float angle = 0.0f;              // rotation about z, degrees
    int phase = Grow;                // Grow, Wobble, Fade or Done

    // Sets the look of the current phase from the time spent in it so far, moves to the
    // next phase when that time is up, then adds dt seconds.
    void update(float dt);
    // Prints the text at (x, y) in black, scaled and turned about its origin.
    void draw() const;
};
