// Input: the pointer mapped through the camera, the screen sequence on button presses,
// the zoom keys, the edge scrolling that only the right button held alone suppresses and
// that stops while the pointer is out of the window, and a held ball kept under a resting
// pointer while the view moves.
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
#include "physics/EntityList.h"
#include "replay/ReplayEvent.h"
#include "replay/Session.h"
#include "replay/WorldDigest.h"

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
        // The tests that follow play as a new game does.
        Game::instance().reaimHeldBall = GameSettings{}.reaimHeldBall;
        Input::instance().comesHome = GameSettings{}.homeKey;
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
    Session::deliver(ReplayEvent{ReplayEvent::Special, 101, 0, 0, 0});
    Session::deliver(ReplayEvent{ReplayEvent::KeyUp, 's', 0, 0, 0});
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

// The frame times of a display synced at 60 Hz: 16, 17, 17 ms, and so on.
double syncedFrame(int i)
{
    return (i % 3 == 0) ? 0.016 : 0.017;
}

ReplayEvent entry(int state)
{
    return {ReplayEvent::Entry, 0, state, 0, 0};
}

ReplayEvent mouse(int button, int state)
{
    return {ReplayEvent::Mouse, button, state, 0, 0};
}

ReplayEvent move(bool held, int x, int y)
{
    return {held ? ReplayEvent::Motion : ReplayEvent::PassiveMotion, 0, 0, x, y};
}

// The pointer leaving the window stops the edge scrolling at once, whatever the screen or
// the buttons; coming back, it scrolls as at the last motion until the next motion says
// where it is. The view is then stepped for a second of 16 and 17 ms frames.
TEST_F(InputTest, EdgeScrollingStopsWhileThePointerIsOutOfTheWindow)
{
    struct Case {
        const char* what;
        int screen;
        bool holdBall;                   // a ball picked up at the window's centre first
        std::vector<ReplayEvent> events;
        float scrollX;                   // after the events
        bool viewMoves;                  // in the second after them
    };
    const Case cases[] = {
        {"resting in the right margin scrolls", Playing, false, {move(false, 800, 400)}, -24.0f, true},
        {"leaving during a scroll stops it", Playing, false, {move(false, 800, 400), entry(0)}, 0.0f, false},
        {"coming back resumes at the last motion's speed", Playing, false,
         {move(false, 800, 400), entry(0), entry(1)}, -24.0f, true},
        {"coming back elsewhere: the next motion sets the speed", Playing, false,
         {move(false, 0, 400), entry(0), entry(1), move(false, 400, 400)}, 0.0f, false},
        {"a drag out of the window scrolls nothing", Playing, false,
         {mouse(0, 0), move(true, 790, 400), entry(0), move(true, 1300, 400), move(true, 1400, 400)}, 0.0f, false},
        {"leaving with a ball held", Playing, true,
         {move(true, 790, 400), entry(0), move(true, 1300, 420)}, 0.0f, false},
        {"back with the ball still held", Playing, true,
         {move(true, 790, 400), entry(0), move(true, 1300, 420), entry(1), move(true, 800, 420)}, -24.0f, true},
        {"leaving on the title screen", Title, false, {move(false, 0, 400), entry(0)}, 0.0f, false},
        {"left on the title, back in play", Title, false,
         {move(false, 0, 400), entry(0), entry(1), mouse(0, 0), mouse(0, 1), mouse(0, 0), mouse(0, 1)}, 24.0f, true},
        {"entering before any motion scrolls nothing", Playing, false, {entry(1)}, 0.0f, false},
        {"the right button alone still holds the view on coming back", Playing, false,
         {mouse(2, 0), move(true, 0, 400), entry(0), entry(1)}, 0.0f, false},
    };
    for (const Case& c : cases) {
        testworld::clear();
        testplay::freshPlay();
        testworld::addSpring(testworld::addMass(-1.0f, 3.0f), testworld::addMass(1.0f, 3.0f));
        MassDude* ball = testworld::addBall(0.0f, 5.0f);
        if (c.holdBall) {
            Session::deliver(move(false, 400, 400));
            Session::deliver(mouse(0, 0));
            ASSERT_EQ(TowerBuilder::instance().heldDude, ball) << c.what;
        }
        gameState = c.screen;
        for (const ReplayEvent& e : c.events)
            Session::deliver(e);
        Camera& camera = Camera::instance();
        EXPECT_FLOAT_EQ(camera.scrollX, c.scrollX) << c.what;
        EXPECT_EQ(camera.scrollY, 0.0f) << c.what;
        EXPECT_EQ(TowerBuilder::instance().heldDude, c.holdBall ? ball : nullptr) << c.what;
        const double startX = camera.offsetX;
        for (int i = 0; i < 60; ++i)
            camera.update(static_cast<float>(syncedFrame(i)));
        if (c.viewMoves)
            EXPECT_GT(std::fabs(camera.offsetX - startX), 1.0) << c.what;
        else
            EXPECT_EQ(camera.offsetX, startX) << c.what;
    }
}

