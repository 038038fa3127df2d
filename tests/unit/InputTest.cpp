// Input: the pointer mapped through the camera, the screen sequence on button presses,
// the zoom keys and the edge scrolling that only the right button held alone suppresses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayHelpers.h"
#include "WorldFixture.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "app/Input.h"
#include "app/TowerBuilder.h"
#include "physics/DudeSwarm.h"

namespace {

class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        testworld::clear();
        testplay::freshPlay();
    }
    void TearDown() override
    {
        testworld::clear();
        testplay::freshPlay();
    }
};

TEST_F(InputTest, PointerMapsThroughTheCamera)
{
    struct Case {
        const char* what;
        double offsetX, offsetY, offsetZ;  // the camera
        double px, py;                     // window pixels
        float worldX, worldY;
        float screenX, screenY;
    };
    const Case cases[] = {
        {"centre is the camera position", 0, -5, -5, 400, 400, 0.0f, 5.0f, 0, 0},
        {"top-right corner", 0, -5, -5, 800, 0, 5.0f, 10.0f, 400, -400},
        {"bottom-left corner", 0, -5, -5, 0, 800, -5.0f, 0.0f, -400, 400},
        {"quarter way", 0, -5, -5, 200, 600, -2.5f, 2.5f, -200, 200},
        {"left of and above the window clamps to its corner", 0, -5, -5, -120, -30, -5.0f, 10.0f, -400, -400},
        {"right of and below the window clamps", 0, -5, -5, 1500, 900, 5.0f, 0.0f, 400, 400},
        {"moved and zoomed camera, centre", -3, -12, -8, 400, 400, 3.0f, 12.0f, 0, 0},
        {"moved and zoomed camera, corner", -3, -12, -8, 800, 0, 11.0f, 20.0f, 400, -400},
        {"camera left of the origin", 7.5, -5, -2.5, 0, 400, -10.0f, 5.0f, -400, 0},
    };
    for (const Case& c : cases) {
        Camera& camera = Camera::instance();
        camera.offsetX = c.offsetX;
        camera.offsetY = c.offsetY;
        camera.offsetZ = c.offsetZ;
        Input& input = Input::instance();
        input.updatePointer(c.px, c.py);
        EXPECT_NEAR(input.worldX, c.worldX, 1e-5) << c.what;
        EXPECT_NEAR(input.worldY, c.worldY, 1e-5) << c.what;
        EXPECT_EQ(input.screenX, c.screenX) << c.what;
        EXPECT_EQ(input.screenY, c.screenY) << c.what;
    }
}

TEST_F(InputTest, MotionUpdatesThePointerButButtonsDoNot)
{
    Input& input = Input::instance();
    input.onPassiveMotion(600, 200);
    EXPECT_FLOAT_EQ(input.worldX, 2.5f);
    EXPECT_FLOAT_EQ(input.worldY, 7.5f);
    input.onMotion(400, 400);
    EXPECT_FLOAT_EQ(input.worldX, 0.0f);
    EXPECT_FLOAT_EQ(input.worldY, 5.0f);
    // A button event's own position is not used.
    input.onMouse(1, 0, 10, 10);
    input.onMouse(1, 1, 10, 10);
    EXPECT_FLOAT_EQ(input.worldX, 0.0f);
    EXPECT_FLOAT_EQ(input.worldY, 5.0f);
}

TEST_F(InputTest, PointerBeforeTheWindowHasItsSizeIsHarmless)
{
    Camera& camera = Camera::instance();
    Input& input = Input::instance();
    input.onPassiveMotion(600, 200);
    for (int size : {0, 1}) {
        camera.windowWidth = size;
        camera.windowHeight = size;
        input.onPassiveMotion(300, 300);
        input.onMotion(0, 0);
        input.updatePointer(-5.0, 1e9);
        EXPECT_TRUE(std::isfinite(input.worldX)) << size;
        EXPECT_TRUE(std::isfinite(input.worldY)) << size;
        EXPECT_TRUE(std::isfinite(camera.scrollX) && std::isfinite(camera.scrollY)) << size;
    }
}

