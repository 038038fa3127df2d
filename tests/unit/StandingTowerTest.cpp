// The frame benchmark's towers: grown through the building rules, they have the shape they
// were meant to have and still stand after 30 s of play whether the frames are 1/120, 1/60
// or 1/30 s long. A tower too weak to stand is reported as fallen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "StandingTowers.h"
#include "physics/MathHelpers.h"

namespace {

struct Case {
    const char* name;
    standing::Shape shape;
    int springs;  // ground chain, two per node above, struts within the rows
};

const Case cases[] = {
    {"10 nodes", standing::smallTower, 20},
    {"100 nodes", standing::mediumTower, 283},
    {"400 nodes", standing::largeTower, 1188},
};

const double frameTimes[] = {1.0 / 120, 1.0 / 60, 1.0 / 30};

// Each case leaves its tower behind; the world is emptied after every test so that a
// sanitizer build's leak check sees only what the game itself loses.
class StandingTowerTest : public testing::Test {
protected:
    void TearDown() override
    {
        testworld::clear();
        PopupList::instance().popups.clear();
    }
};

TEST_F(StandingTowerTest, GrowsThroughTheRulesIntoTheIntendedShape)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedRandom(1);
        standing::build(c.shape);
        EXPECT_EQ(towerMasses.count(), standing::nodeCount(c.shape));
        EXPECT_EQ(towerSprings.count(), c.springs);
        // Every spring is a real one the rules allow: active, visible, no longer than a strut.
        for (const Spring* s : towerSprings.elements) {
            EXPECT_TRUE(s->active && !s->hidden);
            EXPECT_LE(s->length, TowerBuilder::maxStrut);
            EXPECT_NEAR(s->restLength, s->length, 1e-5f);
        }
        EXPECT_TRUE(swarm.dudes.empty());
        EXPECT_TRUE(PopupList::instance().popups.empty());
        float top = 0.0f;
        for (const Mass* m : towerMasses.elements)
            top = std::max(top, m->y);
        EXPECT_NEAR(top, standing::builtHeight(c.shape), 1e-4f);
    }
}

TEST_F(StandingTowerTest, StandsAtEveryFrameTime)
{
    for (const Case& c : cases) {
        for (double frameTime : frameTimes) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(frameTime) + " s");
            seedRandom(20240607);
            standing::build(c.shape);
            standing::settle(frameTime, 30.0);
            EXPECT_TRUE(standing::stands(c.shape)) << towerMasses.height << " m";
            EXPECT_EQ(swarm.dudes.size(), static_cast<size_t>(DudeSwarm::size));
        }
    }
}

// The braced lattices: every cell's four sides and two diagonals, each spring once, and
// still standing (squashed, not spread on the ground) after 30 s at every frame time.
TEST_F(StandingTowerTest, LatticesAreBracedAndStandAtEveryFrameTime)
{
    const struct {
        standing::Lattice lattice;
        int springs;
    } lattices[] = {{standing::smallLattice, 21}, {standing::lattice400, 1482}, {standing::lattice1000, 3807}};
    for (const auto& c : lattices) {
        SCOPED_TRACE(std::to_string(c.lattice.width) + " x " + std::to_string(c.lattice.rows));
        standing::build(c.lattice);
        EXPECT_EQ(towerMasses.count(), standing::nodeCount(c.lattice));
        EXPECT_EQ(standing::springCount(c.lattice), c.springs);
        ASSERT_EQ(towerSprings.count(), c.springs);
        std::set<std::pair<const Mass*, const Mass*>> pairs;
        for (const Spring* s : towerSprings.elements) {
            EXPECT_TRUE(s->active && !s->hidden);
            EXPECT_LE(s->length, TowerBuilder::maxStrut);
            pairs.insert(std::minmax(s->endA, s->endB));
        }
        EXPECT_EQ(pairs.size(), static_cast<std::size_t>(c.springs));
        for (double frameTime : frameTimes) {
            SCOPED_TRACE(frameTime);
            seedRandom(20240607);
            standing::build(c.lattice);
            standing::settle(frameTime, 30.0);
            EXPECT_TRUE(standing::stands(c.lattice)) << towerMasses.height << " m";
        }
    }
}

TEST_F(StandingTowerTest, ATowerOfSoftSpringsIsSeenToFall)
{
    seedRandom(20240607);
    standing::build(standing::smallTower);
    for (Spring* s : towerSprings.elements)
        s->stiffness = 3.0f;
    standing::settle(1.0 / 60, 30.0);
    EXPECT_FALSE(standing::stands(standing::smallTower)) << towerMasses.height << " m";
}

TEST_F(StandingTowerTest, RefusesShapesWithoutATop)
{
    EXPECT_THROW(standing::build(standing::Shape{2, 2}), std::runtime_error);
    EXPECT_THROW(standing::build(standing::Shape{4, 5}), std::runtime_error);
    EXPECT_THROW(standing::build(standing::Shape{4, 1}), std::runtime_error);
    EXPECT_THROW(standing::build(standing::Lattice{1, 3}), std::runtime_error);
    EXPECT_THROW(standing::build(standing::Lattice{3, 1}), std::runtime_error);
}

}  // namespace