// A game of the start-up tower in play with a ball picked up at the window's centre.
MassDude* holdABall(bool reaim)
{
    GameSettings settings;
    settings.seed = 5;
    settings.reaimHeldBall = reaim;
    Game::instance().start(settings);
    gameState = Playing;
    MassDude* ball = testworld::addBall(0.0f, 5.0f);
    Session::deliver(move(false, 400, 400));
    Session::deliver(mouse(0, 0));
    return TowerBuilder::instance().heldDude == ball ? ball : nullptr;
}

// Where the pointer at (px, py) of the game's units lies in the world, as the camera stands.
void pointerInWorld(double px, double py, double& x, double& y)
{
    const Camera& camera = Camera::instance();
    x = camera.halfExtent() * ((px - 400) / 400) - camera.getOffsetX();
    y = camera.halfExtent() * (-(py - 400) / 400) - camera.getOffsetY();
}

// A ball held still in a scrolling margin, or under zoom keys, stays under the pointer at
// every frame: exactly where a motion to the same spot would put it, with the same
// previews. Without the re-aim (as games of format 1 played) it falls behind.
TEST_F(InputTest, AHeldBallStaysUnderARestingPointerAsTheViewMoves)
{
    struct Case {
        const char* what;
        std::vector<ReplayEvent> events;  // after the pick-up, before the frames
        double frameMs;                   // 0: 16 and 17 ms as at 60 Hz
    };
    const Case cases[] = {
        {"right margin at 60 Hz", {move(true, 700, 400)}, 0},
        {"left margin at 60 Hz", {move(true, 90, 420)}, 0},
        {"upper left corner, unsynced frames", {move(true, 30, 60)}, 5},
        {"near the tower, zoomed out twice", {move(true, 430, 380), {ReplayEvent::Key, 'w', 0, 430, 380},
                                              {ReplayEvent::Key, 'w', 0, 430, 380}}, 0},
        {"right margin, zoomed in", {move(true, 760, 300), {ReplayEvent::Key, 's', 0, 760, 300}}, 0},
    };
    for (const Case& c : cases) {
        for (bool reaim : {true, false}) {
            testworld::clear();
            testplay::freshPlay();
            MassDude* ball = holdABall(reaim);
            ASSERT_NE(ball, nullptr) << c.what;
            for (const ReplayEvent& e : c.events)
                Session::deliver(e);
            const ReplayEvent& pointer = c.events.front();
            const Camera& camera = Camera::instance();
            const double startX = camera.offsetX, startY = camera.offsetY, startZ = camera.offsetZ;
            double worst = 0.0;
            double t = 0.0;
            bool movedLast = false;  // the view moved in the last frame
            for (int i = 0; t < 1.0; ++i) {
                const double dt = c.frameMs > 0 ? c.frameMs * 0.001 : syncedFrame(i);
                const double lastX = camera.offsetX, lastY = camera.offsetY;
                Game::instance().step(dt);
                movedLast = camera.offsetX != lastX || camera.offsetY != lastY;
                t += dt;
                double x, y;
                pointerInWorld(pointer.x, pointer.y, x, y);
                worst = std::max(worst, std::hypot(ball->x - x, ball->y - y));
            }
            const bool moved = camera.offsetX != startX || camera.offsetY != startY || camera.offsetZ != startZ;
            ASSERT_TRUE(moved) << c.what;
            ASSERT_EQ(TowerBuilder::instance().heldDude, ball) << c.what;
            if (!reaim) {
                EXPECT_GT(worst, 0.05) << c.what << ": without the re-aim the ball falls behind";
                continue;
            }
            EXPECT_LT(worst, 1e-4) << c.what;
            // A motion to the same spot finds nothing to change, once the view moved in the
            // frame (the tower's sway alone changes a preview only at the next motion).
            if (!movedLast)
                continue;
            const TowerBuilder& builder = TowerBuilder::instance();
            const Spring before1 = *builder.previewSpring1, before2 = *builder.previewSpring2;
            const float bx = ball->x, by = ball->y;
            const bool hidden = ball->hidden;
            Session::deliver(move(true, pointer.x, pointer.y));
            EXPECT_EQ(ball->x, bx) << c.what;
            EXPECT_EQ(ball->y, by) << c.what;
            EXPECT_EQ(ball->hidden, hidden) << c.what;
            for (const auto& pair : {std::make_pair(&before1, builder.previewSpring1),
                                     std::make_pair(&before2, builder.previewSpring2)}) {
                EXPECT_EQ(pair.first->endA, pair.second->endA) << c.what;
                EXPECT_EQ(pair.first->endB, pair.second->endB) << c.what;
                EXPECT_EQ(pair.first->hidden, pair.second->hidden) << c.what;
                EXPECT_EQ(pair.first->length, pair.second->length) << c.what;
            }
        }
    }
}

