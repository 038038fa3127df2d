#pragma once

// What the leak check of a sanitizer build (AddressSanitizer) must know so that the game
// exits as any other build does: it reports only leaks of the game's own, never the
// libraries' allocations that they keep until the process ends. In any other build it
// does nothing.
class LeakCheck {
public:
    // Keeps the GL driver loaded until the process ends; call once the window is open.
    // Closing the window unloads Mesa's driver before the leak check runs, and its blocks
    // would then come from an unknown module that no suppression can name.
    static void keepDriverNamed();
};
