// Start-up cost of the game's pictures: decoding each of the nine files, all nine in a
// row, and, when a display is there, decoding and uploading all nine as textures.
// Run from a folder holding res/images (the build folder does):
//   ./bench_images                     decoding only without a display
//   xvfb-run -a ./bench_images         decoding and uploading
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "gfx/Texture.h"
#include "gfx/TgaImage.h"

namespace {

const char* const pictures[] = {
    "./res/images/background.tga",    "./res/images/titlescreen.tga",     "./res/images/instructions.tga",
    "./res/images/cloud01.tga",       "./res/images/mass_shinyball.tga",  "./res/images/spring_glurb.tga",
    "./res/images/mass_massdude.tga", "./res/images/selector.tga",        "./res/images/arrow.tga",
};

bool allPicturesPresent()
{
    for (const char* path : pictures) {
        std::FILE* file = std::fopen(path, "rb");
        if (!file)
            return false;
        std::fclose(file);
    }
    return true;
}

void decodePicture(benchmark::State& state, const char* path)
{
    std::int64_t pixels = 0;
    for (auto _ : state) {
        TgaImage image;
        if (!image.load(path)) {
            state.SkipWithError("the picture does not load");
            return;
        }
        benchmark::DoNotOptimize(image.pixels);
        pixels += static_cast<std::int64_t>(image.width) * image.height;
        image.releasePixels();
    }
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}

void decodeAllNine(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* path : pictures) {
            TgaImage image;
            if (!image.load(path)) {
                state.SkipWithError("a picture does not load");
                return;
            }
            benchmark::DoNotOptimize(image.pixels);
            image.releasePixels();
        }
    }
}

// What start-up pays: read, decode and upload; the textures are deleted again so the
// driver's memory does not grow from one iteration to the next.
void loadAllNineTextures(benchmark::State& state)
{
    for (auto _ : state) {
        unsigned textures[std::size(pictures)] = {};
        for (std::size_t i = 0; i < std::size(pictures); ++i)
            textures[i] = loadTexture(pictures[i]);
        glFinish();
        state.PauseTiming();
        for (unsigned texture : textures) {
            if (texture == 0) {
                state.SkipWithError("a picture does not become a texture");
                return;
            }
        }
        glDeleteTextures(static_cast<GLsizei>(std::size(textures)), textures);
        state.ResumeTiming();
    }
}

void skipWithoutPictures(benchmark::State& state)
{
    for (auto _ : state) {
    }
    state.SkipWithError("no pictures under ./res/images; run from the build folder");
}

void openGlWindow(int* argc, char** argv)
{
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 800);
    glutCreateWindow("Quorbel! picture benchmark");
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!allPicturesPresent()) {
        benchmark::RegisterBenchmark("DecodeAllNine", skipWithoutPictures)->Iterations(1);
    } else {
        for (const char* path : pictures) {
            const std::string name = std::string("Decode/") + (std::strrchr(path, '/') + 1);
            benchmark::RegisterBenchmark(name.c_str(), decodePicture, path)->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark("DecodeAllNine", decodeAllNine)->Unit(benchmark::kMillisecond);
        // Uploading needs a GL context, which needs a display (Xvfb will do).
        if (std::getenv("DISPLAY")) {
            openGlWindow(&argc, argv);
            benchmark::RegisterBenchmark("DecodeAndUploadAllNine", loadAllNineTextures)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
