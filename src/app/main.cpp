// Quorbel!: build a tower of balls and springs as high as you can.
#include <GL/freeglut.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/Camera.h"
#include "app/Game.h"
#include "app/Input.h"
#include "app/Options.h"
#include "audio/SoundBank.h"

namespace {

void onReshape(int width, int height)
{
    Camera::instance().reshape(width, height);
}

void onDisplay()
{
    Game::instance().display();
}

void onIdle()
{
    glutPostRedisplay();
}

// While the window is hidden (minimised or fully covered) GLUT draws nothing, so there is
// no point in asking for frames: without an idle callback the main loop sleeps until the
// next event. The frame after the window shows again covers the gap; the game's update
// caps such a long frame.
void onWindowStatus(int status)
{
    const bool visible = status == GLUT_FULLY_RETAINED || status == GLUT_PARTIALLY_RETAINED;
    glutIdleFunc(visible ? onIdle : nullptr);
    if (visible)
        glutPostRedisplay();
}

void onMotion(int x, int y)
{
    Input::instance().onMotion(x, y);
}

void onPassiveMotion(int x, int y)
{
    Input::instance().onPassiveMotion(x, y);
}

void onMouse(int button, int state, int x, int y)
{
    Input::instance().onMouse(button, state, x, y);
}

void onKey(unsigned char key, int x, int y)
{
    Input::instance().onKey(key, x, y);
}

void onKeyUp(unsigned char key, int x, int y)
{
    Input::instance().onOtherKey(key, x, y);
}

void onSpecial(int key, int x, int y)
{
    Input::instance().onOtherKey(key, x, y);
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
        if (options.showUsage)
            std::fputs(Options::usage().c_str(), stderr);
        return 2;
    case Options::Play:
        break;
    }

    glutInit(&argc, argv);
    // Closing the window ends the main loop and main returns, so the sound can stop
    // before the process tears down its static objects.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);  // 18: double-buffered RGBA with depth
    glutInitWindowSize(800, 800);
    glutCreateWindow("Quorbel!");
    glutPositionWindow(100, 100);

    try {
        Game::instance().init();
    } catch (const std::exception& error) {
        // Start-up cannot go on without its font: say why and stop.
        std::fprintf(stderr, "%s\n", error.what());
        SoundBank::instance().shutdown();
        return 1;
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
    glutSpecialUpFunc(onSpecial);
    glutWindowStatusFunc(onWindowStatus);
    glutIgnoreKeyRepeat(0);
    glutMainLoop();

    SoundBank::instance().shutdown();
    return 0;
}
