/*
 * Pure pixel arithmetic for the square game window. usableArea clips the work area to the screen.
 * largestSide and defaultSide take the frame off that area to get a side. place and placeAsAsked
 * add the frame back to that side to find the frame's corner.
 */
#include "window/WindowFit.h"

#include <algorithm>

WindowFit::Area WindowFit::usableArea(const Area& screen, const Area& workArea)
{
    const int left = std::max(screen.x, workArea.x);
    const int top = std::max(screen.y, workArea.y);
    const int right = std::min(screen.x + screen.width, workArea.x + workArea.width);
    const int bottom = std::min(screen.y + screen.height, workArea.y + workArea.height);
    // With a 1920x1080 screen and a work area of 0,30,1920,1050, the result is that work area. A
    // work area wholly off the screen leaves right <= left or bottom <= top, and the whole screen
    // is used.
    if (workArea.width <= 0 || workArea.height <= 0 || right <= left || bottom <= top)
        return screen;
    return Area{left, top, right - left, bottom - top};
}

int WindowFit::largestSide(const Area& area, const Frame& frame)
{
    const int across = area.width - frame.left - frame.right;
    const int down = area.height - frame.top - frame.bottom;
    // In a 1920x1050 area with a frame of 2+2 across and 30+2 down, across is 1916 and down is
    // 1018, so the side is 1018.
    return std::max(0, std::min(across, down));
}

int WindowFit::defaultSide(const Area& area, const Frame& frame)
{
    return std::max(1, std::min(preferredSide, largestSide(area, frame)));
}

WindowFit::Position WindowFit::place(int side, const Area& area, const Frame& frame)
{
    const int outerWidth = side + frame.left + frame.right;
    const int outerHeight = side + frame.top + frame.bottom;
    // Moved back by what sticks out past the right or bottom edge, then held inside the
    // left and top edges, which matter more: the title bar and the view's top-left.
    const int x = std::min(preferredX, area.x + area.width - outerWidth);
    const int y = std::min(preferredY, area.y + area.height - outerHeight);
    return Position{std::max(area.x, x), std::max(area.y, y)};
}

WindowFit::Position WindowFit::placeAsAsked(int side, int x, bool fromRight, int y, bool fromBottom,
                                            const Area& screen, const Frame& frame)
{
    const int outerWidth = side + frame.left + frame.right;
    const int outerHeight = side + frame.top + frame.bottom;
    return Position{fromRight ? screen.x + screen.width - outerWidth - x : screen.x + x,
                    fromBottom ? screen.y + screen.height - outerHeight - y : screen.y + y};
}
