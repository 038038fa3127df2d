#include "app/Input.h"

#include <algorithm>

#include "app/Camera.h"
#include "app/GameSettings.h"
#include "app/GameState.h"
#include "app/TowerBuilder.h"
#include "physics/EntityList.h"

namespace {

const int pressed = 0;   // GLUT's state of a button going down
const int released = 1;  // and going up
const int entered = 1;   // GLUT's state of the pointer coming into the window (0: it left)
const int leftButton = 0;
const int rightButton = 2;
const unsigned char escapeKey = 27;

}  // namespace

Input& Input::instance()
{
    static Input* input = new Input();
    return *input;
}

void Input::onMouse(int button, int state, int /*x*/, int /*y*/)
{
    // Wheel notches and extra buttons (3 and up) are not ours: they change nothing.
    if (button < 0 || button >= buttonCount)
        return;
    buttonState[button] = static_cast<std::int16_t>(state);

    // Paused, nothing is built or picked up; a ball held into the pause stays in hand,
    // and letting go of it drops it where it is, to fall once play goes on.
    if (gamePaused) {
        if (state == released)
            TowerBuilder::instance().letGo();
        return;
    }
    if (state == pressed) {
        if (gameState == Title) {
            gameState = Instructions;
            return;
        }
        if (gameState == Instructions) {
            gameState = Playing;
            return;
        }
    }
    const bool leftPressed = button == leftButton && state == pressed;
    TowerBuilder::instance().handleButton(worldX, worldY, leftPressed, state == pressed);
}

void Input::onMotion(int x, int y)
{
    updatePointer(x, y);
    // Paused, a held ball stays where it is; the pointer, the selection and the scroll
    // speed still follow the pointer, so play goes on from where it points.
    const bool leftDown = buttonState[leftButton] == pressed && !gamePaused;
    const bool rightOnly = buttonState[leftButton] == released && buttonState[rightButton] == pressed;
    TowerBuilder::instance().updateDrag(worldX, worldY, leftDown);
    scrollAt(static_cast<float>(x), static_cast<float>(y), rightOnly);
}

void Input::onPassiveMotion(int x, int y)
{
    updatePointer(x, y);
    TowerBuilder::instance().updateDrag(worldX, worldY, false);
    scrollAt(static_cast<float>(x), static_cast<float>(y), false);
}

void Input::scrollAt(float x, float y, bool suppress)
{
    scrollSuppressed = suppress;
    Camera::instance().edgeScroll(x, y, suppress || !inWindow);
}

void Input::onEntry(int state)
{
    inWindow = state == entered;
    // GLUT tells no position with the entry: where the pointer comes back is known at its
    // next motion. Until then it scrolls as at the last one, so that a window manager's
    // grab, which reports the pointer leaving and entering without a move, stops nothing.
    if (inWindow && pointerMapped)
        scrollAt(static_cast<float>(pointerX), static_cast<float>(pointerY), scrollSuppressed);
    else
        Camera::instance().edgeScroll(0.0f, 0.0f, true);
}

void Input::followView()
{
    const Camera& camera = Camera::instance();
    if (TowerBuilder::instance().heldDude == nullptr || !pointerMapped)
        return;
    if (camera.offsetX == mappedOffsetX && camera.offsetY == mappedOffsetY && camera.offsetZ == mappedOffsetZ)
        return;
    updatePointer(pointerX, pointerY);
    TowerBuilder::instance().updateDrag(worldX, worldY, buttonState[leftButton] == pressed);
}

void Input::onKey(unsigned char key, int /*x*/, int /*y*/)
{
    if (gameState == Title || gameState == Instructions)
        return;
    if (key == 'p' || key == escapeKey) {
        // A game of a recording made before the pause existed plays on, as it did then.
        if (pausesOnKeys)
            gamePaused = !gamePaused;
        return;
    }
    if (gamePaused)
        return;
    if (key == 'w')
        Camera::instance().move(0.0, 0.0, -zoomStep);
    else if (key == 's')
        Camera::instance().move(0.0, 0.0, zoomStep);
}

void Input::onSpecial(int key, int /*x*/, int /*y*/)
{
    if (key != homeKey || !comesHome)
        return;
    if (gameState == Title || gameState == Instructions || gamePaused)
        return;
    // The tower's top is what the height marker points at; the zoom stays.
    Camera::instance().centreOn(towerMasses.topX, towerMasses.topY);
}

void Input::reset()
{
    worldX = 0.0f;
    worldY = 0.0f;
    screenX = 0.0f;
    screenY = 0.0f;
    for (auto& state : buttonState)
        state = 1;
    inWindow = true;
    comesHome = GameSettings{}.homeKey;
    pausesOnKeys = GameSettings{}.pauseKeys;
    pointerMapped = false;
    pointerX = 0.0;
    pointerY = 0.0;
    mappedOffsetX = 0.0;
    mappedOffsetY = 0.0;
    mappedOffsetZ = 0.0;
    scrollSuppressed = false;
}

void Input::updatePointer(double px, double py)
{
    const Camera& camera = Camera::instance();
    const int halfWidth = camera.windowWidth / 2;
    const int halfHeight = camera.windowHeight / 2;
    // Before the window has its size the pointer cannot be placed: keep the last position.
    if (halfHeight <= 0)
        return;
    pointerMapped = true;
    pointerX = px;
    pointerY = py;
    mappedOffsetX = camera.getOffsetX();
    mappedOffsetY = camera.getOffsetY();
    mappedOffsetZ = camera.offsetZ;

    px = std::clamp(px, 0.0, static_cast<double>(camera.windowWidth));
    py = std::clamp(py, 0.0, static_cast<double>(camera.windowHeight));
    screenX = static_cast<float>(px - halfWidth);
    screenY = static_cast<float>(py - halfHeight);
    const double s = 1.0 / halfHeight;
    const double h = camera.halfExtent();
    worldX = static_cast<float>(h * (screenX * s) - camera.getOffsetX());
    worldY = static_cast<float>(h * (-screenY * s) - camera.getOffsetY());
}
