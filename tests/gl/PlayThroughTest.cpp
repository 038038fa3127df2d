// A play-through of the real game in the test window: start-up, the title and
// instructions screens, then building a tower of ten balls with the mouse, driven through
// the same functions the GLUT callbacks call, with frames of a fixed 1/60 s. This is the
// proof that the game can be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlayHelpers.h"
#include "WorldFixture.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "app/Input.h"
#include "app/TowerBuilder.h"
#include "audio/SoundBank.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"
#include "text/PopupList.h"

namespace {

const float frameTime = 1.0f / 60;

struct Drop {
    float x = 0.0f;
    float y = 0.0f;
    Mass* m1 = nullptr;
    Mass* m2 = nullptr;
    bool found = false;
};

class PlayThroughTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The play needs no sound card: SDL's silent driver, unless a test run chose one.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Game::instance().init(GameSettings{20261212});
        Camera::instance().reshape(800, 800);
        // The frames below update with a fixed step; display() then only draws.
        Game::instance().started = false;
    }
    void TearDown() override
    {
        SoundBank::instance().shutdown();
        testworld::clear();
    }

    // One frame of play: the update, then the drawing (which also refreshes the springs).
    static void frame()
    {
        Game::instance().update(frameTime);
        Game::instance().showStep();
        Game::instance().display();
    }

    static void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // Whether world (x, y) lies in the visible square, `margin` meters in from its edges.
    static bool inView(float x, float y, float margin)
    {
        const Camera& camera = Camera::instance();
        const double h = camera.halfExtent() - margin;
        return std::fabs(x + camera.getOffsetX()) < h && std::fabs(y + camera.getOffsetY()) < h;
    }

    static int ballsOnTheTower()
    {
        return static_cast<int>(std::count_if(swarm.dudes.begin(), swarm.dudes.end(), [](const MassDude* b) {
            return b->active && (b->state == Climbing || b->state == ChooseNext) && inView(b->x, b->y, 0.5f);
        }));
    }

    // A drop point above the highest mass that closes a triangle over the highest mass and
    // one of its neighbours: both new springs well below 3 meters, and those two masses
    // the nearest two to it.
    static Drop findDrop()
    {
        const auto tallest = std::max_element(towerMasses.elements.begin(), towerMasses.elements.end(),
                                              [](const Mass* a, const Mass* b) { return a->y < b->y; });
        Mass* top = *tallest;
        std::vector<Mass*> neighbours(10);
        neighbours.resize(towerSprings.neighbours(top, neighbours.data(), 10));
        std::sort(neighbours.begin(), neighbours.end(), [](const Mass* a, const Mass* b) { return a->y > b->y; });
        for (Mass* other : neighbours) {
            for (float rise : {1.0f, 0.8f, 0.6f, 0.4f}) {
                for (float share : {1.0f, 0.5f}) {
                    Drop d;
                    d.x = top->x + (other->x - top->x) * share;
                    d.y = top->y + rise;
                    const auto pair = towerMasses.nearestTwo(d.x, d.y);
                    const bool same = (pair.nearest == top && pair.second == other) ||
                                      (pair.nearest == other && pair.second == top);
                    if (!same || !towerSprings.linked(top, other))
                        continue;
                    if (std::hypot(d.x - top->x, d.y - top->y) > 2.8f ||
                        std::hypot(d.x - other->x, d.y - other->y) > 2.8f)
                        continue;
                    d.m1 = top;
                    d.m2 = other;
                    d.found = true;
                    return d;
                }
            }
        }
        return Drop();
    }

    // Zooms out with the "w" key until the drop point is well inside the view.
    static void zoomToShow(float x, float y)
    {
        for (int i = 0; i < 20 && !inView(x, y, 1.0f); ++i) {
            Input::instance().onKey('w', 400, 400);
            frame();
        }
    }

    // Lets the tower settle and the balls climb it until some are on the tower in view.
    static void waitForClimbers(int atLeast, int minFrames, int maxFrames)
    {
        int n = 0;
        while (n < maxFrames && (n < minFrames || ballsOnTheTower() < atLeast)) {
            frame();
            ++n;
        }
        ASSERT_GE(ballsOnTheTower(), atLeast) << "no ball climbed the tower within " << maxFrames << " frames";
    }

    // Picks up a ball from the tower, drags it above the tower and lets go: the ball must
    // become a new tower node, above the tower, with a popup for the new height.
    static void attachOneOnTop()
    {
        Drop drop = findDrop();
        ASSERT_TRUE(drop.found) << "no place to build on";
        zoomToShow(drop.x, drop.y);
        drop = findDrop();
        ASSERT_TRUE(drop.found);

        const auto climber = std::find_if(swarm.dudes.begin(), swarm.dudes.end(), [](const MassDude* b) {
            return b->active && (b->state == Climbing || b->state == ChooseNext) && inView(b->x, b->y, 0.5f);
        });
        ASSERT_NE(climber, swarm.dudes.end());
        Input& input = Input::instance();
        const testplay::Pixel onBall = testplay::toPixel((*climber)->x, (*climber)->y);
        input.onPassiveMotion(onBall.x, onBall.y);
        MassDude* ball = swarm.selected;
        ASSERT_NE(ball, nullptr) << "the pointer on a ball selects it";

        input.onMouse(0, 0, onBall.x, onBall.y);
        ASSERT_EQ(TowerBuilder::instance().heldDude, ball);
        EXPECT_EQ(ball->state, Held);

        const testplay::Pixel target = testplay::toPixel(drop.x, drop.y);
        input.onMotion(target.x, target.y);
        // The live preview: the ball with two translucent springs to the top two masses.
        const TowerBuilder& builder = TowerBuilder::instance();
        ASSERT_NE(builder.previewSpring1, nullptr);
        EXPECT_FALSE(ball->hidden);
        EXPECT_FALSE(builder.previewSpring1->hidden);
        EXPECT_FALSE(builder.previewSpring2->hidden);
        EXPECT_FALSE(builder.previewSpring1->active);
        const std::vector<Mass*> ends = {builder.previewSpring1->endA, builder.previewSpring2->endA};
        EXPECT_TRUE((ends == std::vector<Mass*>{drop.m1, drop.m2}) || (ends == std::vector<Mass*>{drop.m2, drop.m1}));
        frame();  // one frame shows the preview while held

        const int countBefore = towerMasses.count();
        const float heightBefore = towerMasses.height;
        const size_t popupsBefore = PopupList::instance().popups.size();
        input.onMouse(0, 1, target.x, target.y);
        // The pointer rests in the middle so the view does not scroll on.
        input.onPassiveMotion(400, 400);
        // As the window does after each event: what the world asked for is heard and shown.
        Game::present();

        ASSERT_EQ(towerMasses.count(), countBefore + 1);
        EXPECT_EQ(builder.heldDude, nullptr);
        EXPECT_EQ(std::find(swarm.dudes.begin(), swarm.dudes.end(), ball), swarm.dudes.end());
        const Mass* node = towerMasses.elements.back();
        EXPECT_NEAR(node->y, drop.y, 0.02);
        ASSERT_GT(node->y, heightBefore);
        const auto& popups = PopupList::instance().popups;
        ASSERT_EQ(popups.size(), popupsBefore + 1) << "a new height raises a popup";
        char text[64];
        std::snprintf(text, sizeof text, "%.1f meters!", static_cast<double>(node->y));
        EXPECT_STREQ(popups.back().text, text);

        frame();
        EXPECT_GT(towerMasses.height, heightBefore) << "the tower grew";
        EXPECT_EQ(swarm.dudes.size(), 100u) << "the swarm made a new ball";
    }
};

