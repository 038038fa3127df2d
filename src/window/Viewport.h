#pragma once

#include "app/Camera.h"

// The window as the window manager grants it, and the square inside it that shows the
// game. The game draws, and reads the pointer, in its own 800 x 800 units; a window of any
// other size shows them in the largest square that fits, centred and scaled, with plain
// dark bars beside it. The window asks for the game's side again after each refused size,
// once, and asks for nothing while it is fullscreen.
class Viewport {
public:
    static constexpr int gameSide = Camera::windowSize;  // the game's own side, in its units

    // A square in window pixels, measured from the window's top-left corner.
    struct Square {
        int left = 0;
        int top = 0;
        int side = 0;
    };

    static Viewport& instance();

    // The largest square centred in a width x height window.
    static Square squareFor(int width, int height);
    // A window pixel along one axis as the game's units: through a square that starts at
    // start and is side pixels long; a pixel beyond it counts as at its nearest edge.
    static int toGameUnits(int pixel, int start, int side);

    // Records the window's real size and places the square in it. Returns the side to ask
    // the window manager for, or 0 when there is nothing to ask.
    int resize(int width, int height);
    // Sets the GL viewport to the square.
    void applyViewport() const;
    // Clears the frame: the bars dark, the square (colour and depth) as before.
    void clear() const;
    // A window pixel as the game's units.
    int gameX(int x) const;
    int gameY(int y) const;

    // The side a window asks for: 800, or N with --size N.
    void setWantedSide(int side) { wantedSide = side; }
    // Switches between the window and the full screen; leaving the full screen asks for
    // the window's size from before. Without a window manager the window itself covers
    // the screen from its corner, and goes back where it was, at its size.
    void toggleFullscreen();
    // Whether a window manager runs (it then makes the full screen), and where the window
    // was put when it opened (its corner, screen pixels): where a window that goes to the
    // full screen before it has shown comes back to.
    void setDesktop(bool managed, int x, int y);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const Square& getSquare() const { return square; }
    bool hasBars() const { return width != height; }

private:
    Viewport() = default;

    int width = 0;  // the window, pixels
    int height = 0;
    Square square;
    int wantedSide = gameSide;
    // The last size answered with a request: a window manager that refuses the request
    // answers with the same size again, and is not asked twice.
    int refusedWidth = 0;
    int refusedHeight = 0;
    bool fullscreen = false;
    int restoreWidth = 0;  // the window's size before the full screen
    int restoreHeight = 0;
    bool managed = true;   // a window manager runs
    int restoreX = 0;      // without one: the window's corner before the full screen, screen pixels
    int restoreY = 0;
};
