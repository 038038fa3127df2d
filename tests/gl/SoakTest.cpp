// Long play without harm: a scripted player plays the real game for minutes (CI) or an
// hour (by hand) through the functions the GLUT callbacks call, on a clock of its own that
// includes stalls of several seconds, some right after an attachment while the tower still
// sways. Everything is seeded, so a failure repeats exactly. The player itself is
// tests/ScriptedPlayer.h; the replay tests record its play.
//
// After every frame the world must hold together: every position and velocity finite (tower
// masses, the springs' cached geometry, the balls), every ball in a valid state and only the
// held one Held, 100 balls after each update, no preview spring without a held ball, no
// dangling selection, every popup inside its phases. At the end the tower has exactly the
// nodes the player attached plus the four it started with, the popups are gone, and the
// resident memory has stayed flat since warm-up (not checked under AddressSanitizer, whose
// quarantine holds freed memory; there the world is deleted at the end, so the leak check
// at exit sees anything play lost).
//
// The run also reports the fastest tower mass and the most strained spring it saw. These are
// not held to a bound: a ball caught in mid-fall keeps its falling speed and, attached at
// once, becomes a node that drops at over 20 m/s and may pull a short spring to many times
// its rest length, which is how the game's rules are meant to work.
//
// Game time defaults to 180 s (a CI run of well under a minute). The long run, one hour of
// game time (6 minutes on two idle cores under llvmpipe, 20 on busy ones), from the build
// folder:
//
//   QUORBEL_SOAK_SECONDS=3600 SDL_AUDIODRIVER=dummy xvfb-run -a ./tests/quorbel_gl_tests --gtest_filter='SoakTest.*'
//
// Drawing at 800 x 800 under a software renderer is what costs, so only every sixth frame
// is drawn; the frames in between refresh the springs' geometry as drawing would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "PlayHelpers.h"
#include "ScriptedPlayer.h"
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

const unsigned gameSeed = 20240607;      // the game's own random stream
const unsigned playerSeed = 1234567;     // the scripted player's choices
const double defaultSeconds = 180.0;     // game time of the CI run
const int drawEvery = 6;                 // every sixth frame is drawn
const double warmUpSeconds = 30.0;       // game time before memory is expected to stay flat
const long rssGrowthLimitKb = 20 * 1024;  // the tower grows, but only by kilobytes
const double reportEvery = 600.0;        // seconds of game time between progress lines

// AddressSanitizer keeps freed memory in quarantine (256 MB by default), so resident memory
// grows there whatever the game does; its leak check at exit takes over that question.
#if defined(__SANITIZE_ADDRESS__)
const bool addressSanitizer = true;
#elif defined(__has_feature)
const bool addressSanitizer = __has_feature(address_sanitizer);
#else
const bool addressSanitizer = false;
#endif


// Game time of this run: QUORBEL_SOAK_SECONDS, or the CI default.
double soakSeconds()
{
    const char* text = std::getenv("QUORBEL_SOAK_SECONDS");
    if (!text)
        return defaultSeconds;
    const double seconds = std::strtod(text, nullptr);
    return seconds > 0.0 ? seconds : defaultSeconds;
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"), or -1.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    return -1;
}

