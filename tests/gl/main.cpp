// Test program for everything that draws: one real 800 x 800 GLUT window with an
// OpenGL context (Mesa under Xvfb on CI), created before the tests run.
#include <GL/freeglut.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>

namespace {

// Mesa unloads its driver while the process exits, before LeakSanitizer looks for leaks, so
// the driver's own allocations would be reported from an unknown module that no suppression
// can name. Marking every loaded driver "never unload" keeps its name on them.
int pinDriver(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 800);
    glutCreateWindow("Quorbel! tests");
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    dl_iterate_phdr(pinDriver, nullptr);
    return RUN_ALL_TESTS();
}
