#include "app/Game.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "app/Camera.h"
#include "app/Screenshot.h"
#include "app/Viewport.h"
#include "audio/SoundBank.h"
#include "gfx/CloudLayer.h"
#include "gfx/HeightMarker.h"
#include "gfx/Scenery.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "text/Font.h"
#include "text/PopupList.h"
#include "text/ScreenNote.h"

int gameState = Title;

namespace {

const char* const fontPath = "./res/fonts/Cookies.ttf";
const unsigned fontHeight = 48;

// The four start-up masses: a trapezoid between heights 3 and 5.
const float startupMasses[4][2] = {{-2.0f, 3.0f}, {-1.0f, 5.0f}, {1.0f, 5.0f}, {2.0f, 3.0f}};
// The six start-up springs: the four sides and both diagonals.
const int startupSprings[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};

}  // namespace

Game& Game::instance()
{
    static Game* game = new Game();
    return *game;
}

Game::Game() = default;

double Game::tick(std::uint32_t now)
{
    // Unsigned arithmetic: a wrap of the millisecond counter still gives the true gap.
    const std::uint32_t elapsed = now - lastTick;
    thisTick = now;
    lastTick = now;
    frameMs = elapsed;
    dt = elapsed * 0.001;
    return dt;
}

bool Game::init()
{
    // The first frame measures from here; the clock is only read once GLUT is running.
    lastTick = static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME));
    initGlState();

    Scenery& scenery = Scenery::instance();
    scenery.load();
    setWorldBounds();
    towerMasses.loadSprite();
    addStartupMasses();
    towerSprings.loadSprite();
    addStartupSprings();
    swarm.loadSprites(towerMasses, towerSprings);
    CloudLayer::instance().loadSprite();
    HeightMarker::instance().loadSprite();
    Font::instance().load(fontPath, fontHeight);
    soundStarted = false;
    gameState = Title;
    started = true;
    return true;
}

void Game::initHeadless()
{
    setWorldBounds();
    addStartupMasses();
    addStartupSprings();
    MassDude::masses = &towerMasses;
    MassDude::springs = &towerSprings;
    gameState = Title;
    started = true;
}

void Game::setWorldBounds()
{
    Scenery::instance().setBounds(30.0, 8.0, 0.0, -8.0);
}

void Game::initGlState()
{
    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.4627451f, 0.6392157f, 0.0f);
}

void Game::addStartupMasses()
{
    for (const auto& place : startupMasses) {
        auto* m = new Mass();
        m->setX(place[0]);
        m->setY(place[1]);
        towerMasses.add(m);
    }
}

void Game::addStartupSprings()
{
    for (const auto& ends : startupSprings) {
        auto* s = new Spring();
        s->attach(towerMasses.elements[ends[0]], towerMasses.elements[ends[1]]);
        s->restLength = s->measure();
        towerSprings.add(s);
    }
}

void Game::display()
{
    beginFrame();
    tick(static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME)));
    drawFrame();
}

void Game::frame(double frameTime)
{
    beginFrame();
    dt = frameTime;
    drawFrame();
}

void Game::step(double frameTime)
{
    dt = frameTime;
    if (gameState == Title || gameState == Instructions)
        return;
    if (started)
        update(static_cast<float>(dt));
    // Drawing play refreshes the geometry of every spring it shows; so does a frame not drawn.
    towerSprings.measureAll();
}

void Game::redraw()
{
    // The screen as it stands: no update, and a frame time of 0 leaves the selector's turn
    // where it is, so drawing changes nothing.
    const double frameTime = dt;
    beginFrame();
    dt = 0.0;
    drawFrame(false);
    dt = frameTime;
}

void Game::beginFrame()
{
    Viewport::instance().clear();
    glPushMatrix();
}

void Game::drawFrame(bool advance)
{
    if (gameState == Title) {
        Scenery::instance().drawTitle();
    } else if (gameState == Instructions) {
        Scenery::instance().drawInstructions();
    } else {
        if (started && advance)
            update(static_cast<float>(dt));
        drawPlay();
    }
    // The picture is the game's own: the note of an earlier one is drawn after it.
    Screenshot::takeIfAsked();
    ScreenNote::instance().draw();

    glutSwapBuffers();
    glPopMatrix();

    // The sounds are decoded once the first picture is on the screen: the title shows
    // sooner, its music starts a moment later, and no sound is asked for before then.
    if (!soundStarted) {
        soundStarted = true;
        SoundBank::instance().init();
        SoundBank::instance().playStream(0);
    }
}

void Game::drawPlay()
{
    Camera::instance().apply();
    Scenery::instance().drawBackdrop();
    towerSprings.drawAll();
    towerMasses.drawAll();
    swarm.draw();
    CloudLayer::instance().draw();
    Scenery::instance().drawClouds();
    HeightMarker::instance().draw();
    drawHud();
    PopupList::instance().drawAll();
}

void Game::drawHud()
{
    glPushMatrix();
    glLoadIdentity();
    glScalef(0.4f, 0.4f, 0.4f);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    Font& font = Font::instance();
    font.printScreen(10.0f, 767.0f, "Height: %.2f meters", static_cast<double>(towerMasses.height));
    font.printScreen(10.0f, 734.0f, "Glurb Balls Used: %d", towerMasses.count());
    glPopMatrix();
}

void Game::update(float frameTime)
{
    // Any frame of 30 fps or better is one step of the whole frame time. A stall (a covered
    // or minimised window, a slow machine) must not advance the tower by one long explicit
    // step, which would wreck it (from about 20 fps the springs overshoot and the tower
    // folds): the world pauses beyond a quarter of a second, and a frame longer than 1/30 s
    // is simulated in equal sub-steps of at most 1/60 s.
    const float total = std::min(frameTime, maxFrameTime);
    const int steps = subSteps(frameTime);
    const float step = total / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        // Drawing refreshes the springs' geometry between frames; sub-steps do it here.
        if (i > 0)
            towerSprings.measureAll();
        stepWorld(step);
    }

    Camera::instance().update(total);
    HeightMarker::instance().update(total);
    PopupList::instance().updateAll(total);
}

int Game::subSteps(float frameTime)
{
    const float total = std::min(frameTime, maxFrameTime);
    int steps = 1;
    if (total > plainStepLimit) {
        while (total / static_cast<float>(steps) > maxSubStep * 1.0001f)
            ++steps;
    }
    return steps;
}

void Game::stepWorld(float dt)
{
    towerMasses.clearForces();
    towerSprings.updateAll(dt);
    towerMasses.update(dt);
    swarm.update(dt);
}
