#pragma once

#include <string>

#include "window/Options.h"
#include "window/WindowFit.h"

// The game's window on the X desktop: what the desktop offers it (the screen, the work
// area the window manager leaves beside its panels, and the frame it puts around a
// window) and how the desktop knows it (its class and its icon). GLUT has no call for
// these; they go through Xlib, on a connection of their own before the window opens and
// on GLUT's connection after. No X error from here reaches the terminal: a desktop that
// answers nothing leaves the screen and no frame.
class DesktopWindow {
public:
    static constexpr const char* iconPath = "./res/icons/quorbel.tga";  // the window's icon
    static constexpr const char* resourceName = "quorbel";              // WM_CLASS, both halves
    static constexpr const char* resourceClass = "Quorbel";
    // A window manager that does not say how large its frames are is taken to draw
    // about this much: a title bar above and thin borders.
    static constexpr WindowFit::Frame estimatedFrame{4, 4, 36, 4};

    // Asks the display (named, or $DISPLAY when empty) about its desktop.
    static DesktopWindow measure(const std::string& displayName);

    // The largest square window that fits with its frame, and the side of the game's
    // window when the player names none.
    int largestSide() const { return WindowFit::largestSide(usable, frame); }
    int defaultSide() const { return WindowFit::defaultSide(usable, frame); }
    // Where the frame of a window of that side goes: where -geometry asks, or else
    // where the game puts it, all of it on the work area.
    WindowFit::Position position(int side, const Options& options) const;
    // Gives GLUT's current window the game's class and the icon in iconPath. Under a
    // window manager the window is withdrawn and mapped again, so that the manager meets
    // it as a new window with both (it reads the class only then).
    void nameWindow() const;
    // Where GLUT's current window's top-left corner is on the screen (without a window
    // manager, the corner the window was placed at). False, leaving x and y, when the
    // display does not say.
    static bool windowCorner(int& x, int& y);

    WindowFit::Area screen;  // the whole screen, pixels
    WindowFit::Area usable;  // the work area on the screen, or the screen
    WindowFit::Frame frame;  // the window manager's frame; none without a manager
    bool managed = false;    // a window manager runs
};
