#pragma once

class ReplayPlayer;

// A recorded game played back in the window (--replay FILE): each recorded frame runs as
// the window's frame, drawn or (at a fast pace) only stepped, and a display with no
// recorded frame due draws the screen again.
class WindowReplay {
public:
    static void attach(ReplayPlayer& player);
};
