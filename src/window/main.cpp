// Quorbel!: build a tower of balls and springs as high as you can.
#include <GL/freeglut.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "app/Camera.h"
#include "window/DesktopWindow.h"
#include "app/Game.h"
#include "window/GameSave.h"
#include "window/HallOfFame.h"
#include "window/RecordsView.h"
#include "app/GameState.h"
#include "window/LeakCheck.h"
#include "app/Input.h"
#include "window/Options.h"
#include "window/OwnGames.h"
#include "window/Screenshot.h"
#include "window/VerifyRun.h"
#include "window/Viewport.h"
#include "window/ReplayViewer.h"
#include "window/WindowReplay.h"
#include "audio/SoundBank.h"
#include "text/ScreenNote.h"
#include "replay/Recorder.h"
#include "replay/ReplayEvent.h"
#include "replay/ReplayPlayer.h"
#include "replay/Session.h"

namespace {

Recorder recorder;       // takes each frame time and input event as it arrives: kept for F2, and
                         // written to --record FILE
std::string recordPath;  // --record FILE, once it is open
Session session;         // where every input event of the player enters the game
ReplayPlayer player;     // --replay FILE: plays the recorded frames instead of the clock
bool replaying = false;  // the player's own mouse and keys do nothing then
ReplayViewer* viewer = nullptr;  // --replay in the window: the viewer's keys and bar
bool windowShown = true; // the window can be seen (GLUT's window status)
bool waiting = false;    // no frames are asked for until something happens
bool noteTimer = false;  // a timer will bring a frame when the note on the screen is due
int gameWindow = 0;      // GLUT's number of the game's window

const unsigned char quitKey = 'q' & 0x1f;  // Ctrl+Q, as GLUT reports it

// Ends the --record file, if one is being written, and lists it as the player's own game,
// which replays without the work limit a file from anyone else is held to.
void endRecording()
{
    const bool toFile = recorder.isOpen();
    recorder.close();
    std::string error;
    if (toFile && !OwnGames::addFile(recordPath, error))
        std::fprintf(stderr, "quorbel: the recording is not listed as yours: %s\n", error.c_str());
}

// Opens a recording to replay; a game of the player's own replays without the work limit.
bool openReplay(const std::string& path)
{
    if (!player.open(path))
        return false;
    player.ownGame = OwnGames::holdsFile(path);
    return true;
}

std::uint32_t clockMs()
{
    return static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME));
}

void onIdle();

// Nothing on the screen can change before the next input: the title, the instructions, a
// paused game, the last frame of a finished replay. Music plays on by itself.
bool screenIsStill()
{
    if (replaying)
        return viewer->still(clockMs());
    // The hall of fame fills in while its files are verified in the background.
    if (RecordsView::instance().shown() && RecordsView::instance().busy())
        return false;
    return gameState == Title || gameState == Instructions || gamePaused;
}

void onNoteDue(int)
{
    noteTimer = false;
    // A timer runs with no window of its own: GLUT ends the process when asked to
    // redisplay without one.
    glutSetWindow(gameWindow);
    glutPostRedisplay();
}

// After each frame: a still screen asks for no more frames, and the main loop sleeps
// until an event comes. A note on the screen is taken down when it is due.
void waitIfStill()
{
    if (!screenIsStill())
        return;
    waiting = true;
    glutIdleFunc(nullptr);
    const ScreenNote& note = ScreenNote::instance();
    const std::uint32_t now = clockMs();
    if (note.visible(now) && !noteTimer) {
        noteTimer = true;
        glutTimerFunc(note.until - now + 1, onNoteDue, 0);
    }
}

// Something happened that the screen may show: frames are asked for again, while the
// window can be seen. The time spent waiting is not the world's: the frame after a wait
// measures from here, a frame like any other.
void wake()
{
    if (waiting) {
        waiting = false;
        Game::instance().lastTick = clockMs();
    }
    glutIdleFunc(windowShown ? onIdle : nullptr);
    glutPostRedisplay();
}

void onReshape(int width, int height)
{
    Camera::instance().reshape(width, height);
    glutPostRedisplay();
}

void onDisplay()
{
    RecordsView::instance().poll();
    if (replaying) {
        viewer->display(clockMs());
    } else {
        Game::instance().display();
        session.frameDone(Game::instance().frameMs);
        GameSave::saveIfAsked(recorder, clockMs());
    }
    waitIfStill();
}

void onIdle()
{
    glutPostRedisplay();
}

// While the window is hidden (minimised or fully covered) GLUT draws nothing, so there is
// no point in asking for frames: without an idle callback the main loop sleeps until the
// next event. Shown again, the game wakes as from any other wait.
void onWindowStatus(int status)
{
    windowShown = status == GLUT_FULLY_RETAINED || status == GLUT_PARTIALLY_RETAINED;
    if (windowShown) {
        wake();
        return;
    }
    waiting = true;
    glutIdleFunc(nullptr);
}

