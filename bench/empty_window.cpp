// The reference for the game's start-up: a GLUT program that opens the same window (800 x
// 800, double-buffered with depth, at the same place) and draws nothing but the clear
// colour. tools/measure-first-frame.sh times both to their first frame.
#include <GL/freeglut.h>

namespace {

void onDisplay()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 800);
    glutCreateWindow("Empty window");
    glutPositionWindow(100, 100);
    glutDisplayFunc(onDisplay);
    glutMainLoop();
    return 0;
}
