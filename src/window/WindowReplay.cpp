/*
 * Routes the replay player's frame and redraw callbacks to the game: drawn frames call frame,
 * others only advance.
 */
#include "window/WindowReplay.h"

#include "app/Game.h"
#include "replay/ReplayPlayer.h"

void WindowReplay::attach(ReplayPlayer& player)
{
    player.runFrame = [](double frameTime, bool draw) {
        if (draw)
            Game::instance().frame(frameTime);
        else
            Game::instance().advance(frameTime);
    };
    player.redraw = [] { Game::instance().redraw(); };
}