TEST_F(PlayThroughTest, BuildATowerOfTenBalls)
{
    Input& input = Input::instance();
    EXPECT_EQ(gameState, Title);
    Game::instance().display();
    // A press on the title shows the instructions; its release does nothing more.
    input.onMouse(0, 0, 400, 400);
    EXPECT_EQ(gameState, Instructions);
    input.onMouse(0, 1, 400, 400);
    EXPECT_EQ(gameState, Instructions);
    Game::instance().display();
    input.onMouse(0, 0, 400, 400);
    EXPECT_EQ(gameState, Playing);
    input.onMouse(0, 1, 400, 400);
    EXPECT_EQ(TowerBuilder::instance().heldDude, nullptr);
    input.onPassiveMotion(400, 400);

    ASSERT_EQ(towerMasses.count(), 4);
    frame();
    EXPECT_EQ(swarm.dudes.size(), 100u);
    waitForClimbers(3, 300, 60 * 60);
    const float startHeight = towerMasses.height;
    EXPECT_GT(startHeight, 2.0f);

    attachOneOnTop();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(towerMasses.count(), 5);

    while (towerMasses.count() < 10) {
        const int before = towerMasses.count();
        waitForClimbers(1, 90, 60 * 60);
        ASSERT_FALSE(HasFatalFailure());
        attachOneOnTop();
        ASSERT_FALSE(HasFatalFailure()) << "attaching ball " << before + 1;
    }
    frames(180);
    EXPECT_EQ(towerMasses.count(), 10);
    EXPECT_GT(towerMasses.height, startHeight + 3.0f) << "six balls stacked up";
    for (const Mass* m : towerMasses.elements)
        EXPECT_TRUE(std::isfinite(m->x) && std::isfinite(m->y));
    // Every spring the player made is a real one: no preview is left behind.
    for (const Spring* s : towerSprings.elements)
        EXPECT_TRUE(s->active);
    EXPECT_EQ(towerSprings.count(), 6 + 2 * 6);
}

}  // namespace
