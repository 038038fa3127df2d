#pragma once

// Helpers for tests that play through the mouse as GLUT delivers it: the window pixel of
// a world point under the current camera, and a fresh pointer, camera and building state.

#include <cmath>

#include "app/Camera.h"
#include "app/Game.h"
#include "app/GameEvents.h"
#include "app/Input.h"
#include "app/TowerBuilder.h"
#include "text/PopupList.h"

namespace testplay {

struct Pixel {
    int x;
    int y;
};

// The window pixel (from the top-left corner, y down) that the pointer mapping turns into
// world (x, y), rounded to whole pixels. Under a fresh camera one meter is 80 pixels, so
// world points on a 1/80 m grid map to exact pixels.
inline Pixel toPixel(double x, double y)
{
    const Camera& camera = Camera::instance();
    const double perMeter = (camera.windowHeight / 2) / camera.halfExtent();
    const double px = camera.windowWidth / 2 + (x + camera.getOffsetX()) * perMeter;
    const double py = camera.windowHeight / 2 - (y + camera.getOffsetY()) * perMeter;
    return {static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))};
}

// The camera of a new game on its 800 x 800 window: centred on (0, 5), 5 meters away.
inline void freshCamera()
{
    Camera& camera = Camera::instance();
    camera.windowWidth = 800;
    camera.windowHeight = 800;
    camera.reset();
}

// No ball held, all buttons up, the pointer at the origin, no popups or events waiting,
// in play. The tower lists must be cleared as well (the previews belong to the springs).
inline void freshPlay()
{
    TowerBuilder& builder = TowerBuilder::instance();
    builder.heldDude = nullptr;
    builder.previewSpring1 = nullptr;
    builder.previewSpring2 = nullptr;
    Input::instance().reset();
    GameEvents::instance().clear();
    PopupList::instance().popups.clear();
    freshCamera();
    gameState = Playing;
    gamePaused = false;
}

}  // namespace testplay
