#pragma once

// Where the game's square window goes on a desktop: the side it asks for and where its
// frame's top-left corner goes, so that all of it, frame included, lies in the work area
// (the screen less the panels). Plain arithmetic on pixels, without a display: the
// window layer measures the desktop and asks here.
class WindowFit {
public:
    static constexpr int preferredSide = 800;  // the game's own window, pixels
    static constexpr int preferredX = 100;     // where the frame's corner goes when it fits
    static constexpr int preferredY = 100;

    // A rectangle of the screen, pixels from its top-left corner.
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // The window manager's decoration around the window, pixels on each side.
    struct Frame {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };
    // Where the frame's top-left corner goes, screen pixels.
    struct Position {
        int x = 0;
        int y = 0;
    };

    // The part of the screen the window may take: the work area, clipped to the screen;
    // the whole screen when there is no work area or none of it lies on the screen.
    static Area usableArea(const Area& screen, const Area& workArea);
    // The largest square window whose frame fits in the area; 0 when none does.
    static int largestSide(const Area& area, const Frame& frame);
    // The side of the game's window when the player names none: 800, or the largest that
    // fits when 800 does not (at least 1 pixel).
    static int defaultSide(const Area& area, const Frame& frame);
    // Where the frame of a window of that side goes: (100, 100) when it fits there, else
    // moved up or left just far enough, and never past the area's top-left corner.
    static Position place(int side, const Area& area, const Frame& frame);
    // Where the frame goes when the player names the place (X's -geometry): x pixels from
    // the screen's left edge to the frame's, or with fromRight from the frame's right
    // edge to the screen's; y likewise from the top or, with fromBottom, the bottom.
    static Position placeAsAsked(int side, int x, bool fromRight, int y, bool fromBottom, const Area& screen,
                                 const Frame& frame);
};