// Without a held ball, or without the view moving, the re-aim changes nothing: the world
// ends the same, to the digest, as a game that does without it.
TEST_F(InputTest, TheReaimChangesNothingUnlessTheViewMovesUnderAHeldBall)
{
    struct Case {
        const char* what;
        bool holdBall;
        std::vector<ReplayEvent> events;  // before the frames
        bool changes;
    };
    const Case cases[] = {
        {"held ball, pointer still outside the margins", true, {move(true, 500, 300)}, false},
        {"held ball in the bottom margin, the view on the ground", true, {move(true, 420, 790)}, false},
        {"no ball, pointer in the right margin", false, {move(false, 780, 400)}, false},
        {"no ball, zoom keys", false, {move(false, 420, 380), {ReplayEvent::Key, 'w', 0, 0, 0}}, false},
        {"held ball in the right margin", true, {move(true, 780, 400)}, true},
    };
    for (const Case& c : cases) {
        std::uint64_t digests[2] = {};
        for (bool reaim : {true, false}) {
            testworld::clear();
            testplay::freshPlay();
            if (c.holdBall) {
                ASSERT_NE(holdABall(reaim), nullptr) << c.what;
            } else {
                GameSettings settings;
                settings.seed = 5;
                settings.reaimHeldBall = reaim;
                Game::instance().start(settings);
                gameState = Playing;
            }
            for (const ReplayEvent& e : c.events)
                Session::deliver(e);
            for (int i = 0; i < 90; ++i)
                Game::instance().step(syncedFrame(i));
            digests[reaim] = WorldDigest::compute();
        }
        EXPECT_EQ(digests[0] != digests[1], c.changes) << c.what;
    }
}

// Home brings a view that scrolled or zoomed away back over the tower's top, at the zoom
// it has; only in play, unpaused, and only in the games that have the key.
TEST_F(InputTest, HomeBringsTheViewBackOverTheTowersTop)
{
    const int home = Input::homeKey;
    struct Case {
        const char* what;
        int screen;
        bool paused;
        bool keyKnown;  // the game has the Home key (GameSettings::homeKey)
        int key;
        bool comesHome;
    };
    const Case cases[] = {
        {"in play", Playing, false, true, home, true},
        {"paused: the view stays", Playing, true, true, home, false},
        {"on the title", Title, false, true, home, false},
        {"on the instructions", Instructions, false, true, home, false},
        {"a game recorded before the key", Playing, false, false, home, false},
        {"another special key (End)", Playing, false, true, home + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testplay::freshCamera();
        towerMasses.topX = 31.5f;
        towerMasses.topY = 12.25f;
        Camera& camera = Camera::instance();
        camera.move(-140.0, -60.0, -2.0);  // far to the right, high, zoomed out
        const double zoom = camera.offsetZ;
        gameState = c.screen;
        gamePaused = c.paused;
        Input::instance().comesHome = c.keyKnown;
        ReplayEvent e;
        e.kind = ReplayEvent::Special;
        e.code = c.key;
        Session::deliver(e);
        if (c.comesHome) {
            EXPECT_DOUBLE_EQ(camera.offsetX, -31.5);
            EXPECT_DOUBLE_EQ(camera.offsetY, -12.25);
        } else {
            EXPECT_DOUBLE_EQ(camera.offsetX, -140.0);
            EXPECT_DOUBLE_EQ(camera.offsetY, -65.0);
        }
        EXPECT_DOUBLE_EQ(camera.offsetZ, zoom);
        // Its release, like any key's, does nothing.
        e.kind = ReplayEvent::SpecialUp;
        const double x = camera.offsetX;
        Session::deliver(e);
        EXPECT_DOUBLE_EQ(camera.offsetX, x);
    }
    gamePaused = false;
    towerMasses.topX = 0.0f;
    towerMasses.topY = 0.0f;
}

// A key release of 'j' carries code 106, the same number as Home: it is no Home.
TEST_F(InputTest, AKeyReleaseWithHomesNumberIsNoHome)
{
    towerMasses.topX = 3.0f;
    towerMasses.topY = 9.0f;
    ReplayEvent e;
    e.kind = ReplayEvent::KeyUp;
    e.code = Input::homeKey;
    Session::deliver(e);
    EXPECT_DOUBLE_EQ(Camera::instance().offsetX, 0.0);
    EXPECT_DOUBLE_EQ(Camera::instance().offsetY, -5.0);
    towerMasses.topX = 0.0f;
    towerMasses.topY = 0.0f;
}

}  // namespace
