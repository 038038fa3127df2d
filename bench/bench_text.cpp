// The font's start-up cost (128 glyphs rasterised and uploaded) and the per-frame cost of
// the heads-up display's two lines. Needs a display: run under xvfb-run.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include "text/Font.h"

namespace {

const char* const gameFont = "./res/fonts/Cookies.ttf";

// Frees what one load made, so repeated loads do not pile up textures and lists.
void unload(Font& font)
{
    glDeleteLists(font.listBase, Font::glyphCount);
    glDeleteTextures(Font::glyphCount, font.textures);
    delete[] font.textures;
    font.textures = nullptr;
}

void BM_FontLoad(benchmark::State& state)
{
    Font& font = Font::instance();
    for (auto _ : state) {
        font.load(gameFont, 48);
        glFinish();
        state.PauseTiming();
        unload(font);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Font::glyphCount);
}
BENCHMARK(BM_FontLoad)->Unit(benchmark::kMillisecond);

// The two lines the game prints every play frame, as the display prints them.
void BM_HudTwoLines(benchmark::State& state)
{
    Font& font = Font::instance();
    font.load(gameFont, 48);
    glMatrixMode(GL_MODELVIEW);
    double height = 0.0;
    int count = 4;
    // No clear between frames: blending costs the same whatever lies beneath.
    for (auto _ : state) {
        glLoadIdentity();
        glScalef(0.4f, 0.4f, 0.4f);
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        font.printScreen(10, 767, "Height: %.2f meters", height);
        font.printScreen(10, 734, "Glurb Balls Used: %d", count);
        glFinish();
        height += 0.01;
        ++count;
    }
    unload(font);
}
BENCHMARK(BM_HudTwoLines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 800);
    glutCreateWindow("Quorbel! text benchmark");
    // Image loading sets this at the game's start-up, before the font loads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glViewport(0, 0, 800, 800);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
