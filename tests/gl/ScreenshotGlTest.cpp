// F12's screenshot on a real window: the view's square without the bars, read back from
// the framebuffer and written as a PNG that ImageMagick opens at the square's size with
// the very pixels the window shows; where it goes, and what happens when it cannot.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DrawFixture.h"
#include "GlHelpers.h"
#include "ReplayHelpers.h"
#include "app/Camera.h"
#include "window/Screenshot.h"
#include "window/Viewport.h"
#include "text/ScreenNote.h"

namespace {

using namespace drawtest;

// The output of a shell command.
std::string run(const std::string& command)
{
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

class ScreenshotGlTest : public GameView {
protected:
    // A 640 x 480 window: the square is 480 pixels from x 80, with bars left and right.
    void SetUp() override
    {
        GameView::SetUp();
        glutReshapeFunc(recordReshape);
        glutDisplayFunc(drawNothing);
        glutReshapeWindow(640, 480);
        ASSERT_TRUE(waitForSize(640, 480)) << "the window did not take the test's size";
        Camera::instance().reshape(640, 480);
    }

    void TearDown() override
    {
        glutReshapeWindow(side, side);
        EXPECT_TRUE(waitForSize(side, side));
        Camera::instance().reshape(side, side);
        GameView::TearDown();
    }

    // The bars, the sky, and a red corner at the square's top left and a green one at its
    // bottom right, so that a flip or a shift shows.
    static void drawPattern()
    {
        Viewport::instance().clear();
        glEnable(GL_SCISSOR_TEST);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glScissor(80, 480 - 50, 40, 50);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glScissor(80 + 480 - 30, 0, 30, 20);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        Game::initGlState();
        glFinish();
    }

    std::string dir = testreplay::tempDir();
};

TEST_F(ScreenshotGlTest, ThePictureIsTheWindowsSquare)
{
    drawPattern();
    const std::vector<std::uint8_t> window = testgl::frame(640, 480);
    std::string error;
    const std::string path = Screenshot::save(GL_BACK, dir + "/shots", error);
    ASSERT_NE(path, "") << error;
    EXPECT_EQ(path.rfind(dir + "/shots/quorbel-", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".png");

    EXPECT_EQ(run("identify -format '%m %w %h' '" + path + "' 2>&1"), "PNG 480 480");
    const std::string rgb = run("convert '" + path + "' -depth 8 rgb:- 2>/dev/null");
    ASSERT_EQ(rgb.size(), 480u * 480u * 3u);
    int differing = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 480; ++x) {
            // The picture's rows run from the top; the window's from the bottom.
            const std::size_t w = (static_cast<std::size_t>(479 - y) * 640 + 80 + x) * 4;
            const std::size_t p = (static_cast<std::size_t>(y) * 480 + x) * 3;
            for (int c = 0; c < 3; ++c)
                differing += static_cast<std::uint8_t>(rgb[p + c]) != window[w + c];
        }
    }
    EXPECT_EQ(differing, 0);
    // The corners as drawn: red at the top left, green at the bottom right, sky between.
    auto at = [&rgb](int x, int y) {
        const std::size_t p = (static_cast<std::size_t>(y) * 480 + x) * 3;
        return std::array<int, 3>{static_cast<std::uint8_t>(rgb[p]), static_cast<std::uint8_t>(rgb[p + 1]),
                                  static_cast<std::uint8_t>(rgb[p + 2])};
    };
    EXPECT_EQ(at(0, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(at(479, 479), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(at(240, 240), (std::array<int, 3>{0, 118, 163}));

    // Saving again never overwrites: a second file.
    const std::string again = Screenshot::save(GL_BACK, dir + "/shots", error);
    ASSERT_NE(again, "") << error;
    EXPECT_NE(again, path);
    struct stat first {};
    EXPECT_EQ(stat(path.c_str(), &first), 0);
}

TEST_F(ScreenshotGlTest, AFolderThatCannotBeWrittenGivesAReason)
{
    drawPattern();
    const std::string blocker = dir + "/file";
    testreplay::writeFile(blocker, "not a folder");
    const std::string readOnly = dir + "/read-only";
    mkdir(readOnly.c_str(), 0555);
    struct Case {
        std::string folder;
        const char* says;
        bool needsUser;  // permissions bind only a user who is not root
    };
    // Deeper than any path the system takes: the levels made before the refusal go again.
    std::string tooLong = dir + "/deep";
    for (int i = 0; i < 25; ++i)
        tooLong += "/" + std::string(200, 'd');
    const Case cases[] = {
        {blocker + "/shots", "/file: is not a folder", false},
        {tooLong, ": cannot make the folder: File name too long", false},
        {readOnly, "Permission denied", true},
        {readOnly + "/shots", "Permission denied", true},
    };
    for (const Case& c : cases) {
        if (c.needsUser && geteuid() == 0)
            continue;
        std::string error;
        EXPECT_EQ(Screenshot::save(GL_BACK, c.folder, error), "") << c.folder;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.folder << ": " << error;
    }
    struct stat none {};
    EXPECT_NE(stat((dir + "/deep").c_str(), &none), 0) << "a folder made for the picture was left";
}

TEST_F(ScreenshotGlTest, F12SavesTheNextFrameAndSaysWhereOrWhyNot)
{
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    // Nothing is saved until F12 asks.
    drawPattern();
    Screenshot::takeIfAsked();
    struct stat none {};
    EXPECT_NE(stat((dir + "/data").c_str(), &none), 0);

    Screenshot::request();
    testing::internal::CaptureStderr();
    Screenshot::takeIfAsked();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string folder = dir + "/data/quorbel/screenshots/";
    EXPECT_EQ(ScreenNote::instance().text.rfind("Screenshot saved: " + folder + "quorbel-", 0), 0u)
        << ScreenNote::instance().text;
    const std::string path = ScreenNote::instance().text.substr(std::string("Screenshot saved: ").size());
    EXPECT_EQ(run("identify -format '%w %h %[pixel:p{0,0}]' '" + path + "' 2>&1"), "480 480 srgb(255,0,0)");

    // A data folder that is a file: one line on stderr, a note on the screen, no picture.
    testreplay::writeFile(dir + "/blocked", "");
    setenv("XDG_DATA_HOME", (dir + "/blocked").c_str(), 1);
    Screenshot::request();
    testing::internal::CaptureStderr();
    Screenshot::takeIfAsked();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "quorbel: cannot save the screenshot: " + dir + "/blocked: is not a folder\n");
    EXPECT_EQ(ScreenNote::instance().text, "Screenshot not saved: " + dir + "/blocked: is not a folder");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
