/*
 * Gives the game's single table of keys: each key's name as written, its action in a few words,
 * and whether the game records it as an input. The first five (w, s, p, Escape, Home) are
 * recorded; the rest act on the window or the replay viewer.
 */
#include "window/KeyTable.h"

const std::vector<KeyTable::Key>& KeyTable::all()
{
    // A function-local static is built once, on the first call, and kept until exit, so every
    // caller shares one vector and the returned reference stays valid.
    static const std::vector<Key> keys = {
        {"w", "zoom out", true},
        {"s", "zoom in", true},
        {"p", "pause the game and go on again", true},
        {"Escape", "pause the game and go on again", true},
        {"Home", "bring the view back over the tower's top; in a window replay, jump to its start", true},
        {"F11", "full screen and back to the window", false},
        {"F12", "save a screenshot of the view", false},
        {"F2", "save the game so far as a recording", false},
        {"h", "on the title: show the best verified games; a digit plays one back", false},
        {"Ctrl+Q", "quit, as the close button does", false},
        // The replay viewer's keys: they act in a window replay only, on the viewer (and Home
        // above).
        {"Space", "replay viewer: pause the replay and go on again", false},
        {"Left", "replay viewer: jump 10 s back", false},
        {"Right", "replay viewer: jump 10 s on", false},
        {"End", "replay viewer: jump to the end", false},
        {"+", "replay viewer: twice the pace (up to 16)", false},
        {"-", "replay viewer: half the pace (down to 0.25)", false},
    };
    return keys;
}
