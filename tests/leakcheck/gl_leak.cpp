// The sanitizer suite's proof that its leak check still works where the GL tests run: a
// program set up exactly as the GL test program (a real window, Mesa's driver loaded and
// pinned, a frame drawn) that loses one block on purpose. ctest expects LeakSanitizer's
// report naming leakOnPurpose; a crash of the checker or a clean exit both fail.
#include <GL/gl.h>

#include <cstdio>

#include "GlTestWindow.h"

namespace {

// Kept out of line so that the report's stack names it.
__attribute__((noinline)) void leakOnPurpose()
{
    volatile char* lost = new char[4096];
    lost[0] = 1;
    lost = nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    gltest::openWindow(&argc, argv, "Quorbel! leak check");
    glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    glFinish();
    leakOnPurpose();
    std::printf("one block of 4096 bytes lost on purpose\n");
    return 0;
}