// Each press moves one screen on and is used up by it; releases never pick anything up.
TEST_F(InputTest, ScreenSequenceConsumesItsPresses)
{
    testworld::addSpring(testworld::addMass(-1.0f, 3.0f), testworld::addMass(1.0f, 3.0f));
    MassDude* ball = testworld::addBall(0.0f, 8.0f);
    Input& input = Input::instance();
    const testplay::Pixel onBall = testplay::toPixel(0.0, 8.0);
    input.onPassiveMotion(onBall.x, onBall.y);
    ASSERT_EQ(swarm.selected, ball);

    struct Step {
        int button, state;
        int screenAfter;
    };
    const Step steps[] = {
        {0, 1, Title},          // a stray release on the title does nothing
        {2, 0, Instructions},   // any button shows the instructions
        {2, 1, Instructions},   // its release does nothing
        {0, 0, Playing},        // the left press that starts play picks nothing up
        {0, 1, Playing},
        {1, 0, Playing},        // in play a middle press picks nothing up
        {1, 1, Playing},
    };
    gameState = Title;
    for (const Step& step : steps) {
        input.onMouse(step.button, step.state, onBall.x, onBall.y);
        EXPECT_EQ(gameState, step.screenAfter);
        EXPECT_EQ(input.buttonState[step.button], step.state);
        EXPECT_EQ(TowerBuilder::instance().heldDude, nullptr);
        EXPECT_EQ(ball->state, Falling);
        EXPECT_EQ(towerSprings.count(), 1);
    }
    // The first left press in play picks up the selected ball.
    input.onMouse(0, 0, onBall.x, onBall.y);
    EXPECT_EQ(TowerBuilder::instance().heldDude, ball);
    EXPECT_EQ(ball->state, Held);
    input.onMouse(0, 1, onBall.x, onBall.y);
    EXPECT_EQ(gameState, Playing);
}

TEST_F(InputTest, ZoomKeysWorkInPlayOnly)
{
    struct Case {
        int screen;
        unsigned char key;
        double offsetZ;
    };
    const double step = static_cast<double>(0.55273f);
    const Case cases[] = {
        {Playing, 'w', -5.0 - step}, {Playing, 's', -5.0 + step}, {Playing, 'W', -5.0},
        {Playing, 'S', -5.0},        {Playing, 'a', -5.0},        {Playing, ' ', -5.0},
        {Title, 'w', -5.0},          {Title, 's', -5.0},          {Instructions, 'w', -5.0},
        {Instructions, 's', -5.0},
    };
    for (const Case& c : cases) {
        testplay::freshCamera();
        gameState = c.screen;
        Input::instance().onKey(c.key, 400, 400);
        const Camera& camera = Camera::instance();
        EXPECT_DOUBLE_EQ(camera.offsetZ, c.offsetZ) << "screen " << c.screen << " key " << c.key;
        EXPECT_EQ(camera.offsetX, 0.0);
        EXPECT_EQ(camera.offsetY, -5.0);
        EXPECT_EQ(gameState, c.screen);
    }
    // Held down, the key repeats the step without limit.
    testplay::freshCamera();
    gameState = Playing;
    for (int i = 0; i < 20; ++i)
        Input::instance().onKey('s', 0, 0);
    EXPECT_NEAR(Camera::instance().offsetZ, -5.0 + 20 * step, 1e-9);
    Input::instance().onOtherKey(101, 0, 0);
    EXPECT_NEAR(Camera::instance().offsetZ, -5.0 + 20 * step, 1e-9);
}

// The pointer in the top-left corner scrolls left and up at full speed, unless only the
// right button is held.
TEST_F(InputTest, OnlyTheRightButtonAloneStopsEdgeScrolling)
{
    struct Case {
        const char* what;
        std::vector<int> held;  // buttons pressed before the motion
        bool passive;
        bool scrolls;
    };
    const Case cases[] = {
        {"no button, passive motion", {}, true, true},
        {"left held", {0}, false, true},
        {"right held alone", {2}, false, false},
        {"right held alone, reported as passive", {2}, true, true},
        {"left and right held", {0, 2}, false, true},
        {"middle held", {1}, false, true},
        {"middle and right held", {1, 2}, false, false},
        {"wheel notch while right is held", {2, 3, 4}, false, false},
    };
    for (const Case& c : cases) {
        testworld::clear();
        testplay::freshPlay();
        Input& input = Input::instance();
        for (int button : c.held)
            input.onMouse(button, 0, 0, 0);
        if (c.passive)
            input.onPassiveMotion(0, 0);
        else
            input.onMotion(0, 0);
        const Camera& camera = Camera::instance();
        if (c.scrolls) {
            EXPECT_FLOAT_EQ(camera.scrollX, 24.0f) << c.what;
            EXPECT_FLOAT_EQ(camera.scrollY, -24.0f) << c.what;
        } else {
            EXPECT_EQ(camera.scrollX, 0.0f) << c.what;
            EXPECT_EQ(camera.scrollY, 0.0f) << c.what;
        }
    }
    // Letting the right button go scrolls again at the next motion.
    Input::instance().onMouse(2, 1, 0, 0);
    Input::instance().onMotion(0, 0);
    EXPECT_FLOAT_EQ(Camera::instance().scrollX, 24.0f);
}

}  // namespace
