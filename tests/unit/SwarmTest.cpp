// The swarm of free balls: the refill to 100 high above the tower with its draws in order,
// the replacement of a used ball, the nearest free ball and removal with the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "WorldFixture.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MassDude.h"
#include "physics/MathHelpers.h"

namespace {

// Each test starts and ends with an emptied world, because the swarm and tower lists are globals
// that would otherwise carry balls from one test into the next.
class SwarmTest : public testing::Test {
protected:
    void SetUp() override { testworld::clear(); }
    void TearDown() override { testworld::clear(); }
};

// The next draw of the shared generator as randomFraction(s) makes it.
float nextFraction(float s)
{
    // rand() % 10000 gives 0 to 9999, so the fraction runs from 0 to 0.9999 times s; with s = 10
    // the largest x is 9.999 - 5 = 4.999, which is why the upper bounds below are strict.
    return static_cast<float>(std::rand() % 10000) * 0.0001f * s;
}

TEST_F(SwarmTest, FirstStepMakesAHundredBallsHighAboveTheTower)
{
    towerMasses.height = 7.5f;
    swarm.dudeSprite = 42;
    // The refill draws from the shared generator, so seeding here and reseeding std::srand with
    // the same value below gives identical draws as long as nothing else draws in between.
    seedRandom(2024);

    swarm.update(1.0f / 60);

    ASSERT_EQ(swarm.dudes.size(), 100u);
    // Replaying the generator: per ball phase, wobble rate, x, y, mass, in that order.
    std::srand(2024);
    for (const MassDude* ball : swarm.dudes) {
        const float phase = nextFraction(6.28f);
        const float rate = nextFraction(5.0f) + 5.0f;
        const float x = nextFraction(10.0f) - 5.0f;
        // A tower height of 7.5 plus 15 puts the lowest ball at 22.5 and the highest just under
        // 52.5, the range checked below.
        const float y = nextFraction(30.0f) + 7.5f + 15.0f;
        const float mass = nextFraction(0.2f) + 0.15f;
        EXPECT_EQ(ball->phase, phase);
        EXPECT_EQ(ball->wobbleRate, rate);
        EXPECT_EQ(ball->x, x);
        EXPECT_EQ(ball->y, y);
        EXPECT_EQ(ball->mass, mass);

        EXPECT_GE(ball->x, -5.0f);
        EXPECT_LT(ball->x, 5.0f);
        EXPECT_GE(ball->y, 7.5f + 15.0f);
        EXPECT_LT(ball->y, 7.5f + 45.0f);
        EXPECT_GE(ball->mass, 0.15f);
        EXPECT_LT(ball->mass, 0.35f);
        // Radius follows the square root of mass: a mass of 0.25 gives 0.5 * 0.43 = 0.215.
        EXPECT_FLOAT_EQ(ball->radius, std::sqrt(ball->mass) * 0.43f);
        EXPECT_EQ(ball->sprite, 42);
        EXPECT_EQ(ball->state, Falling);
        EXPECT_TRUE(ball->active);
        EXPECT_EQ(ball->velY, 0.0f) << "made after the update loop: not moved yet";
    }
    // A second step moves them and makes none.
    const std::vector<MassDude*> first = swarm.dudes;
    swarm.update(1.0f / 60);
    EXPECT_EQ(swarm.dudes, first);
    // A downward speed on the first ball shows the second step moved the balls that the first step
    // made.
    EXPECT_LT(swarm.dudes[0]->velY, 0.0f);
}

TEST_F(SwarmTest, UsedBallIsReplacedByOneNewBallAtTheEnd)
{
    seedRandom(8);
    swarm.update(0.01f);
    std::vector<MassDude*> survivors = swarm.dudes;
    // A ball from the middle, so removal must close the gap while the other 99 keep their order.
    MassDude* used = survivors[37];
    survivors.erase(survivors.begin() + 37);
    swarm.remove(used);
    ASSERT_EQ(swarm.dudes, survivors);

    towerMasses.height = 12.0f;
    seedRandom(9);
    std::srand(9);
    const float phase = nextFraction(6.28f);
    // The rate and x draws are spent and discarded so that the next draw is the y of the new ball,
    // in refill order.
    nextFraction(5.0f);
    nextFraction(10.0f);
    const float y = nextFraction(30.0f) + 12.0f + 15.0f;
    // Reseeding after the replay's own draws puts the game's generator back at the start, so the
    // single new ball gets exactly these phase and y values.
    seedRandom(9);
    swarm.update(0.01f);

    ASSERT_EQ(swarm.dudes.size(), 100u);
    // Comparing the first 99 slots shows the new ball is appended at the end, not put into the
    // hole left at index 37.
    EXPECT_TRUE(std::equal(survivors.begin(), survivors.end(), swarm.dudes.begin()));
    EXPECT_EQ(swarm.dudes.back()->phase, phase);
    EXPECT_EQ(swarm.dudes.back()->y, y) << "the rain rises with the tower";
}

TEST_F(SwarmTest, NearestFindsTheClosestFreeBall)
{
    struct BallCase {
        float x, y;
        bool active;
    };
    struct Case {
        const char* what;
        std::vector<BallCase> balls;
        float px, py;
        int expected;  // index, or -1 for none
    };
    // In the first tie all three balls lie at distance 1 and index 0 wins, so a later ball must be
    // strictly nearer to take over.
    const Case cases[] = {
        {"empty swarm", {}, 0.0f, 0.0f, -1},
        {"only ball held", {{0.0f, 0.0f, false}}, 0.0f, 0.0f, -1},
        {"held ball skipped for a farther free one", {{0.1f, 0.0f, false}, {3.0f, 0.0f, true}}, 0.0f, 0.0f, 1},
        {"closest wins", {{2.0f, 0.0f, true}, {0.0f, 1.0f, true}, {-1.5f, 0.0f, true}}, 0.0f, 0.0f, 1},
        {"tie goes to the earlier", {{-1.0f, 0.0f, true}, {1.0f, 0.0f, true}, {0.0f, 1.0f, true}}, 0.0f, 0.0f, 0},
        {"tie with the later nearer point", {{5.0f, 5.0f, true}, {1.0f, 0.0f, true}, {-1.0f, 0.0f, true}}, 0.0f,
         0.0f, 1},
        {"farther than 1e5 is none", {{100000.0f, 0.0f, true}}, 0.0f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        testworld::clear();
        std::vector<MassDude*> balls;
        for (const BallCase& b : c.balls) {
            balls.push_back(testworld::addBall(b.x, b.y));
            balls.back()->active = b.active;
        }
        const MassDude* found = swarm.nearest(c.px, c.py);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : balls[c.expected]) << c.what;
    }
}

TEST_F(SwarmTest, RemoveClearsTheSelection)
{
    MassDude* a = testworld::addBall(0.0f, 1.0f);
    MassDude* b = testworld::addBall(0.0f, 2.0f);
    MassDude* c = testworld::addBall(0.0f, 3.0f);

    // Removing another ball keeps the selection.
    swarm.selected = a;
    swarm.remove(b);
    EXPECT_EQ(swarm.selected, a);
    EXPECT_EQ(swarm.dudes, (std::vector<MassDude*>{a, c}));

    // Removing the selected one clears it.
    swarm.remove(a);
    EXPECT_EQ(swarm.selected, nullptr);
    EXPECT_EQ(swarm.dudes, (std::vector<MassDude*>{c}));

    // A ball that is not in the swarm: only the selection changes, nothing is deleted.
    MassDude stray;
    swarm.selected = &stray;
    // The stray ball lives on the stack and is not in the swarm: remove only drops the matching
    // selection and leaves the list as it was.
    swarm.remove(&stray);
    EXPECT_EQ(swarm.selected, nullptr);
    EXPECT_EQ(swarm.dudes, (std::vector<MassDude*>{c}));
    swarm.selected = c;
    swarm.remove(&stray);
    EXPECT_EQ(swarm.selected, c);
    // A null pointer matches neither the selection nor any ball, so nothing changes.
    swarm.remove(nullptr);
    EXPECT_EQ(swarm.selected, c);
    EXPECT_EQ(swarm.dudes.size(), 1u);
}

}  // namespace