// Input works in the game's 800 x 800 units: window pixels are mapped through the square
// the view is drawn in before anything below sees them, and a recording keeps them in
// those units. Every callback makes one event of what GLUT told it and hands it to the
// session, which records it and delivers it; what the world made of it (a squeak, a
// popup) is shown at once. While a recording plays back, the player's own input goes to
// the viewer (its keys and bar) and changes nothing in the replayed game.
void input(ReplayEvent::Kind kind, int code, int state, int x, int y)
{
    wake();
    const Viewport& v = Viewport::instance();
    if (replaying) {
        viewer->input(kind, code, state, v.gameX(x), v.gameY(y), clockMs());
        return;
    }
    ReplayEvent e;
    e.kind = kind;
    e.code = code;
    e.state = state;
    e.x = v.gameX(x);
    e.y = v.gameY(y);
    session.handle(e);
    Game::present();
}

// The hall of fame over the title (h) is the window's own, as F11 is: the keys and clicks
// that open, use and close it reach neither the game nor its recording, and a key or button
// taken so has its release taken too.
bool takenKeys[256] = {};
bool takenButtons[32] = {};

// Plays the chosen game back in the window, as --replay does, in place of the title.
void playBack(const std::string& path)
{
    RecordsView::instance().close();
    if (!openReplay(path)) {
        ScreenNote::instance().show(player.error(), static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME)), 4000);
        return;
    }
    // The game on the title ends here; a --record file ends with it.
    endRecording();
    session.recorder = nullptr;
    WindowReplay::attach(player);
    Game::instance().start(player.settings());
    // Watched as any replay in the window is: with the viewer's keys and bar.
    viewer = new ReplayViewer(player, path, 1.0);
    viewer->start();
    Game::instance().overlay = [] { viewer->draw(); };
    replaying = true;
}

// A key on the title with the hall of fame in mind: h opens and closes it, a digit plays
// its row back (0 the tenth). True when the key was the table's.
bool recordsKey(unsigned char key)
{
    RecordsView& records = RecordsView::instance();
    if (replaying || gameState != Title || (key != 'h' && !records.shown()))
        return false;
    if (key == 'h') {
        if (records.shown())
            records.close();
        else
            records.open();
    } else if (key >= '0' && key <= '9') {
        const std::string path = records.pathOf(key == '0' ? 9 : key - '1');
        if (!path.empty())
            playBack(path);
    }
    return true;
}

// A click while the table shows: on a row, that game plays back; elsewhere the title comes
// back. True when the click was the table's.
bool recordsClick(int button, int state, int x, int y)
{
    RecordsView& records = RecordsView::instance();
    if (button < 0 || button >= 32)
        return false;
    if (state != 0 || replaying || !records.shown())
        return false;
    const Viewport& v = Viewport::instance();
    const std::string path = records.pathOf(records.rowAt(v.gameX(x), v.gameY(y)));
    if (path.empty())
        records.close();
    else
        playBack(path);
    return true;
}

void onMotion(int x, int y)
{
    input(ReplayEvent::Motion, 0, 0, x, y);
}

void onPassiveMotion(int x, int y)
{
    input(ReplayEvent::PassiveMotion, 0, 0, x, y);
}

void onMouse(int button, int state, int x, int y)
{
    const bool inRange = button >= 0 && button < 32;
    if (inRange && state != 0 && takenButtons[button]) {
        takenButtons[button] = false;
        return;
    }
    if (recordsClick(button, state, x, y)) {
        takenButtons[button] = true;
        wake();
        return;
    }
    input(ReplayEvent::Mouse, button, state, x, y);
}

// Ctrl+Q ends the game as the window's close button does, under any window manager or
// none; it changes nothing in the game, so a recording leaves it out.
void onKey(unsigned char key, int x, int y)
{
    if (key == quitKey && (glutGetModifiers() & GLUT_ACTIVE_CTRL) != 0) {
        glutLeaveMainLoop();
        return;
    }
    if (recordsKey(key)) {
        takenKeys[key] = true;
        wake();
        return;
    }
    input(ReplayEvent::Key, key, 0, x, y);
}

void onKeyUp(unsigned char key, int x, int y)
{
    if (takenKeys[key]) {
        takenKeys[key] = false;
        return;
    }
    input(ReplayEvent::KeyUp, key, 0, x, y);
}

// F11 is the desktop's key for the full screen and F12 takes a screenshot, on any screen
// of the game and while a recording plays back; F2 saves the game so far (a recording
// played back is a file already: F2 only says so). None of them changes anything in the
// game, so a recording leaves them out.
void onSpecial(int key, int x, int y)
{
    wake();
    if (key == GLUT_KEY_F11) {
        Viewport::instance().toggleFullscreen();
        return;
    }
    if (key == GLUT_KEY_F12) {
        Screenshot::request();
        return;
    }
    if (key == GLUT_KEY_F2) {
        if (replaying)
            ScreenNote::instance().show("A replay is a saved game already",
                                        clockMs(), 4000);
        else
            GameSave::request();
        return;
    }
    input(ReplayEvent::Special, key, 0, x, y);
}

