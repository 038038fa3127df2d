// The game's frame in the window: the clock, the world's step, the events it queued turned
// into sound and popups, the drawing of the current screen and the swap.
#include <GL/freeglut.h>

#include "app/Camera.h"
#include "app/Game.h"
#include "app/GameEvents.h"
#include "window/RecordsView.h"
#include "window/Screenshot.h"
#include "window/Viewport.h"
#include "audio/SoundBank.h"
#include "gfx/CloudLayer.h"
#include "gfx/HeightMarker.h"
#include "gfx/Scenery.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "text/Font.h"
#include "text/PopupList.h"
#include "text/ScreenNote.h"

namespace {

const char* const fontPath = "./res/fonts/Cookies.ttf";
const unsigned fontHeight = 48;
const float pausedScale = 0.8f;  // of the font's 64-pixel em: the word fills a third of the view

}  // namespace

void Game::init(const GameSettings& settings)
{
    // The first frame measures from here; the clock is only read once GLUT is running.
    lastTick = static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME));
    initGlState();

    Scenery::instance().setBounds(30.0, 8.0, Mass::ground, -8.0);
    // The glyphs are built after the first frame; a missing font stops the start here.
    Font::probe(fontPath);
    playLoaded = false;
    start(settings);
    soundStarted = false;
}

void Game::loadPlay()
{
    playLoaded = true;
    Scenery::instance().load();
    towerMasses.loadSprite();
    towerSprings.loadSprite();
    swarm.loadSprites();
    CloudLayer::instance().loadSprite();
    HeightMarker::instance().loadSprite();
    Font::instance().load(fontPath, fontHeight);
}

bool Game::titleAlone() const
{
    return gameState == Title && !overlay && !RecordsView::instance().shown()
           && !ScreenNote::instance().visible(static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME)));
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

void Game::present()
{
    for (const GameEvents::Event& e : GameEvents::instance().take()) {
        if (e.kind == GameEvents::Event::Win)
            PopupList::instance().add(e.x, e.y, "%.1f meters!", static_cast<double>(e.y));
        SoundBank::instance().playSample(e.sample);
    }
}

void Game::advance(double frameTime)
{
    present();
    if (step(frameTime))
        showStep();
}

void Game::showStep()
{
    // The arrow turns from the view's new corner toward the tallest mass.
    HeightMarker& marker = HeightMarker::instance();
    marker.targetX = towerMasses.topX;
    marker.targetY = towerMasses.topY;
    marker.cornerX = Camera::instance().cornerX;
    marker.cornerY = Camera::instance().cornerY;
    marker.update(advanced);
    PopupList::instance().updateAll(advanced);
}

void Game::beginFrame()
{
    Viewport::instance().clear();
    glPushMatrix();
}

void Game::drawFrame(bool advancing)
{
    if (!playLoaded && !titleAlone())
        loadPlay();
    if (gameState == Title) {
        Scenery::instance().drawTitle();
        RecordsView::instance().draw();
    } else if (gameState == Instructions) {
        Scenery::instance().drawInstructions();
    } else {
        if (advancing)
            advance(dt);
        drawPlay();
    }
    // The picture is the game's own: the note of an earlier one is drawn after it.
    Screenshot::takeIfAsked();
    if (overlay)
        overlay();
    ScreenNote::instance().draw(Viewport::instance().getSquare().side);

    glutSwapBuffers();
    glPopMatrix();

    // The sounds are decoded once the first picture is on the screen: the title shows
    // sooner, its music starts a moment later, and no sound is asked for before then.
    if (!soundStarted) {
        soundStarted = true;
        SoundBank::instance().init();
        SoundBank::instance().playStream(0);
    }
    // Then what the next screens need, before any key can ask for them, so that no later
    // frame waits for it.
    if (!playLoaded)
        loadPlay();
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
    if (gamePaused)
        drawPaused();
}

void Game::drawPaused()
{
    // In the middle of the view, whatever the zoom: the pen's baseline a third of the
    // em below the centre puts the capitals' middle on it.
    Font& font = Font::instance();
    const float half = Camera::windowSize * 0.5f;
    const float x = half - font.width("Paused") * pausedScale * 0.5f;
    const float y = half - font.height * pausedScale * 0.45f;
    glPushMatrix();
    glLoadIdentity();
    glScalef(pausedScale, pausedScale, pausedScale);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    font.printScreen(x + 3.0f, y - 3.0f, "Paused");
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    font.printScreen(x, y, "Paused");
    glPopMatrix();
}
