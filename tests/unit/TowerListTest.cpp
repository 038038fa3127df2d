// The two tower lists: queries, the mass step with ground contact and height, and removal.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "WorldFixture.h"
#include "gfx/HeightMarker.h"
#include "physics/EntityList.h"

using testworld::addMass;
using testworld::addSpring;

// Each test starts and ends with an emptied world, as the tower lists are globals shared by every
// test.
class TowerListTest : public testing::Test {
protected:
    void SetUp() override { testworld::clear(); }
    void TearDown() override { testworld::clear(); }
};

TEST_F(TowerListTest, AddGivesTheListSpriteAndKeepsOrder)
{
    // Set before the adds: each added element carries its own list's sprite, 11 for masses and 12
    // for springs.
    towerMasses.sprite = 11;
    towerSprings.sprite = 12;
    Mass* a = addMass(0, 1);
    Mass* b = addMass(1, 1);
    Spring* s = addSpring(a, b);
    EXPECT_EQ(a->sprite, 11);
    EXPECT_EQ(s->sprite, 12);
    ASSERT_EQ(towerMasses.count(), 2);
    EXPECT_EQ(towerMasses.elements[0], a);
    EXPECT_EQ(towerMasses.elements[1], b);
}

TEST_F(TowerListTest, GroundContactAnchorsForGood)
{
    struct Case {
        const char* what;
        float y, velY;
        bool anchored;
    };
    // A speed of 50 over a step of 0.01 is a drop of about 0.5, past the ground from a height of
    // 0.3, yet the mass is still caught and anchored.
    const Case cases[] = {
        {"falls through in one step", 0.3f, -50.0f, true},
        {"touches exactly", 0.215f, 0.0f, true},
        {"above the ground", 3.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        testworld::clear();
        Mass* m = addMass(1.0f, c.y);
        m->velY = c.velY;
        m->velX = 2.0f;
        towerMasses.update(0.01f);
        EXPECT_EQ(m->anchored, c.anchored) << c.what;
        if (!c.anchored)
            continue;
        // Anchoring puts the centre one radius above the ground and stops all motion.
        EXPECT_FLOAT_EQ(m->y, m->radius) << c.what;
        EXPECT_FLOAT_EQ(m->velX, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(m->velY, 0.0f) << c.what;
        // Springs pull on it, yet it never moves again.
        const float anchoredX = m->x;
        m->forceX = 100.0f;
        m->forceY = 100.0f;
        // A large force and a longer step still leave an anchored mass where it was.
        towerMasses.update(0.1f);
        EXPECT_FLOAT_EQ(m->x, anchoredX) << c.what;
        EXPECT_FLOAT_EQ(m->y, m->radius) << c.what;
    }
}

TEST_F(TowerListTest, HeightIsTheHighestCentreAndTheEarlierWinsTies)
{
    Mass* low = addMass(-3.0f, 2.0f);
    Mass* first = addMass(-1.0f, 6.0f);
    Mass* second = addMass(4.0f, 6.0f);
    for (Mass* m : {low, first, second})
        m->anchored = true;  // keep them where they are
    towerMasses.update(0.01f);
    // first and second both sit at 6; the top point takes the earlier one's x of -1, so a later
    // mass must be strictly higher to replace it.
    EXPECT_FLOAT_EQ(towerMasses.height, 6.0f);
    EXPECT_FLOAT_EQ(towerMasses.topX, -1.0f);
    EXPECT_FLOAT_EQ(towerMasses.topY, 6.0f);
}

TEST_F(TowerListTest, EmptyListHasHeightZero)
{
    // A stale height of 3 is reset, so an empty list reports 0 rather than keeping the last value.
    towerMasses.height = 3.0f;
    towerMasses.update(0.01f);
    EXPECT_FLOAT_EQ(towerMasses.height, 0.0f);
}

TEST_F(TowerListTest, NearestTwoBySquaredDistance)
{
    struct Case {
        const char* what;
        std::vector<std::array<float, 3>> masses;  // x, y, active
        float px, py;
        int nearest, second;  // indices, -1 for none
    };
    // A lone mass yields no nearest at all, yet one active mass beside an inactive one is returned
    // as nearest; in 'later nearer' the distances 3, 2, 1 put index 2 first and index 1 second.
    const Case cases[] = {
        {"empty", {}, 0, 0, -1, -1},
        {"one mass", {{0, 0, 1}}, 0, 0, -1, -1},
        {"plain", {{5, 0, 1}, {1, 0, 1}, {3, 0, 1}}, 0, 0, 1, 2},
        {"tie keeps the earlier first", {{-1, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 0, 0, 0, 1},
        {"inactive skipped", {{1, 0, 0}, {2, 0, 1}, {3, 0, 1}}, 0, 0, 1, 2},
        {"only one active", {{1, 0, 0}, {2, 0, 1}}, 0, 0, 1, -1},
        {"later nearer pushes the first down", {{3, 0, 1}, {2, 0, 1}, {1, 0, 1}}, 0, 0, 2, 1},
    };
    for (const Case& c : cases) {
        testworld::clear();
        for (const auto& m : c.masses)
            addMass(m[0], m[1])->active = m[2] != 0.0f;
        const auto pair = towerMasses.nearestTwo(c.px, c.py);
        Mass* const expectNearest = c.nearest < 0 ? nullptr : towerMasses.elements[c.nearest];
        Mass* const expectSecond = c.second < 0 ? nullptr : towerMasses.elements[c.second];
        EXPECT_EQ(pair.nearest, expectNearest) << c.what;
        EXPECT_EQ(pair.second, expectSecond) << c.what;
    }
}

TEST_F(TowerListTest, LinkedInBothDirectionsButNotThroughPreviews)
{
    Mass* a = addMass(0, 1);
    Mass* b = addMass(1, 1);
    Mass* c = addMass(2, 1);
    addSpring(b, a);
    Spring* preview = addSpring(b, c);
    // An inactive spring is a preview: linked ignores it, and a and c share only b, which does not
    // make them linked.
    preview->active = false;
    EXPECT_TRUE(towerSprings.linked(a, b));
    EXPECT_TRUE(towerSprings.linked(b, a));
    EXPECT_FALSE(towerSprings.linked(b, c));
    EXPECT_FALSE(towerSprings.linked(a, c));
}

TEST_F(TowerListTest, NeighboursInSpringOrderCappedAtTheRoom)
{
    Mass* hub = addMass(0, 5);
    std::vector<Mass*> others;
    for (int i = 0; i < 12; ++i) {
        others.push_back(addMass(static_cast<float>(i + 1), 1));
        // Alternate directions: the hub is sometimes endA, sometimes endB.
        if (i % 2)
            addSpring(hub, others.back());
        else
            addSpring(others.back(), hub);
    }
    Spring* preview = addSpring(hub, addMass(-1, 1));
    preview->active = false;
    Mass* out[10] = {};
    // Twelve springs meet the hub but there is room for 10, so the first ten in spring order come
    // back with a count of 10; the preview spring never counts.
    ASSERT_EQ(towerSprings.neighbours(hub, out, 10), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], others[i]) << i;
    Mass* few[3] = {};
    // With room for 3, a mass with a single spring reports just 1.
    EXPECT_EQ(towerSprings.neighbours(others[0], few, 3), 1);
    EXPECT_EQ(few[0], hub);
}

TEST_F(TowerListTest, RemoveDeletesOneSpringAndKeepsTheOrder)
{
    Mass* a = addMass(0, 1);
    Mass* b = addMass(1, 1);
    Spring* s1 = addSpring(a, b);
    Spring* s2 = addSpring(b, a);
    Spring* s3 = addSpring(a, b);
    Spring stranger;
    // A spring that is not in the list is ignored and nothing is deleted.
    towerSprings.remove(&stranger);
    EXPECT_EQ(towerSprings.count(), 3);
    towerSprings.remove(s2);
    ASSERT_EQ(towerSprings.count(), 2);
    EXPECT_EQ(towerSprings.elements[0], s1);
    // Removing from the middle shifts the later spring down rather than moving the last one into
    // the gap.
    EXPECT_EQ(towerSprings.elements[1], s3);
}

TEST_F(TowerListTest, TowerWithAZeroLengthSpringStaysFinite)
{
    Mass* a = addMass(0.0f, 3.0f);
    Mass* b = addMass(0.0f, 3.0f);  // on the same point as a
    Mass* c = addMass(1.0f, 4.0f);
    Spring* degenerate = addSpring(a, b);
    // a and b share a point yet their spring wants length 1, so the pull between them has no
    // direction; 600 steps of 1/60 s, 10 s of play, must keep every value finite.
    degenerate->restLength = 1.0f;
    addSpring(a, c);
    addSpring(b, c);
    for (int frame = 0; frame < 600; ++frame) {
        // Forces are cleared first so that each frame's spring forces do not pile onto the last
        // frame's.
        towerMasses.clearForces();
        towerSprings.updateAll(1.0f / 60);
        towerMasses.update(1.0f / 60);
        towerSprings.measureAll();
    }
    for (Mass* m : towerMasses.elements) {
        EXPECT_TRUE(std::isfinite(m->x));
        EXPECT_TRUE(std::isfinite(m->y));
        EXPECT_TRUE(std::isfinite(m->velX));
        EXPECT_TRUE(std::isfinite(m->velY));
    }
    EXPECT_TRUE(std::isfinite(towerMasses.height));
}
