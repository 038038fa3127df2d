// The building rules, played through the mouse callbacks as GLUT delivers them: one table
// of scenarios, each a small tower, one or two free balls and a script of pointer events,
// with the outcome the script must end in. Every outcome is checked in full (masses,
// springs, the ball, the selection, the previews and the popup), so a rule that goes wrong
// anywhere shows up in every scenario that passes through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PlayHelpers.h"
#include "WorldFixture.h"
#include "app/Input.h"
#include "app/TowerBuilder.h"
#include "audio/SoundBank.h"
#include "gfx/Scenery.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"
#include "text/PopupList.h"

namespace {

struct Point {
    float x;
    float y;
};

enum class Outcome {
    Node,     // the ball became a tower mass joined to the two nearest masses
    Strut,    // the ball became one spring between the two nearest masses
    LetGo,    // the ball was let go and falls, still selected
    Holding,  // the ball is held, with its two previews
    Idle,     // nothing was picked up
};

struct Scenario {
    const char* name;
    std::vector<Point> masses;               // the tower; its height is the highest y
    std::vector<std::pair<int, int>> links;  // springs between masses, by index
    std::vector<Point> balls;                // ball 0 is the one the outcome is about
    const char* script;                      // pointer events, see Player::run
    Outcome outcome;
    Point at;              // where the new mass, the held or the let-go ball ends up
    const char* popup;     // text of the one popup a new height raises, or none
    float ballVelY = 0.0f; // ball 0's falling speed at the start
    double cameraY = 5.0;  // centre of the view; 80 pixels to the meter either way
};

// A pair of tower masses joined by a spring, 2 meters apart at height 3.
const std::vector<Point> pair = {{-1.0f, 3.0f}, {1.0f, 3.0f}};
const std::vector<std::pair<int, int>> joined = {{0, 1}};
const std::vector<std::pair<int, int>> apart = {};
const std::vector<Point> ballHigh = {{0.0f, 8.0f}};

const Scenario scenarios[] = {
    // Nodes.
    {"NodeWithBothSpringsShort", pair, joined, ballHigh, "hover 0 8; down 0; drag 0 4; up 0",
     Outcome::Node, {0.0f, 4.0f}, "4.0 meters!"},
    {"NodeWithOneSpringExactlyThree", {{0.0f, 2.0f}, {1.0f, 4.0f}}, joined, ballHigh,
     "hover 0 8; down 0; drag 0 5; up 0", Outcome::Node, {0.0f, 5.0f}, "5.0 meters!"},
    {"NodeWithBothSpringsExactlyThree", {{0.0f, 2.0f}, {3.0f, 5.0f}}, joined, ballHigh,
     "hover 0 8; down 0; drag 0 5; up 0", Outcome::Node, {0.0f, 5.0f}, nullptr},
    {"SpringALittleOverThreeLetsGo", {{0.0f, 1.99f}, {1.0f, 4.0f}}, joined, ballHigh,
     "hover 0 8; down 0; drag 0 5; up 0", Outcome::LetGo, {0.0f, 5.0f}, nullptr},
    {"NodeAtTheTowerHeightRaisesNoPopup", {{-1.0f, 3.0f}, {1.0f, 3.0f}, {3.0f, 4.0f}}, joined, ballHigh,
     "hover 0 8; down 0; drag 0 4; up 0", Outcome::Node, {0.0f, 4.0f}, nullptr},
    {"NodeJustAboveTheTowerHeightRaisesAPopup", {{-1.0f, 3.0f}, {1.0f, 3.0f}, {3.0f, 4.0f}}, joined,
     ballHigh, "hover 0 8; down 0; drag 0 4.0125; up 0", Outcome::Node, {0.0f, 4.0125f}, "4.0 meters!"},
    {"NodeCarriesTheFallingVelocity", pair, joined, ballHigh, "hover 0 8; down 0; wait 0.25; drag 0 4; up 0",
     Outcome::Node, {0.0f, 4.0f}, "4.0 meters!", -3.0f},

    // Struts.
    {"StrutShorterThanSix", {{-2.0f, 3.0f}, {2.0f, 3.0f}}, apart, ballHigh, "hover 0 8; down 0; drag 0 4; up 0",
     Outcome::Strut, {0.0f, 4.0f}, nullptr},
    {"StrutExactlySix", {{-3.0f, 3.0f}, {3.0f, 3.0f}}, apart, ballHigh, "hover 0 8; down 0; drag 0 4; up 0",
     Outcome::Strut, {0.0f, 4.0f}, nullptr},
    {"StrutALittleOverSixLetsGo", {{-3.0f, 3.0f}, {3.01f, 3.0f}}, apart, ballHigh,
     "hover 0 8; down 0; drag 0 4; up 0", Outcome::LetGo, {0.0f, 4.0f}, nullptr},

    // Let-go and the ground.
    {"TooFarFromTheTowerLetsGo", pair, joined, ballHigh, "hover 0 8; down 0; drag 0 9; up 0", Outcome::LetGo,
     {0.0f, 9.0f}, nullptr},
    {"PointerBelowTheGroundActsOnTheGroundLine", {{-1.0f, 1.0f}, {1.0f, 1.0f}}, joined, {{0.0f, 0.3f}},
     "hover 0 -2; down 0; drag 0 -3; up 0", Outcome::Node, {0.0f, 0.0f}, nullptr, 0.0f, 0.0},
    {"PointerBelowTheGroundWhileHeld", {{-1.0f, 1.0f}, {1.0f, 1.0f}}, joined, {{0.0f, 0.3f}},
     "hover 0 0.25; down 0; drag 0 -4", Outcome::Holding, {0.0f, 0.0f}, nullptr, 0.0f, 0.0},

    // The selection.
    {"PressWithoutSelectionPicksNothing", pair, joined, ballHigh, "hover 0 8.5625; down 0", Outcome::Idle,
     {0.0f, 8.0f}, nullptr},
    {"PickRadiusReachesExactly", pair, joined, {{0.55f, 8.0f}}, "hover 0 8; down 0", Outcome::Holding,
     {0.0f, 8.0f}, nullptr},
    {"JustOutsideThePickRadius", pair, joined, {{0.5625f, 8.0f}}, "hover 0 8; down 0", Outcome::Idle,
     {0.5625f, 8.0f}, nullptr},
    {"PressWithTheTowerOutOfReachPicksNothing", {{200000.0f, 3.0f}, {200002.0f, 3.0f}}, joined, ballHigh,
     "hover 0 8; down 0; drag 0 4; up 0", Outcome::Idle, {0.0f, 8.0f}, nullptr},
    {"PressBeforeAnyMotionPicksNothing", pair, joined, {{0.0f, 0.0f}}, "down 0", Outcome::Idle, {0.0f, 0.0f},
     nullptr},
    {"SelectedBallThatFellAwayJumpsToThePointer", pair, joined, ballHigh, "hover 0 8; wait 0.3; down 0",
     Outcome::Holding, {0.0f, 8.0f}, nullptr},
    {"ReleaseWithoutABallDoesNothing", pair, joined, ballHigh, "hover 0 8; up 0; up 1; up 2", Outcome::Idle,
     {0.0f, 8.0f}, nullptr},

    // Buttons.
    {"MiddlePressPicksNothing", pair, joined, ballHigh, "hover 0 8; down 1; drag 0 4; up 1", Outcome::Idle,
     {0.0f, 8.0f}, nullptr},
    {"RightPressPicksNothing", pair, joined, ballHigh, "hover 0 8; down 2; drag 0 4; up 2", Outcome::Idle,
     {0.0f, 8.0f}, nullptr},
    {"MiddleReleaseEndsTheDrag", pair, joined, ballHigh, "hover 0 8; down 0; drag 0 4; down 1; up 1",
     Outcome::Node, {0.0f, 4.0f}, "4.0 meters!"},
    {"RightReleaseEndsTheDrag", pair, joined, ballHigh, "hover 0 8; down 0; drag 0 4; down 2; up 2",
     Outcome::Node, {0.0f, 4.0f}, "4.0 meters!"},
    {"WheelDuringADragChangesNothing", pair, joined, ballHigh,
     "hover 0 8; down 0; drag 0 4; down 3; up 3; down 4; up 4; down 5; up 5; down 6; up 6; down 7; up 7; "
     "down 8; up 8; drag 0 4.5",
     Outcome::Holding, {0.0f, 4.5f}, nullptr},
    {"WheelThenLeftReleaseStillAttaches", pair, joined, ballHigh,
     "hover 0 8; down 0; drag 0 4; up 3; up 4; up 8; up 0", Outcome::Node, {0.0f, 4.0f}, "4.0 meters!"},

    // Presses that must not pick up again.
    {"PressRightAfterAnAttachmentPicksNothing", pair, joined, {{0.0f, 8.0f}, {0.0f, 4.0f}},
     "hover 0 8; down 0; drag 0 4; up 0; down 0", Outcome::Node, {0.0f, 4.0f}, "4.0 meters!"},
    {"LetGoBallIsPickedUpAgainWithoutMotion", pair, joined, ballHigh,
     "hover 0 8; down 0; drag 0 9; up 0; wait 0.5; down 0", Outcome::Holding, {0.0f, 9.0f}, nullptr},
    {"SecondLeftPressWhileHoldingDoesNothing", pair, joined, ballHigh, "hover 0 8; down 0; drag 0 6; down 0",
     Outcome::Holding, {0.0f, 6.0f}, nullptr},
    {"LostReleaseThenAttachmentLeavesNoDanglingSpring", pair, joined, ballHigh,
     "hover 0 8; down 0; drag 0 6; down 0; drag 0 4; up 0", Outcome::Node, {0.0f, 4.0f}, "4.0 meters!"},
    {"LostReleaseThenStrutLeavesNoDanglingSpring", {{-2.0f, 3.0f}, {2.0f, 3.0f}}, apart, ballHigh,
     "hover 0 8; down 0; drag 0 6; down 0; drag 0 4; up 0", Outcome::Strut, {0.0f, 4.0f}, nullptr},
    {"LostReleaseThenLetGoLeavesNoDanglingSpring", pair, joined, ballHigh,
     "hover 0 8; down 0; down 0; drag 0 9; up 0", Outcome::LetGo, {0.0f, 9.0f}, nullptr},
};

bool contains(const std::vector<Mass*>& masses, const Mass* m)
{
    return std::find(masses.begin(), masses.end(), m) != masses.end();
}

bool inSwarm(const MassDude* ball)
{
    return std::find(swarm.dudes.begin(), swarm.dudes.end(), ball) != swarm.dudes.end();
}

int inactiveSprings()
{
    return static_cast<int>(std::count_if(towerSprings.elements.begin(), towerSprings.elements.end(),
                                          [](const Spring* s) { return !s->active; }));
}

// Plays a script of pointer events through the input callbacks. Commands, separated by
// ';': "hover X Y" and "drag X Y" move the pointer (without and with buttons held) to the
// window pixel of world (X, Y); "down B" and "up B" press and release button B there;
// "wait T" lets every free ball run T seconds (without the swarm's refill).
class Player {
public:
    void run(const std::string& script)
    {
        std::stringstream commands(script);
        std::string command;
        while (std::getline(commands, command, ';')) {
            std::stringstream words(command);
            std::string verb;
            words >> verb;
            if (verb == "hover" || verb == "drag") {
                double x = 0.0;
                double y = 0.0;
                words >> x >> y;
                at = testplay::toPixel(x, y);
                if (verb == "hover")
                    Input::instance().onPassiveMotion(at.x, at.y);
                else
                    Input::instance().onMotion(at.x, at.y);
            } else if (verb == "down" || verb == "up") {
                int button = 0;
                words >> button;
                Input::instance().onMouse(button, verb == "down" ? 0 : 1, at.x, at.y);
            } else if (verb == "wait") {
                float seconds = 0.0f;
                words >> seconds;
                for (MassDude* ball : swarm.dudes)
                    ball->update(seconds);
            } else {
                ADD_FAILURE() << "unknown command '" << command << "'";
            }
        }
    }

private:
    testplay::Pixel at = {400, 400};
};

class BuildingRulesTest : public testing::TestWithParam<Scenario> {
protected:
    void SetUp() override
    {
        testworld::clear();
        testplay::freshPlay();
        seedRandom(11);
    }
    void TearDown() override
    {
        testworld::clear();
        testplay::freshPlay();
    }
};

TEST_P(BuildingRulesTest, ScriptEndsInItsOutcome)
{
    const Scenario& scenario = GetParam();
    testplay::freshCamera();
    Camera::instance().offsetY = -scenario.cameraY;

    float height = 0.0f;
    for (const Point& p : scenario.masses) {
        testworld::addMass(p.x, p.y);
        height = std::max(height, p.y);
    }
    // As after the last simulation step.
    towerMasses.height = height;
    for (const auto& link : scenario.links)
        testworld::addSpring(towerMasses.elements[link.first], towerMasses.elements[link.second]);
    for (const Point& p : scenario.balls)
        testworld::addBall(p.x, p.y);
    MassDude* ball = swarm.dudes.front();
    ball->velY = scenario.ballVelY;
    const float ballMass = ball->mass;
    const std::vector<Mass*> before = towerMasses.elements;
    const int springsBefore = towerSprings.count();
    const int ballsBefore = static_cast<int>(swarm.dudes.size());

    Player().run(scenario.script);

    const TowerBuilder& builder = TowerBuilder::instance();
    const int massesAdded = towerMasses.count() - static_cast<int>(before.size());
    const int springsAdded = towerSprings.count() - springsBefore;
    switch (scenario.outcome) {
    case Outcome::Node: {
        ASSERT_EQ(massesAdded, 1);
        ASSERT_EQ(springsAdded, 2);
        const Mass* node = towerMasses.elements.back();
        EXPECT_FLOAT_EQ(node->x, scenario.at.x);
        EXPECT_FLOAT_EQ(node->y, scenario.at.y);
        EXPECT_FLOAT_EQ(node->velX, 0.0f);
        EXPECT_FLOAT_EQ(node->velY, scenario.ballVelY);
        EXPECT_FLOAT_EQ(node->mass, ballMass);
        EXPECT_FLOAT_EQ(node->radius, std::sqrt(ballMass) * 0.43f);
        EXPECT_TRUE(node->active);
        for (int i = 0; i < 2; ++i) {
            Spring* s = towerSprings.elements[springsBefore + i];
            EXPECT_TRUE(s->active);
            EXPECT_FALSE(s->hidden);
            EXPECT_EQ(s->stiffness, 90.0f);
            EXPECT_TRUE(contains(before, s->endA));
            EXPECT_EQ(s->endB, node);
            const float length = std::hypot(s->endA->x - node->x, s->endA->y - node->y);
            EXPECT_FLOAT_EQ(s->restLength, length) << "a new spring starts at its rest length";
            EXPECT_LE(s->restLength, 3.0f);
        }
        EXPECT_NE(towerSprings.elements[springsBefore]->endA, towerSprings.elements[springsBefore + 1]->endA);
        EXPECT_FALSE(inSwarm(ball));
        EXPECT_EQ(static_cast<int>(swarm.dudes.size()), ballsBefore - 1);
        EXPECT_EQ(swarm.selected, nullptr);
        break;
    }
    case Outcome::Strut: {
        ASSERT_EQ(massesAdded, 0);
        ASSERT_EQ(springsAdded, 1);
        const Spring* s = towerSprings.elements.back();
        EXPECT_TRUE(s->active);
        EXPECT_FALSE(s->hidden);
        EXPECT_EQ(s->stiffness, 90.0f);
        EXPECT_TRUE(contains(before, s->endA));
        EXPECT_TRUE(contains(before, s->endB));
        EXPECT_NE(s->endA, s->endB);
        EXPECT_FLOAT_EQ(s->restLength, std::hypot(s->endA->x - s->endB->x, s->endA->y - s->endB->y));
        EXPECT_LE(s->restLength, 6.0f);
        EXPECT_FALSE(inSwarm(ball));
        EXPECT_EQ(static_cast<int>(swarm.dudes.size()), ballsBefore - 1);
        EXPECT_EQ(swarm.selected, nullptr);
        break;
    }
    case Outcome::LetGo:
        EXPECT_EQ(massesAdded, 0);
        EXPECT_EQ(springsAdded, 0);
        ASSERT_TRUE(inSwarm(ball));
        EXPECT_TRUE(ball->active);
        EXPECT_FALSE(ball->hidden);
        EXPECT_EQ(ball->state, Falling);
        EXPECT_EQ(swarm.selected, ball) << "a let-go ball stays selected";
        EXPECT_FLOAT_EQ(ball->x, scenario.at.x);
        EXPECT_FLOAT_EQ(ball->y, scenario.at.y);
        EXPECT_FLOAT_EQ(ball->velY, scenario.ballVelY);
        break;
    case Outcome::Holding:
        EXPECT_EQ(massesAdded, 0);
        ASSERT_EQ(springsAdded, 2);
        ASSERT_EQ(builder.heldDude, ball);
        EXPECT_EQ(ball->state, Held);
        EXPECT_FALSE(ball->active);
        EXPECT_EQ(swarm.selected, ball);
        EXPECT_FLOAT_EQ(ball->x, scenario.at.x);
        EXPECT_FLOAT_EQ(ball->y, scenario.at.y);
        EXPECT_EQ(inactiveSprings(), 2);
        EXPECT_EQ(builder.previewSpring1, towerSprings.elements[springsBefore]);
        EXPECT_EQ(builder.previewSpring2, towerSprings.elements[springsBefore + 1]);
        for (const Spring* s : {builder.previewSpring1, builder.previewSpring2}) {
            EXPECT_FALSE(s->active);
            EXPECT_EQ(s->stiffness, 90.0f);
        }
        break;
    case Outcome::Idle:
        EXPECT_EQ(massesAdded, 0);
        EXPECT_EQ(springsAdded, 0);
        EXPECT_EQ(builder.heldDude, nullptr);
        ASSERT_TRUE(inSwarm(ball));
        EXPECT_EQ(ball->state, Falling);
        EXPECT_TRUE(ball->active);
        EXPECT_FLOAT_EQ(ball->x, scenario.at.x);
        break;
    }

    if (scenario.outcome != Outcome::Holding) {
        EXPECT_EQ(builder.heldDude, nullptr);
        EXPECT_EQ(builder.previewSpring1, nullptr);
        EXPECT_EQ(builder.previewSpring2, nullptr);
        EXPECT_EQ(inactiveSprings(), 0) << "a preview outlived its drag";
        for (const MassDude* other : swarm.dudes)
            EXPECT_NE(other->state, Held);
    }
    // Every spring joins tower masses (or the held ball): none points at a deleted ball.
    for (const Spring* s : towerSprings.elements) {
        for (const Mass* end : {s->endA, s->endB}) {
            const bool held = builder.heldDude && end == builder.heldDude;
            EXPECT_TRUE(contains(towerMasses.elements, end) || held) << "a spring ends at a ball that left";
        }
    }
    // The ends of every spring are read by a full step (a dangling end is found by ASan).
    towerSprings.measureAll();
    towerMasses.clearForces();
    towerSprings.updateAll(1.0f / 60);
    towerMasses.update(1.0f / 60);

    // The window's frame raises the popups the building rules asked for.
    Game::present();
    const auto& popups = PopupList::instance().popups;
    if (scenario.popup) {
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_STREQ(popups[0].text, scenario.popup);
        EXPECT_FLOAT_EQ(popups[0].x, scenario.at.x);
        EXPECT_FLOAT_EQ(popups[0].y, scenario.at.y);
    } else {
        EXPECT_EQ(popups.size(), 0u);
    }
}

std::string scenarioName(const testing::TestParamInfo<Scenario>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, BuildingRulesTest, testing::ValuesIn(scenarios), scenarioName);

// A tower gone out of reach during a drag (it cannot happen with sane masses, but the
// rules must not follow a missing mass): no preview, and the release lets go.
TEST(DragWithoutTower, ShowsNoPreviewAndLetsGo)
{
    testworld::clear();
    testplay::freshPlay();
    Mass* a = testworld::addMass(-1.0f, 3.0f);
    Mass* b = testworld::addMass(1.0f, 3.0f);
    testworld::addSpring(a, b);
    MassDude* ball = testworld::addBall(0.0f, 4.0f);
    Input& input = Input::instance();
    const testplay::Pixel p = testplay::toPixel(0.0, 4.0);
    input.onPassiveMotion(p.x, p.y);
    input.onMouse(0, 0, p.x, p.y);
    ASSERT_EQ(TowerBuilder::instance().heldDude, ball);

    for (Mass* m : {a, b})
        m->setX(m->x + 300000.0f);
    input.onMotion(p.x, p.y + 8);
    EXPECT_FALSE(ball->hidden);
    EXPECT_TRUE(TowerBuilder::instance().previewSpring1->hidden);
    EXPECT_TRUE(TowerBuilder::instance().previewSpring2->hidden);
    input.onMouse(0, 1, p.x, p.y + 8);
    EXPECT_EQ(TowerBuilder::instance().heldDude, nullptr);
    EXPECT_EQ(ball->state, Falling);
    EXPECT_TRUE(ball->active);
    EXPECT_EQ(towerSprings.count(), 1);
    EXPECT_EQ(towerMasses.count(), 2);
    testworld::clear();
    testplay::freshPlay();
}

// Wheel notches and extra buttons (3 and up) write nothing, advance no screen, pick
// nothing up and end no drag, on every screen.
TEST(ExtraButtons, ChangeNothingOnAnyScreen)
{
    testworld::clear();
    testplay::freshPlay();
    for (int screen : {Title, Instructions, Playing}) {
        for (int button = 3; button <= 8; ++button) {
            for (int state : {0, 1}) {
                testworld::clear();
                testplay::freshPlay();
                testworld::addSpring(testworld::addMass(-1.0f, 3.0f), testworld::addMass(1.0f, 3.0f));
                MassDude* ball = testworld::addBall(0.0f, 8.0f);
                const testplay::Pixel p = testplay::toPixel(0.0, 8.0);
                Input& input = Input::instance();
                input.onPassiveMotion(p.x, p.y);
                ASSERT_EQ(swarm.selected, ball);
                gameState = screen;

                input.onMouse(button, state, p.x, p.y);

                SCOPED_TRACE(testing::Message() << "screen " << screen << " button " << button << " state " << state);
                EXPECT_EQ(gameState, screen);
                for (auto buttonState : input.buttonState)
                    EXPECT_EQ(buttonState, 1);
                EXPECT_EQ(TowerBuilder::instance().heldDude, nullptr);
                EXPECT_EQ(ball->state, Falling);
                EXPECT_EQ(towerSprings.count(), 1);
                EXPECT_FLOAT_EQ(input.worldX, 0.0f);
                EXPECT_FLOAT_EQ(input.worldY, 8.0f);
            }
        }
    }
    testworld::clear();
    testplay::freshPlay();
}

// Pick-ups squeak and new heights play a win sound even when the sound device was never
// opened: then every play is silent and harmless.
TEST(SoundWithoutDevice, PlaysAreSilent)
{
    SoundBank& bank = SoundBank::instance();
    for (int n = -1; n <= 30; ++n)
        EXPECT_EQ(bank.playSample(n), -1) << n;
    EXPECT_FALSE(bank.isPlaying(0));
}

}  // namespace
