// Test program for everything that draws: one real 800 x 800 GLUT window with an
// OpenGL context (Mesa under Xvfb on CI), created before the tests run.
#include <gtest/gtest.h>

#include "GlTestWindow.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    gltest::openWindow(&argc, argv, "Quorbel! tests");
    return RUN_ALL_TESTS();
}