void onSpecialUp(int key, int x, int y)
{
    input(ReplayEvent::SpecialUp, key, 0, x, y);
}

// The pointer left the window (GLUT_LEFT) or came back (GLUT_ENTERED): the view stops
// scrolling while it is away. GLUT hands no position with it.
void onEntry(int state)
{
    input(ReplayEvent::Entry, 0, state == GLUT_ENTERED ? 1 : 0, 0, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    // The game's own options are read before GLUT opens the display, so that --help,
    // --version and a bad command line need no X server; GLUT still gets every argument.
    const Options options = Options::parse(std::vector<std::string>(argv, argv + argc));
    switch (options.action) {
    case Options::Help:
        std::fputs(Options::usage().c_str(), stdout);
        return 0;
    case Options::Version:
        std::printf("%s\n", Options::versionLine().c_str());
        return 0;
    case Options::Invalid:
        std::fprintf(stderr, "quorbel: %s\n", options.error.c_str());
        if (options.showHint)
            std::fprintf(stderr, "%s\n", Options::hint());
        return 2;
    case Options::Verify:
        return VerifyRun::printAll(options.verifyPaths, stdout);
    case Options::Records:
        return HallOfFame::print(stdout);
    case Options::Play:
        break;
    }

    // A new game's random stream is seeded from the clock; a recording carries the seed
    // and a replay starts its game with the recorded one.
    GameSettings settings = options.settings;
    settings.seed = static_cast<std::uint32_t>(std::time(nullptr));
    if (!options.replayPath.empty()) {
        if (!openReplay(options.replayPath)) {
            std::fprintf(stderr, "quorbel: %s\n", player.error().c_str());
            return ReplayPlayer::unusable;
        }
        if (options.headless)
            return player.runHeadless(stdout, stderr);
        settings = player.settings();
        WindowReplay::attach(player);
        viewer = new ReplayViewer(player, options.replayPath, options.speed);
        replaying = true;
    }
    glutInit(&argc, argv);
    // Only now is the desktop known: a --size larger than it holds opens no window.
    const DesktopWindow desktop = DesktopWindow::measure(options.display);
    const std::string sizeError = options.sizeError(desktop.largestSide());
    if (!sizeError.empty()) {
        std::fprintf(stderr, "quorbel: %s\n", sizeError.c_str());
        return 2;
    }
    if (!options.recordPath.empty()) {
        if (!recorder.open(options.recordPath, settings)) {
            std::fprintf(stderr, "quorbel: %s\n", recorder.error().c_str());
            return 2;
        }
        session.recorder = &recorder;
        recordPath = options.recordPath;
    }
    // The game so far is kept in memory for F2, recorded to a file or not.
    if (!replaying) {
        recorder.keep(settings);
        session.recorder = &recorder;
    }
    // Closing the window ends the main loop and main returns, so the sound can stop
    // before the process tears down its static objects.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);  // 18: double-buffered RGBA with depth
    // 800 x 800 where the desktop holds it with its frame, else the largest square that fits.
    const int side = options.size > 0 ? options.size : desktop.defaultSide();
    Viewport::instance().setWantedSide(side);
    glutInitWindowSize(side, side);
    gameWindow = glutCreateWindow("Quorbel!");
    LeakCheck::keepDriverNamed();
    desktop.nameWindow();
    const WindowFit::Position corner = desktop.position(side, options);
    glutPositionWindow(corner.x, corner.y);
    Viewport::instance().setDesktop(desktop.managed, corner.x, corner.y);
    if (options.fullscreen)
        Viewport::instance().toggleFullscreen();

    try {
        Game::instance().init(settings);
    } catch (const std::exception& error) {
        // Start-up cannot go on without its font: say why and stop.
        std::fprintf(stderr, "%s\n", error.what());
        SoundBank::instance().shutdown();
        endRecording();
        return 1;
    }
    if (replaying) {
        viewer->start();
        Game::instance().overlay = [] { viewer->draw(); };
    }

    glutReshapeFunc(onReshape);
    glutDisplayFunc(onDisplay);
    glutIdleFunc(onIdle);
    glutMotionFunc(onMotion);
    glutPassiveMotionFunc(onPassiveMotion);
    glutMouseFunc(onMouse);
    glutKeyboardFunc(onKey);
    glutKeyboardUpFunc(onKeyUp);
    glutSpecialFunc(onSpecial);
    glutSpecialUpFunc(onSpecialUp);
    glutEntryFunc(onEntry);
    glutWindowStatusFunc(onWindowStatus);
    glutIgnoreKeyRepeat(0);
    glutMainLoop();

    endRecording();
    SoundBank::instance().shutdown();
    return replaying ? player.status() : 0;
}
