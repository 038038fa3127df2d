#pragma once

#include <cstdint>

// Turns GLUT's mouse and keyboard events into game actions: it advances the title and
// instructions screens, maps the pointer into the world, feeds the building rules, drives
// the edge scrolling and handles the zoom keys and the pause (p or Escape).
class Input {
public:
    static constexpr int buttonCount = 3;     // left, middle, right
    static constexpr float zoomStep = 0.55273f;  // meters the camera moves per zoom key

    static Input& instance();

    void onMouse(int button, int state, int x, int y);
    void onMotion(int x, int y);
    void onPassiveMotion(int x, int y);
    void onKey(unsigned char key, int x, int y);
    // Key releases and special keys: nothing to do.
    void onOtherKey(int key, int x, int y);
    // A new game's pointer: at the origin, every button up.
    void reset();
    // Maps a window position (pixels) to the world through the camera.
    void updatePointer(double px, double py);

    float worldX = 0.0f;   // pointer in the world, meters, as of the last motion
    float worldY = 0.0f;
    float screenX = 0.0f;  // pointer relative to the window centre, pixels
    float screenY = 0.0f;  // downwards positive
    std::int16_t buttonState[buttonCount] = {1, 1, 1};  // last GLUT state: 0 down, 1 up

private:
    Input() = default;
};
