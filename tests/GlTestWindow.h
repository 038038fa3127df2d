#pragma once
// The real GLUT window and OpenGL context that the drawing tests share (Mesa under Xvfb
// on CI), opened once before any test runs.
#include <GL/freeglut.h>

#include "window/LeakCheck.h"

namespace gltest {

// An 800 x 800 double-buffered window with a depth buffer, current from here on.
inline void openWindow(int* argc, char** argv, const char* title)
{
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 800);
    glutCreateWindow(title);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    // As the game does: Mesa's blocks keep its driver's name through the leak check.
    LeakCheck::keepDriverNamed();
}

}  // namespace gltest