bool finite(float a, float b, float c, float d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

using namespace scripted;

class SoakTest : public testing::Test, public ScriptedPlayer {
protected:
    SoakTest() : ScriptedPlayer(playerSeed) {}

    void SetUp() override
    {
        Game::instance().init(GameSettings{gameSeed});
        Camera::instance().reshape(windowSide, windowSide);
        // Through the title and the instructions with two clicks, a frame of each shown.
        Input& input = Input::instance();
        Game::instance().frame(1.0 / 60);
        input.onMouse(leftButton, down, 400, 400);
        input.onMouse(leftButton, up, 400, 400);
        Game::instance().frame(1.0 / 60);
        input.onMouse(leftButton, down, 400, 400);
        input.onMouse(leftButton, up, 400, 400);
        ASSERT_EQ(gameState, Playing);
        input.onPassiveMotion(400, 400);
    }
    void TearDown() override
    {
        SoundBank::instance().shutdown();
        releaseWorld();
    }

    // The game keeps its world until the process ends; deleting it here leaves the leak
    // check at exit (under AddressSanitizer) only what play itself lost.
    static void releaseWorld()
    {
        TowerBuilder& builder = TowerBuilder::instance();
        builder.heldDude = nullptr;
        builder.previewSpring1 = nullptr;
        builder.previewSpring2 = nullptr;
        testworld::clear();
    }

    // One frame of dt seconds: drawn like the game's display, or updated with the springs
    // refreshed as drawing would. Then the whole world is checked.
    void frame(double dt) override
    {
        if (!fault.empty())
            return;
        if (tally.frames % drawEvery == 0) {
            Game::instance().frame(dt);
            ++tally.drawn;
        } else {
            Game::instance().advance(dt);
        }
        ++tally.frames;
        tally.gameTime += dt;
        tally.simulated += std::min(dt, static_cast<double>(Game::maxFrameTime));
        fault = worldFault();
        if (!fault.empty())
            fault = where() + fault;
        noteExtremes();
        noteProgress();
    }


    // The first broken thing in the world, or the empty text.
    std::string worldFault() const
    {
        std::ostringstream out;
        std::unordered_set<const Mass*> tower(towerMasses.elements.begin(), towerMasses.elements.end());
        for (const Mass* m : towerMasses.elements) {
            if (!finite(m->x, m->y, m->velX, m->velY)) {
                out << "tower mass at (" << m->x << ", " << m->y << ") moving (" << m->velX << ", " << m->velY << ")";
                return out.str();
            }
        }
        const TowerBuilder& builder = TowerBuilder::instance();
        const MassDude* held = builder.heldDude;
        int previews = 0;
        for (const Spring* s : towerSprings.elements) {
            if (!finite(s->dx, s->dy, s->length, s->restLength)) {
                out << "spring geometry (" << s->dx << ", " << s->dy << ") length " << s->length << " rest " << s->restLength;
                return out.str();
            }
            const bool endsKnown = tower.count(s->endA) && (tower.count(s->endB) || (held && s->endB == held));
            if (!endsKnown)
                return "a spring ends at a mass that is neither in the tower nor the held ball";
            if (!s->active)
                ++previews;
        }
        if (previews > (held ? 2 : 0)) {
            out << previews << " preview springs with " << (held ? "a ball" : "no ball") << " held";
            return out.str();
        }
        if (swarm.dudes.size() != static_cast<size_t>(DudeSwarm::size)) {
            out << "the swarm holds " << swarm.dudes.size() << " balls";
            return out.str();
        }
        bool heldFound = false;
        bool selectedFound = swarm.selected == nullptr;
        for (const MassDude* ball : swarm.dudes) {
            if (!finite(ball->x, ball->y, ball->velX, ball->velY)) {
                out << "ball at (" << ball->x << ", " << ball->y << ") moving (" << ball->velX << ", " << ball->velY << ")";
                return out.str();
            }
            if (ball->state < Falling || ball->state > Held) {
                out << "ball in state " << ball->state;
                return out.str();
            }
            if ((ball->state == Held) != (ball == held))
                return ball == held ? "the held ball is not Held" : "a ball is Held that nobody holds";
            if (ball != held && (ball->hidden || !ball->active))
                return "a free ball is hidden or inactive";
            heldFound = heldFound || ball == held;
            selectedFound = selectedFound || ball == swarm.selected;
        }
        if (held && !heldFound)
            return "the held ball is not in the swarm";
        if (!selectedFound)
            return "the selection points at a ball that is not in the swarm";
        for (const Popup& popup : PopupList::instance().popups) {
            if (popup.phase < Popup::Grow || popup.phase > Popup::Fade) {
                out << "a popup in phase " << popup.phase;
                return out.str();
            }
            const float length[] = {popup.growTime, popup.wobbleTime, popup.fadeTime};
            if (!(popup.timer >= 0.0f && popup.timer <= length[popup.phase] + Game::maxFrameTime)) {
                out << "a popup " << popup.timer << " s into phase " << popup.phase;
                return out.str();
            }
        }
        if (towerMasses.count() != 4 + tally.nodes) {
            out << "the tower has " << towerMasses.count() << " masses after " << tally.nodes << " attached";
            return out.str();
        }
        return "";
    }

    // The fastest tower mass and the most stretched or squeezed spring so far.
    void noteExtremes()
    {
        for (const Mass* m : towerMasses.elements)
            tally.fastest = std::max(tally.fastest, std::hypot(m->velX, m->velY));
        for (const Spring* s : towerSprings.elements) {
            if (s->active && s->restLength > 0.0f)
                tally.worstStrain = std::max(tally.worstStrain, std::fabs(s->length / s->restLength - 1.0f));
        }
    }

    void noteProgress()
    {
        if (tally.gameTime < nextReport)
            return;
        nextReport += reportEvery;
        std::printf("soak: %.0f s, tower of %d masses %.1f m high, %d nodes %d struts, VmRSS %ld kB\n",
                    tally.gameTime, towerMasses.count(), static_cast<double>(towerMasses.height), tally.nodes,
                    tally.struts, statusKb("VmRSS"));
        std::fflush(stdout);
    }

    double nextReport = reportEvery;
};

TEST_F(SoakTest, PlaysForMinutesWithoutHarm)
{
    const double seconds = soakSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    long rssWarm = -1;
    while (tally.gameTime < seconds && fault.empty()) {
        move();
        if (rssWarm < 0 && tally.gameTime >= warmUpSeconds)
            rssWarm = statusKb("VmRSS");
    }
    // A last ball still in hand is let go; then quiet play lets the popups finish.
    if (TowerBuilder::instance().heldDude)
        letGo(testplay::toPixel(Input::instance().worldX, Input::instance().worldY));
    play(2.0);
    ASSERT_EQ(fault, "");

    const long rssEnd = statusKb("VmRSS");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("soak: %.1f s of game time (%.1f s simulated) in %ld frames (%ld drawn), %.1f s of wall time\n",
                tally.gameTime, tally.simulated, tally.frames, tally.drawn, wall);
    std::printf("soak: %d pick-ups (%d missed): %d nodes, %d struts, %d let go, %d ended by the right button\n",
                tally.pickUps, tally.missedPickUps, tally.nodes, tally.struts, tally.letGo, tally.rightReleases);
    std::printf("soak: %d stalls (%d right after a node, %d while holding), zoom %d out %d in, %d scrolls, "
                "%d wheel notches\n",
                tally.stalls, tally.stallsAfterNode, tally.stallsWhileHeld, tally.zoomOut, tally.zoomIn,
                tally.scrolls, tally.wheelNotches);
    std::printf("soak: tower of %d masses and %d springs, %.1f m high\n", towerMasses.count(), towerSprings.count(),
                static_cast<double>(towerMasses.height));
    std::printf("soak: fastest tower mass %.1f m/s, worst spring strain %.2f\n", static_cast<double>(tally.fastest),
                static_cast<double>(tally.worstStrain));
    std::printf("soak: VmRSS %ld kB after warm-up, %ld kB at the end; VmHWM %ld kB\n", rssWarm, rssEnd,
                statusKb("VmHWM"));
    RecordProperty("nodes", tally.nodes);
    RecordProperty("vm_rss_warm_kb", static_cast<int>(rssWarm));
    RecordProperty("vm_rss_end_kb", static_cast<int>(rssEnd));
    RecordProperty("vm_hwm_kb", static_cast<int>(statusKb("VmHWM")));

    EXPECT_EQ(towerMasses.count(), 4 + tally.nodes);
    EXPECT_TRUE(PopupList::instance().popups.empty()) << "a popup outlived its phases";
    for (const Spring* s : towerSprings.elements)
        EXPECT_TRUE(s->active) << "a preview spring was left in the tower";
    // The run must have played, not idled: every kind of move happened.
    EXPECT_GE(tally.nodes, 5);
    EXPECT_GE(tally.struts, 1);
    EXPECT_GE(tally.letGo, 1);
    EXPECT_GE(tally.stallsAfterNode, 1);
    EXPECT_GE(tally.zoomOut, 1);
    EXPECT_GE(tally.zoomIn, 1);
    EXPECT_GE(tally.scrolls, 1);
    ASSERT_GT(rssWarm, 0);
    if (addressSanitizer)
        return;
    EXPECT_LT(rssEnd - rssWarm, rssGrowthLimitKb) << "resident memory grew from " << rssWarm << " kB to " << rssEnd
                                                  << " kB";
}

}  // namespace
