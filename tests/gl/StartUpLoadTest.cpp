// The start-up loads what the title does not show after the title's first frame: the
// first frame of play then draws the backdrop, the sprites, the clouds and the heads-up
// text exactly as a game that loaded everything before its first frame, and a frame that
// needs the font before then (a note over the title) has it.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GlHelpers.h"
#include "WorldFixture.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "app/Input.h"
#include "audio/SoundBank.h"
#include "text/ScreenNote.h"

namespace {

constexpr int side = Camera::windowSize;
constexpr double frameTime = 1.0 / 60;

std::vector<std::uint8_t>& captured()
{
    static std::vector<std::uint8_t> picture;
    return picture;
}

// Reads the frame back before its swap, as the window's overlay is drawn.
void capture()
{
    captured() = testgl::frame(side, side);
}

// The picture of a frame just swapped: Mesa's software drawing copies the back buffer to
// the window and keeps it.
std::vector<std::uint8_t> shown()
{
    return testgl::frame(side, side);
}

// Pixels whose colour differs between two read-backs of the window.
int differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    EXPECT_EQ(a.size(), b.size());
    int differing = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return differing;
}

class StartUpLoadTest : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
    void TearDown() override
    {
        Game::instance().overlay = nullptr;
        SoundBank::instance().shutdown();
        testworld::clear();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    static void start()
    {
        Game::instance().init(GameSettings{20261213});
        Camera::instance().reshape(side, side);
    }

    // Clicks through the title and the instructions into play, a frame on each screen,
    // then reads back the third frame of play.
    static std::vector<std::uint8_t> thirdPlayFrame()
    {
        Game& game = Game::instance();
        Input& input = Input::instance();
        game.frame(frameTime);
        input.onMouse(0, 0, side / 2, side / 2);
        input.onMouse(0, 1, side / 2, side / 2);
        game.frame(frameTime);
        input.onMouse(0, 0, side / 2, side / 2);
        input.onMouse(0, 1, side / 2, side / 2);
        EXPECT_EQ(gameState, Playing);
        game.frame(frameTime);
        game.frame(frameTime);
        game.overlay = capture;
        game.frame(frameTime);
        game.overlay = nullptr;
        return captured();
    }
};

TEST_F(StartUpLoadTest, FirstPlayFramesDrawAsWhenEverythingLoadedBeforeTheTitle)
{
    start();
    EXPECT_FALSE(Game::instance().playLoaded);
    const std::vector<std::uint8_t> deferred = thirdPlayFrame();
    EXPECT_TRUE(Game::instance().playLoaded);
    testworld::clear();

    start();
    Game::instance().loadPlay();
    const std::vector<std::uint8_t> early = thirdPlayFrame();

    EXPECT_EQ(differingPixels(deferred, early), 0);

    // The heads-up text is there: its half-white letters over the backdrop's sky in the
    // top left corner, where the first line "Height: ..." is.
    int light = 0;
    for (int y = side - 40; y < side - 10; ++y) {
        for (int x = 4; x < 200; ++x) {
            const std::size_t at = 4 * (static_cast<std::size_t>(y) * side + x);
            light += deferred[at] > 180 && deferred[at + 1] > 180 && deferred[at + 2] > 180;
        }
    }
    EXPECT_GT(light, 50);
}

TEST_F(StartUpLoadTest, NoteOverTheFirstTitleFrameHasItsFont)
{
    // The title with a note as the process's first frame (ctest runs each test alone, and
    // the font, once built, stays), then the plain title, each read back as swapped: the
    // note's letters are drawn in that first frame, so the two pictures differ where it
    // stands.
    start();
    ScreenNote::instance().show("A note over the title", static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME)),
                                60000);
    EXPECT_FALSE(Game::instance().playLoaded);
    Game::instance().frame(frameTime);
    EXPECT_TRUE(Game::instance().playLoaded);
    const std::vector<std::uint8_t> noted = shown();
    ScreenNote::instance().show("", 0, 0);
    testworld::clear();

    start();
    Game::instance().frame(frameTime);
    const std::vector<std::uint8_t> plain = shown();

    EXPECT_GT(differingPixels(plain, noted), 200);
}

}  // namespace
