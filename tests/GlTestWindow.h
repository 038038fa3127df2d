#pragma once
// The real GLUT window and OpenGL context that the drawing tests share (Mesa under Xvfb
// on CI), opened once before any test runs.
#include <GL/freeglut.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace gltest {

// Mesa unloads its driver while the process exits, before LeakSanitizer looks for leaks, so
// the driver's own allocations would be reported from an unknown module that no suppression
// can name. Marking every loaded driver "never unload" keeps its name on them.
inline int pinDriver(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// An 800 x 800 double-buffered window with a depth buffer, current from here on.
inline void openWindow(int* argc, char** argv, const char* title)
{
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 800);
    glutCreateWindow(title);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    dl_iterate_phdr(pinDriver, nullptr);
}

}  // namespace gltest
