#pragma once

// Flat shapes over a finished frame, in pixels of a square view side units across from its
// lower-left corner: no texture, no depth test, no culling, blended by the colour's alpha.
// Made on the stack around the shapes; the state and both matrices are as before once it
// goes.
class FlatOverlay {
public:
    explicit FlatOverlay(float side);
    ~FlatOverlay();
    FlatOverlay(const FlatOverlay&) = delete;
    FlatOverlay& operator=(const FlatOverlay&) = delete;

    // A filled rectangle in the current colour.
    static void rectangle(float left, float bottom, float right, float top);
};
