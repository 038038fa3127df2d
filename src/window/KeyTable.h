#pragma once

#include <vector>

// Every key the game answers, in one table: the README's controls, the manual page's
// CONTROLS and --help describe each of them, and a test holds the three against it. A new
// key is a line here before it is a line in any of them.
class KeyTable {
public:
    struct Key {
        const char* name;    // as the documents write it: "w", "Escape", "F11"
        const char* action;  // what it does, in a few words
        bool recorded;       // an input of the game, recorded and replayed; else the window's own
    };

    static const std::vector<Key>& all();
};
