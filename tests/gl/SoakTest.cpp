// Long play without harm: a scripted player plays the real game for minutes (CI) or an
// hour (by hand) through the functions the GLUT callbacks call, on a clock of its own that
// includes stalls of several seconds, some right after an attachment while the tower still
// sways. Everything is seeded, so a failure repeats exactly.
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

const int leftButton = 0;
const int rightButton = 2;
const int down = 0;
const int up = 1;
const int windowSide = 800;
const int calmMargin = 170;  // pixels in from the edges, where the pointer does not scroll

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

// The player's dice: the standard Mersenne twister, whose output the standard fixes, turned
// into numbers by hand so the run is the same with every library.
class Dice {
public:
    explicit Dice(unsigned seed) : engine(seed) {}
    double unit() { return engine() * (1.0 / 4294967296.0); }
    double between(double low, double high) { return low + (high - low) * unit(); }
    int below(int n) { return static_cast<int>(unit() * n); }
    bool chance(double p) { return unit() < p; }

private:
    std::mt19937 engine;
};

// What the player did, for the report and for the checks that the run exercised the game.
struct Tally {
    long frames = 0;
    long drawn = 0;
    double gameTime = 0.0;   // seconds the game's clock would have measured
    double simulated = 0.0;  // seconds the world advanced (a frame advances at most 0.25 s)
    int pickUps = 0;
    int missedPickUps = 0;
    int nodes = 0;
    int struts = 0;
    int letGo = 0;
    int rightReleases = 0;
    int stalls = 0;
    int stallsAfterNode = 0;
    int stallsWhileHeld = 0;
    int zoomOut = 0;
    int zoomIn = 0;
    int scrolls = 0;
    int wheelNotches = 0;
    float fastest = 0.0f;      // greatest speed of a tower mass, meters per second
    float worstStrain = 0.0f;  // greatest |length / rest length - 1| of a spring
};

// Where a drag heads. The tower moves while the ball is carried, so targets on the tower
// are aimed afresh every frame from the masses they were chosen by.
struct Target {
    enum Kind { Node, Strut, Anywhere, FarAway } kind = Anywhere;
    Mass* a = nullptr;
    Mass* b = nullptr;
    float side = 1.0f;    // Node: which side of a-b the apex lies on
    float rise = 0.0f;    // Node: apex height over the middle of a-b, meters
    float x = 0.0f;       // Anywhere, FarAway: a fixed world point
    float y = 0.0f;

    void aim(float& outX, float& outY) const
    {
        if (kind == Node) {
            const float dx = b->x - a->x;
            const float dy = b->y - a->y;
            const float len = std::max(std::hypot(dx, dy), 1e-3f);
            outX = (a->x + b->x) * 0.5f - dy / len * rise * side;
            outY = (a->y + b->y) * 0.5f + dx / len * rise * side;
        } else if (kind == Strut) {
            outX = (a->x + b->x) * 0.5f;
            outY = (a->y + b->y) * 0.5f;
        } else {
            outX = x;
            outY = y;
        }
    }
};

