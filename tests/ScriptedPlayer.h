#pragma once

// The soak test's scripted player: it plays the real game through the functions the GLUT
// callbacks call, on a clock of its own that includes stalls of several seconds, some
// right after an attachment while the tower still sways. Its dice are seeded, so a run
// repeats exactly. A test says what a frame is (drawn, stepped, recorded) and may watch
// the input on its way to the game.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PlayHelpers.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "app/Input.h"
#include "app/TowerBuilder.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"
#include "replay/Session.h"

namespace scripted {

const int leftButton = 0;
const int rightButton = 2;
const int down = 0;
const int up = 1;
const int windowSide = 800;
const int calmMargin = 170;  // pixels in from the edges, where the pointer does not scroll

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

class ScriptedPlayer {
public:
    explicit ScriptedPlayer(unsigned seed) : dice(seed) {}
    virtual ~ScriptedPlayer() = default;

    // One frame of dt seconds of the player's clock. It must count the frame and its time
    // in tally (frames, gameTime, simulated) and may set fault to stop the play.
    virtual void frame(double dt) = 0;

    // The input as GLUT's callbacks hand it to the game: one event each, into the session.
    void mouse(int button, int state, int x, int y) { session.handle({ReplayEvent::Mouse, button, state, x, y}); }
    void motion(int x, int y) { session.handle({ReplayEvent::Motion, 0, 0, x, y}); }
    void passive(int x, int y) { session.handle({ReplayEvent::PassiveMotion, 0, 0, x, y}); }
    void keyPress(unsigned char key, int x, int y) { session.handle({ReplayEvent::Key, key, 0, x, y}); }

    Session session;  // where the player's input enters the game

    // A frame time as a real machine delivers them: mostly 60 Hz, sometimes slower or
    // faster, now and then a hiccup of a few tenths of a second.
    virtual double usualFrameTime()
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
        const double end = tally.gameTime + seconds;
        while (tally.gameTime < end && fault.empty()) {
            const testplay::Pixel p = testplay::toPixel(x, y);
            if (inWindow(p, calmMargin))
                break;
            const int px = p.x < calmMargin ? 2 : (p.x >= windowSide - calmMargin ? windowSide - 3 : 400);
            const int py = p.y < calmMargin ? 2 : (p.y >= windowSide - calmMargin ? windowSide - 3 : 400);
            passive(px, py);
            frame(usualFrameTime());
        }
        passive(400, 400);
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

    virtual Target chooseTarget()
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
        TowerBuilder& builder = TowerBuilder::instance();
        testplay::Pixel p = testplay::toPixel(ball->x, ball->y);
        passive(p.x, p.y);
        mouse(leftButton, down, p.x, p.y);
        ++tally.pickUps;
        if (!builder.heldDude) {
            ++tally.missedPickUps;
            mouse(leftButton, up, p.x, p.y);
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
            motion(p.x, p.y);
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
        TowerBuilder& builder = TowerBuilder::instance();
        const MassDude* ball = builder.heldDude;
        const int masses = towerMasses.count();
        const int springs = towerSprings.count();
        const bool right = dice.chance(0.1);
        if (right) {
            ++tally.rightReleases;
            mouse(rightButton, down, p.x, p.y);
            mouse(rightButton, up, p.x, p.y);
            mouse(leftButton, up, p.x, p.y);
        } else {
            mouse(leftButton, up, p.x, p.y);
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
            passive(400, 400);
        frame(usualFrameTime());
    }

    // A few presses of one zoom key, a few frames apart.
    void zoom(char key, int presses)
    {
        for (int i = 0; i < presses && fault.empty(); ++i) {
            keyPress(static_cast<unsigned char>(key), 400, 400);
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
        const int spots[] = {2, 60, 400, 740, windowSide - 3};
        const int px = spots[dice.below(5)];
        const int py = spots[dice.below(5)];
        const bool rightHeld = dice.chance(0.15);
        if (rightHeld)
            mouse(rightButton, down, 400, 400);
        if (dice.chance(0.2)) {
            ++tally.wheelNotches;
            mouse(dice.chance(0.5) ? 3 : 4, down, px, py);
        }
        rightHeld ? motion(px, py) : passive(px, py);
        play(dice.between(0.2, 2.0));
        if (rightHeld)
            mouse(rightButton, up, px, py);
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

    Dice dice;
    Tally tally;
    std::string fault;  // the first thing found broken, with the frame it was found in
};

}  // namespace scripted
