// The densest towers, the braced lattices of 400 and 1,000 nodes, settled at 60 Hz frames
// and seen from the top and whole, look exactly as they do when every layer, the backdrop
// included, is drawn as a blended, alpha-tested, depth-tested sprite: the backdrop's
// cheaper opaque fill changes no pixel of the frame.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GlHelpers.h"
#include "StandingTowers.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "audio/SoundBank.h"
#include "gfx/CloudLayer.h"
#include "gfx/HeightMarker.h"
#include "gfx/Scenery.h"
#include "gfx/Sprite.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"

namespace {

constexpr int side = Camera::windowSize;

// The backdrop as every other sprite is drawn: blended by its alpha (255 everywhere),
// alpha-tested and depth-tested, writing its depth 2 mm behind the tower.
void drawBackdropAsSprite()
{
    const Scenery& scenery = Scenery::instance();
    Sprite::beginBatch();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(static_cast<float>((scenery.right + scenery.left) * 0.5),
                 static_cast<float>((scenery.bottom + scenery.top) * 0.5), -0.002f);
    glScalef(static_cast<float>(std::fabs(scenery.left - scenery.right)),
             static_cast<float>(std::fabs(scenery.top - scenery.bottom)), 1.0f);
    glCallList(static_cast<unsigned>(scenery.backdropSprite));
    glPopMatrix();
    Sprite::endBatch();
    glColor3f(1.0f, 1.0f, 1.0f);
}

// A play frame's layers in the game's order, without the HUD's text, read back.
std::vector<std::uint8_t> picture(void (*backdrop)())
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    Camera::instance().apply();
    backdrop();
    towerSprings.drawAll();
    towerMasses.drawAll();
    swarm.draw();
    CloudLayer::instance().draw();
    Scenery::instance().drawClouds();
    HeightMarker::instance().draw();
    glPopMatrix();
    return testgl::frame(side, side);
}

class LatticePictureTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Game::instance().init(GameSettings{20240607});
        // The layers are drawn here without the game's frames, which would load them.
        Game::instance().loadPlay();
        Camera::instance().reshape(side, side);
        Game::instance().started = false;
    }
    void TearDown() override
    {
        SoundBank::instance().shutdown();
        testworld::clear();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

TEST_F(LatticePictureTest, OpaqueBackdropLeavesEveryPixelAsItWas)
{
    const struct {
        const char* name;
        standing::Lattice lattice;
    } lattices[] = {{"400 nodes", standing::lattice400}, {"1,000 nodes", standing::lattice1000}};
    const struct {
        const char* name;
        void (*apply)();
    } views[] = {{"top", standing::viewTop}, {"whole", standing::viewWhole}};

    for (const auto& l : lattices) {
        seedRandom(20240607);
        standing::build(l.lattice);
        standing::settle(1.0 / 60, 10.0);
        ASSERT_TRUE(standing::stands(l.lattice)) << towerMasses.height << " m";
        for (const auto& v : views) {
            SCOPED_TRACE(std::string(l.name) + ", " + v.name);
            v.apply();
            Camera::instance().update(0.0f);
            const std::vector<std::uint8_t> drawn = picture([] { Scenery::instance().drawBackdrop(); });
            const std::vector<std::uint8_t> reference = picture(drawBackdropAsSprite);
            ASSERT_EQ(drawn.size(), reference.size());
            int differing = 0;
            int nonSky = 0;
            for (std::size_t i = 0; i < drawn.size(); i += 4) {
                differing += drawn[i] != reference[i] || drawn[i + 1] != reference[i + 1] ||
                             drawn[i + 2] != reference[i + 2];
                nonSky += !testgl::near({reference[i], reference[i + 1], reference[i + 2], 255}, 0, 118, 163, 1);
            }
            EXPECT_EQ(differing, 0);
            // The frame shows the scene, not an empty sky: the backdrop and the lattice.
            EXPECT_GT(nonSky, side * side / 10);
        }
    }
}

}  // namespace