class SoakTest : public testing::Test {
protected:
    void SetUp() override
    {
        seedRandom(gameSeed);
        ASSERT_TRUE(Game::instance().init());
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
    void frame(double dt)
    {
        if (!fault.empty())
            return;
        if (tally.frames % drawEvery == 0) {
            Game::instance().frame(dt);
            ++tally.drawn;
        } else {
            Game::instance().update(static_cast<float>(dt));
            towerSprings.measureAll();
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

    // A frame time as a real machine delivers them: mostly 60 Hz, sometimes slower or
    // faster, now and then a hiccup of a few tenths of a second.
    double usualFrameTime()
    {
        const double roll = dice.unit();
        if (roll < 0.70)
            return 1.0 / 60;
        if (roll < 0.80)
            return 1.0 / 30;
        if (roll < 0.90)
            return 1.0 / 144;
        if (roll < 0.995)
            return dice.between(0.001, 0.05);
        return dice.between(0.1, 0.5);
    }

    void play(double seconds)
    {
        const double end = tally.gameTime + seconds;
        while (tally.gameTime < end && fault.empty())
            frame(usualFrameTime());
    }

    // A frame of several seconds: the window was covered, the machine was busy.
    void stall()
    {
        ++tally.stalls;
        frame(dice.between(2.0, 6.0));
    }

    std::string where() const
    {
        char text[96];
        std::snprintf(text, sizeof text, "frame %ld at %.2f s of game time: ", tally.frames, tally.gameTime);
        return text;
    }

    static bool inWindow(const testplay::Pixel& p, int margin)
    {
        return p.x >= margin && p.x < windowSide - margin && p.y >= margin && p.y < windowSide - margin;
    }

    static testplay::Pixel clampedPixel(float x, float y)
    {
        testplay::Pixel p = testplay::toPixel(x, y);
        p.x = std::clamp(p.x, 1, windowSide - 2);
        p.y = std::clamp(p.y, 1, windowSide - 2);
        return p;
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

    // --- The player's moves ---

    // A free ball to pick up: one in the calm middle of the window if there is one, else
    // one anywhere in the window, else none.
    MassDude* ballInView()
    {
        std::vector<MassDude*> calm;
        std::vector<MassDude*> edge;
        for (MassDude* ball : swarm.dudes) {
            if (!ball->active)
                continue;
            const testplay::Pixel p = testplay::toPixel(ball->x, ball->y);
            if (inWindow(p, calmMargin))
                calm.push_back(ball);
            else if (inWindow(p, 2))
                edge.push_back(ball);
        }
        std::vector<MassDude*>& from = calm.empty() ? edge : calm;
        if (from.empty())
            return nullptr;
        return from[dice.below(static_cast<int>(from.size()))];
    }

    // No ball in sight: push the pointer into the window edge toward the nearest one for a
    // few seconds, and zoom out if that was not enough.
    void lookForBalls()
    {
        const Camera& camera = Camera::instance();
        const MassDude* closest = nullptr;
        double best = 0.0;
        for (const MassDude* ball : swarm.dudes) {
            const double d = distanceSquared(ball->x, ball->y, -camera.getOffsetX(), -camera.getOffsetY());
            if (ball->active && (!closest || d < best)) {
                closest = ball;
                best = d;
            }
        }
        if (closest)
            scrollToward(closest->x, closest->y, 4.0);
        if (!ballInView())
            zoom('w', 2);
    }

    void scrollToward(float x, float y, double seconds)
    {
        ++tally.scrolls;
        Input& input = Input::instance();
        const double end = tally.gameTime + seconds;
        while (tally.gameTime < end && fault.empty()) {
            const testplay::Pixel p = testplay::toPixel(x, y);
            if (inWindow(p, calmMargin))
                break;
            const int px = p.x < calmMargin ? 2 : (p.x >= windowSide - calmMargin ? windowSide - 3 : 400);
            const int py = p.y < calmMargin ? 2 : (p.y >= windowSide - calmMargin ? windowSide - 3 : 400);
            input.onPassiveMotion(px, py);
            frame(usualFrameTime());
        }
        input.onPassiveMotion(400, 400);
    }

    // A node over a spring high on the tower: the best of eight tries by height.
    Target nodeTarget()
    {
        Target t;
        t.kind = Target::Node;
        const Spring* best = nullptr;
        for (int i = 0; i < 8; ++i) {
            const Spring* s = towerSprings.elements[dice.below(towerSprings.count())];
            if (s->active && (!best || s->endA->y + s->endB->y > best->endA->y + best->endB->y))
                best = s;
        }
        if (!best)
            return anywhereTarget();
        t.a = best->endA;
        t.b = best->endB;
        const float half = best->length * 0.5f;
        const float reach = 2.8f;
        t.rise = std::sqrt(std::max(reach * reach - half * half, 0.04f)) * static_cast<float>(dice.between(0.4, 1.0));
        // Upward mostly, but sometimes on the low side, inside the tower.
        const float upward = (t.b->x - t.a->x) >= 0.0f ? 1.0f : -1.0f;
        t.side = dice.chance(0.75) ? upward : -upward;
        return t;
    }

    // A strut between two masses that are not joined and lie at most 6 m apart, preferring a
    // pair that are the nearest two to their midpoint (else the rules build something else).
    Target strutTarget()
    {
        Target fallback;
        bool haveFallback = false;
        for (int tries = 0; tries < 12; ++tries) {
            Mass* a = towerMasses.elements[dice.below(towerMasses.count())];
            Mass* b = towerMasses.elements[dice.below(towerMasses.count())];
            const double d2 = distanceSquared(a->x, a->y, b->x, b->y);
            if (a == b || d2 > 5.8 * 5.8 || towerSprings.linked(a, b))
                continue;
            Target t;
            t.kind = Target::Strut;
            t.a = a;
            t.b = b;
            float x = 0.0f;
            float y = 0.0f;
            t.aim(x, y);
            const auto pair = towerMasses.nearestTwo(x, y);
            if ((pair.nearest == a && pair.second == b) || (pair.nearest == b && pair.second == a))
                return t;
            fallback = t;
            haveFallback = true;
        }
        return haveFallback ? fallback : anywhereTarget();
    }

    Target anywhereTarget()
    {
        const Camera& camera = Camera::instance();
        const double h = camera.halfExtent();
        Target t;
        t.kind = Target::Anywhere;
        t.x = static_cast<float>(-camera.getOffsetX() + dice.between(-h, h) * 0.9);
        t.y = static_cast<float>(-camera.getOffsetY() + dice.between(-h, h) * 0.9);
        return t;
    }

    Target farTarget()
    {
        Target t;
        t.kind = Target::FarAway;
        const float side = dice.chance(0.5) ? -1.0f : 1.0f;
        t.x = static_cast<float>(side * dice.between(15.0, 30.0));
        t.y = static_cast<float>(dice.between(0.0, towerMasses.height + 5.0));
        return t;
    }

    Target chooseTarget()
    {
        const double roll = dice.unit();
        if (roll < 0.50)
            return nodeTarget();
        if (roll < 0.70)
            return strutTarget();
        if (roll < 0.92)
            return anywhereTarget();
        return farTarget();
    }

    // Pick up, carry toward a target (the view scrolls when the target lies beyond the
    // window), hold a moment and let go, then check that the outcome is one the rules allow.
    void build()
    {
        MassDude* ball = ballInView();
        if (!ball) {
            lookForBalls();
            return;
        }
        Input& input = Input::instance();
        TowerBuilder& builder = TowerBuilder::instance();
        testplay::Pixel p = testplay::toPixel(ball->x, ball->y);
        input.onPassiveMotion(p.x, p.y);
        input.onMouse(leftButton, down, p.x, p.y);
        ++tally.pickUps;
        if (!builder.heldDude) {
            ++tally.missedPickUps;
            input.onMouse(leftButton, up, p.x, p.y);
            frame(usualFrameTime());
            return;
        }

        const Target target = chooseTarget();
        const testplay::Pixel start = p;
        const int steps = 5 + dice.below(40);
        const double giveUp = tally.gameTime + dice.between(3.0, 6.0);
        for (int i = 1; fault.empty(); ++i) {
            float x = 0.0f;
            float y = 0.0f;
            target.aim(x, y);
            const testplay::Pixel goal = clampedPixel(x, y);
            const double share = std::min(1.0, static_cast<double>(i) / steps);
            p.x = static_cast<int>(std::lround(start.x + (goal.x - start.x) * share));
            p.y = static_cast<int>(std::lround(start.y + (goal.y - start.y) * share));
            input.onMotion(p.x, p.y);
            frame(usualFrameTime());
            const bool arrived = share >= 1.0 && inWindow(testplay::toPixel(x, y), 2);
            if (arrived || tally.gameTime > giveUp)
                break;
        }
        play(dice.between(0.0, 1.0));
        if (dice.chance(0.05)) {
            ++tally.stallsWhileHeld;
            stall();
        }
        letGo(p);
    }

    // Ends the drag with the left button, or now and then with a click of the right one
    // (any release ends a drag), and counts what the release built.
    void letGo(const testplay::Pixel& p)
    {
        if (!fault.empty())
            return;
        Input& input = Input::instance();
        TowerBuilder& builder = TowerBuilder::instance();
        const MassDude* ball = builder.heldDude;
        const int masses = towerMasses.count();
        const int springs = towerSprings.count();
        const bool right = dice.chance(0.1);
        if (right) {
            ++tally.rightReleases;
            input.onMouse(rightButton, down, p.x, p.y);
            input.onMouse(rightButton, up, p.x, p.y);
            input.onMouse(leftButton, up, p.x, p.y);
        } else {
            input.onMouse(leftButton, up, p.x, p.y);
        }

        const int added = towerMasses.count() - masses;
        const int springsLost = springs - towerSprings.count();
        const bool used = std::find(swarm.dudes.begin(), swarm.dudes.end(), ball) == swarm.dudes.end();
        if (builder.heldDude || builder.previewSpring1 || builder.previewSpring2) {
            fault = where() + "a release left a ball or a preview behind";
        } else if (added == 1 && used && springsLost == 0) {
            ++tally.nodes;
            // The tower still sways from the new node: the world must survive a stall now.
            if (dice.chance(0.2)) {
                ++tally.stallsAfterNode;
                stall();
            }
        } else if (added == 0 && used && springsLost == 1) {
            ++tally.struts;
        } else if (added == 0 && !used && springsLost == 2 && ball->state == Falling && ball->active) {
            ++tally.letGo;
        } else {
            std::ostringstream out;
            out << "a release added " << added << " masses, removed " << springsLost << " springs, ball "
                << (used ? "used" : "kept");
            fault = where() + out.str();
        }
        // The pointer rests where it let go, or moves back to the middle.
        if (dice.chance(0.5))
            input.onPassiveMotion(400, 400);
        frame(usualFrameTime());
    }

    // A few presses of one zoom key, a few frames apart.
    void zoom(char key, int presses)
    {
        for (int i = 0; i < presses && fault.empty(); ++i) {
            Input::instance().onKey(static_cast<unsigned char>(key), 400, 400);
            (key == 'w' ? tally.zoomOut : tally.zoomIn) += 1;
            play(dice.between(0.0, 0.2));
        }
    }

    // The player keeps the camera between 1.5 and 35 meters from the tower's plane.
    void zoomSomewhere()
    {
        const double z = Camera::instance().offsetZ;
        const int presses = 1 + dice.below(4);
        if (z < -30.0)
            zoom('s', presses);
        else if (z > -3.0)
            zoom('w', presses);
        else
            zoom(dice.chance(0.5) ? 'w' : 's', presses);
    }

    // The pointer into an edge or a corner for a while; sometimes with only the right button
    // held, which holds the view still; sometimes a wheel notch, which changes nothing.
    void scrollSomewhere()
    {
        ++tally.scrolls;
        Input& input = Input::instance();
        const int spots[] = {2, 60, 400, 740, windowSide - 3};
        const int px = spots[dice.below(5)];
        const int py = spots[dice.below(5)];
        const bool rightHeld = dice.chance(0.15);
        if (rightHeld)
            input.onMouse(rightButton, down, 400, 400);
        if (dice.chance(0.2)) {
            ++tally.wheelNotches;
            input.onMouse(dice.chance(0.5) ? 3 : 4, down, px, py);
        }
        rightHeld ? input.onMotion(px, py) : input.onPassiveMotion(px, py);
        play(dice.between(0.2, 2.0));
        if (rightHeld)
            input.onMouse(rightButton, up, px, py);
        // Back to the tower's top so the building goes on where the balls are.
        const Mass* top = *std::max_element(towerMasses.elements.begin(), towerMasses.elements.end(),
                                            [](const Mass* a, const Mass* b) { return a->y < b->y; });
        scrollToward(top->x, top->y, 6.0);
    }

    // One move of the player, chosen by the dice.
    void move()
    {
        const double roll = dice.unit();
        if (roll < 0.60)
            build();
        else if (roll < 0.72)
            zoomSomewhere();
        else if (roll < 0.84)
            scrollSomewhere();
        else if (roll < 0.99)
            play(dice.between(0.5, 3.0));
        else
            stall();
    }

    Dice dice{playerSeed};
    Tally tally;
    std::string fault;  // the first thing found broken, with the frame it was found in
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
