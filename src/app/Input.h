#pragma once

#include <cstdint>

// Turns GLUT's mouse and keyboard events into game actions: it advances the title and
// instructions screens, maps the pointer into the world, feeds the building rules, drives
// the edge scrolling and handles the zoom keys, the pause (p or Escape) and Home.
class Input {
public:
    static constexpr int buttonCount = 3;     // left, middle, right
    static constexpr float zoomStep = 0.55273f;  // meters the camera moves per zoom key
    static constexpr int homeKey = 106;          // GLUT_KEY_HOME

    static Input& instance();

    void onMouse(int button, int state, int x, int y);
    void onMotion(int x, int y);
    void onPassiveMotion(int x, int y);
    void onKey(unsigned char key, int x, int y);
    // A special key pressed (GLUT's code). Only Home does something, in play and unpaused,
    // in the games that have it: the view comes back over the tower's top, at its zoom.
    void onSpecial(int key, int x, int y);
    // The pointer left the window (state 0) or came back (1). Edge scrolling stops while it
    // is away; on its return it scrolls as it did at the last motion, until the next one.
    void onEntry(int state);
    // Once a step has moved the view: a held ball is re-aimed at the pointer's last
    // position, mapped through the moved camera, as a motion there would re-aim it. Does
    // nothing without a held ball or when the camera is where the pointer was last mapped.
    void followView();
    // A new game's pointer: at the origin, every button up, in the window.
    void reset();
    // Maps a window position (pixels) to the world through the camera.
    void updatePointer(double px, double py);
    // The last motion's edge scrolling was suppressed (a right-button drag): part of the world's whole digest.
    bool scrollingSuppressed() const { return scrollSuppressed; }

    float worldX = 0.0f;   // pointer in the world, meters, as of the last motion
    float worldY = 0.0f;
    float screenX = 0.0f;  // pointer relative to the window centre, pixels
    float screenY = 0.0f;  // downwards positive
    std::int16_t buttonState[buttonCount] = {1, 1, 1};  // last GLUT state: 0 down, 1 up
    bool inWindow = true;       // the pointer is in the window (as the last entry event said)
    bool comesHome = true;      // Home answers (GameSettings::homeKey), as the game started
    bool pausesOnKeys = true;   // p and Escape pause (GameSettings::pauseKeys), as the game started
    bool pointerMapped = false; // a motion has placed the pointer in the world since the reset
    double pointerX = 0.0;      // the last mapped pointer as given (the game's units, unclamped)
    double pointerY = 0.0;
    double mappedOffsetX = 0.0; // the camera's offsets it was mapped through, meters
    double mappedOffsetY = 0.0;
    double mappedOffsetZ = 0.0;

private:
    Input() = default;
    // Sets the edge scrolling for the pointer at (x, y), none while it is out of the window.
    void scrollAt(float x, float y, bool suppress);

    bool scrollSuppressed = false;  // the last motion's edge scrolling was suppressed
};
