#pragma once

// One input event as GLUT delivered it to the game, with the pointer position handed to
// Input (the game's 800 x 800 units, y down). The pointer's entry comes with no position
// of its own: it keeps the last event's.
struct ReplayEvent {
    enum Kind {
        Mouse = 0,          // a button went down (state 0) or up (state 1)
        Motion = 1,         // the pointer moved with a button held
        PassiveMotion = 2,  // the pointer moved with no button held
        Key = 3,            // a character key went down
        KeyUp = 4,          // a character key went up
        Special = 5,        // a special key (function keys, arrows, ...) went down
        SpecialUp = 6,      // a special key went up
        Entry = 7,          // the pointer left the window (state 0) or entered it (state 1)
    };

    Kind kind = Mouse;
    int code = 0;   // Mouse: the button (0 left, 1 middle, 2 right, 3 and 4 the wheel); keys: the key
    int state = 0;  // Mouse: 0 down, 1 up; Entry: 0 left, 1 entered
    int x = 0;      // pointer, units of the 800 x 800 view from its top-left corner
    int y = 0;

    bool operator==(const ReplayEvent& o) const
    {
        return kind == o.kind && code == o.code && state == o.state && x == o.x && y == o.y;
    }
};
