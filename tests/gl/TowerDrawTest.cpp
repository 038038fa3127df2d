// The tower on a real OpenGL context: masses as black silhouettes, springs as bands from
// centre to centre, previews at half opacity, hidden elements not drawn at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DrawFixture.h"
#include "WorldFixture.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MassDude.h"

namespace {

using namespace drawtest;

constexpr double pixel = 1.0 / 80.0;  // meters per pixel, seen from 5 meters

// The world origin in the middle of the window, 80 pixels a meter; the tower lists and
// the swarm empty, drawn with plain opaque pictures unless a case says otherwise.
class TowerDrawTest : public GameView {
protected:
    void SetUp() override
    {
        GameView::SetUp();
        testworld::clear();
        look(0.0, 0.0, 5.0);
        opaque = sprite(solid(4, 4, white));
        towerMasses.sprite = opaque;
        towerSprings.sprite = opaque;
    }
    void TearDown() override
    {
        testworld::clear();
        GameView::TearDown();
    }

    int opaque = 0;
};

// --- Hidden elements -----------------------------------------------------------------

enum class Kind { Mass, Spring, Ball };

struct HiddenCase {
    const char* name;
    Kind kind;
    bool hidden;
};

class HiddenDrawTest : public TowerDrawTest, public testing::WithParamInterface<HiddenCase> {
protected:
    // One element of the kind at the origin, drawn through its list as a frame does.
    void drawOne(Kind kind, bool hidden)
    {
        switch (kind) {
        case Kind::Mass:
            testworld::addMass(0.0f, 0.0f)->hidden = hidden;
            towerMasses.drawAll();
            break;
        case Kind::Spring:
            testworld::addSpring(testworld::addMass(-1.0f, 0.0f), testworld::addMass(1.0f, 0.0f))->hidden = hidden;
            towerSprings.drawAll();
            break;
        case Kind::Ball: {
            auto* ball = new MassDude();
            ball->setSprite(opaque);
            ball->hidden = hidden;
            swarm.dudes.push_back(ball);
            swarm.draw();
            break;
        }
        }
    }
};

// A hidden element draws nothing and does not even set the colour; the same element
// shown proves that the probe would see it.
TEST_P(HiddenDrawTest, HiddenElementDrawsNothing)
{
    const HiddenCase& c = GetParam();
    const std::array<float, 4> before{0.25f, 0.5f, 0.75f, 0.125f};
    glColor4f(before[0], before[1], before[2], before[3]);
    const int depth = modelviewDepth();

    drawOne(c.kind, c.hidden);

    EXPECT_EQ(modelviewDepth(), depth);
    const Frame frame;
    if (c.hidden) {
        EXPECT_EQ(currentColour(), before);
        EXPECT_EQ(frame.skyPixels(), side * side);
    } else {
        EXPECT_NE(currentColour(), before);
        EXPECT_FALSE(skyAt(frame, 0.0, 0.0));
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, HiddenDrawTest,
                         testing::Values(HiddenCase{"HiddenMass", Kind::Mass, true},
                                         HiddenCase{"ShownMass", Kind::Mass, false},
                                         HiddenCase{"HiddenSpring", Kind::Spring, true},
                                         HiddenCase{"ShownSpring", Kind::Spring, false},
                                         HiddenCase{"HiddenBall", Kind::Ball, true},
                                         HiddenCase{"ShownBall", Kind::Ball, false}),
                         [](const testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

// --- Masses ----------------------------------------------------------------------------

TEST_F(TowerDrawTest, MassIsABlackSilhouetteAsWideAsItsDiameter)
{
    testworld::addMass(0.0f, 0.0f);  // default radius 0.215
    towerMasses.drawAll();

    const Frame frame;
    EXPECT_TRUE(testgl::near(pixelAt(frame, 0.0, 0.0), 0, 0, 0));
    EXPECT_NEAR(frame.row(400).length(), 0.43 * 80, 1.0);
    EXPECT_NEAR(frame.column(400).length(), 0.43 * 80, 1.0);
    EXPECT_NEAR(frame.row(400).centre(), 400, 1.0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "the batch switches texturing off again";
}

// --- Springs ---------------------------------------------------------------------------

// A preview (inactive spring) is drawn at alpha 0.5 over what lies behind it, and still
// refreshes the geometry that the next step's forces read.
class SpringOpacityTest : public TowerDrawTest, public testing::WithParamInterface<bool> {};

TEST_P(SpringOpacityTest, InactiveSpringIsHalfTransparent)
{
    const bool active = GetParam();
    Mass* a = testworld::addMass(-1.0f, 0.0f);
    Mass* b = testworld::addMass(1.0f, 0.0f);
    Spring* s = testworld::addSpring(a, b);
    s->active = active;
    b->x = 1.5f;  // moved since the spring last measured itself

    towerSprings.drawAll();

    const Frame frame;
    const auto centre = pixelAt(frame, 0.25, 0.0);
    if (active)
        EXPECT_TRUE(testgl::near(centre, 0, 0, 0));
    else
        EXPECT_TRUE(testgl::near(centre, 0, skyG / 2, skyB / 2));
    EXPECT_FLOAT_EQ(s->dx, -2.5f);
    EXPECT_FLOAT_EQ(s->dy, 0.0f);
    EXPECT_FLOAT_EQ(s->length, 2.5f);
}

INSTANTIATE_TEST_SUITE_P(Activity, SpringOpacityTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Active") : std::string("Inactive");
                         });

struct SpringCase {
    const char* name;
    float ax, ay;       // endA
    float bx, by;       // endB
    float radiusA, radiusB;
    bool topFacesB;     // the picture's top edge lies toward endB (else toward endA)
};

// Each case: the band reaches from centre to centre, is as wide as the thinner end and
// turns the picture's top edge the way the one-argument arctangent does.
class SpringGeometryTest : public TowerDrawTest, public testing::WithParamInterface<SpringCase> {
protected:
    struct Probe {
        double x, y;
    };

    Spring* build()
    {
        const SpringCase& c = GetParam();
        Mass* a = testworld::addMass(c.ax, c.ay);
        Mass* b = testworld::addMass(c.bx, c.by);
        a->radius = c.radiusA;
        b->radius = c.radiusB;
        return testworld::addSpring(a, b);
    }

    // A point at `along` meters from the midpoint toward endA and `across` meters to
    // its left.
    static Probe at(double along, double across)
    {
        const SpringCase& c = GetParam();
        const double length = std::hypot(c.ax - c.bx, c.ay - c.by);
        const double ux = (c.ax - c.bx) / length;
        const double uy = (c.ay - c.by) / length;
        const double mx = (c.ax + c.bx) * 0.5;
        const double my = (c.ay + c.by) * 0.5;
        return {mx + ux * along - uy * across, my + uy * along + ux * across};
    }

    static bool ink(const Frame& frame, Probe p) { return !skyAt(frame, p.x, p.y); }
};

TEST_P(SpringGeometryTest, BandSpansFromCentreToCentre)
{
    const SpringCase& c = GetParam();
    Spring* s = build();
    towerSprings.drawAll();

    const double length = std::hypot(c.ax - c.bx, c.ay - c.by);
    const double half = length * 0.5;
    const double w = std::fmin(c.radiusA, c.radiusB);
    const Frame frame;
    EXPECT_TRUE(testgl::near(pixelAt(frame, at(0, 0).x, at(0, 0).y), 0, 0, 0)) << "midpoint";
    for (double sign : {-1.0, 1.0}) {
        EXPECT_TRUE(ink(frame, at(sign * (half - 4 * pixel), 0))) << "inside end " << sign;
        EXPECT_FALSE(ink(frame, at(sign * (half + 4 * pixel), 0))) << "beyond end " << sign;
        EXPECT_TRUE(ink(frame, at(0, sign * (w - 3 * pixel)))) << "inside side " << sign;
        EXPECT_FALSE(ink(frame, at(0, sign * (w + 3 * pixel)))) << "beyond side " << sign;
    }
    EXPECT_FLOAT_EQ(s->length, static_cast<float>(length));
    EXPECT_FLOAT_EQ(s->dx, c.ax - c.bx);
    EXPECT_FLOAT_EQ(s->dy, c.ay - c.by);
}

TEST_P(SpringGeometryTest, PictureTopFacesTheEndTheArctangentGives)
{
    const SpringCase& c = GetParam();
    towerSprings.sprite = sprite(halves(4, 4, white, transparent));
    build();
    towerSprings.drawAll();

    // The upper half of the picture covers the half of the band toward one end only.
    const double quarter = std::hypot(c.ax - c.bx, c.ay - c.by) * 0.25;
    const double towardTop = c.topFacesB ? -quarter : quarter;
    const Frame frame;
    EXPECT_TRUE(ink(frame, at(towardTop, 0)));
    EXPECT_FALSE(ink(frame, at(-towardTop, 0)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpringGeometryTest,
    testing::Values(
        // dx = dy = 1: angle 45, turned by 135, centre (0.5, 0.5), length sqrt 2; 0.43 wide.
        SpringCase{"DiagonalUp", 1.0f, 1.0f, 0.0f, 0.0f, 0.3f, 0.215f, true},
        // dx = dy = -1: the same angle, so the top edge now faces endA.
        SpringCase{"DiagonalDown", 0.0f, 0.0f, 1.0f, 1.0f, 0.215f, 0.3f, false},
        // dx = 0, dy > 0: +90, turned by 180.
        SpringCase{"VerticalEndAAbove", 0.0f, 1.0f, 0.0f, -1.0f, 0.215f, 0.215f, true},
        // dx = 0, dy < 0: -90, turned by 0.
        SpringCase{"VerticalEndABelow", 0.0f, -1.0f, 0.0f, 1.0f, 0.215f, 0.215f, true},
        // dx > 0, dy = 0: 0, turned by 90.
        SpringCase{"HorizontalEndARight", 1.0f, 0.0f, -1.0f, 0.0f, 0.25f, 0.4f, true},
        // dx < 0, dy = 0: also turned by 90, so the top edge faces endA.
        SpringCase{"HorizontalEndALeft", -1.0f, 0.0f, 1.0f, 0.0f, 0.4f, 0.25f, false}),
    [](const testing::TestParamInfo<SpringCase>& info) { return std::string(info.param.name); });

// Both ends on one point: the band has no length and no direction. Nothing is drawn, and
// the transform stays finite: a probe list in place of the picture sets the raster
// position at the sprite's corner (0.5, 0.5), which must come out a valid window point
// one half-width from the midpoint, whatever direction the band was given.
TEST_F(TowerDrawTest, ZeroLengthSpringDrawsNothingAndStaysFinite)
{
    Spring* s = testworld::addSpring(testworld::addMass(0.5f, 0.5f), testworld::addMass(0.5f, 0.5f));
    const int depth = modelviewDepth();

    towerSprings.drawAll();

    EXPECT_EQ(modelviewDepth(), depth);
    EXPECT_EQ(s->length, 0.0f);
    EXPECT_EQ(s->dx, 0.0f);
    EXPECT_EQ(s->dy, 0.0f);
    EXPECT_EQ(Frame().skyPixels(), side * side);

    const GLuint probe = glGenLists(1);
    glNewList(probe, GL_COMPILE);
    glRasterPos2f(0.5f, 0.5f);
    glEndList();
    s->sprite = static_cast<int>(probe);
    towerSprings.drawAll();

    ASSERT_EQ(glInt(GL_CURRENT_RASTER_POSITION_VALID), GL_TRUE);
    GLfloat raster[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    ASSERT_TRUE(std::isfinite(raster[0]) && std::isfinite(raster[1]));
    const auto mid = project(0.5, 0.5);
    EXPECT_NEAR(std::hypot(raster[0] - mid[0], raster[1] - mid[1]), 0.215 * 80, 0.01);
}

}  // namespace
