// Frames of play as a player sees them: standing towers of about 10, 100 and 400 nodes,
// grown through the building rules, and braced lattices of 10, 400 and 1,000 nodes, every
// side and both diagonals of each cell a spring, the densest towers there are
// (tests/StandingTowers.h). Each is seen at the game's starting zoom scrolled to the top of
// the tower and zoomed out until the whole tower fits.
//
// The set-up settles every tower for 30 s of play at frames of 1/120, 1/60 and 1/30 s and
// stops, loudly, if it fell at any of them; the 1/60 s one is measured. For each scene and
// view it plays frames of 1/60 s with the swarm climbing, each followed by an empty frame
// (clear and swap) in the same run, and prints the play frame's median and 99th
// percentile, the empty frame's median and their ratio (x_empty), the median over the
// first scene's in the same view (x_10), the 99th percentiles of the frame's two parts
// (draw_p99: update, drawing and swap; take_p99: the X server taking the picture) and the
// median of the process's CPU time a frame (cpu_ms, llvmpipe's threads included, which a
// loaded machine disturbs far less than the wall clock). Then per scene the update alone
// and the cost of each layer drawn on its own (a frame with that layer only, less an empty
// frame).
//
// From the build folder (the game reads ./res):
//
//   SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ./bench/bench_scenes
//
// Options: --frames N (play frames per view, default 300), --screenshots DIR (one PPM
// picture per scene and view, taken right after the set-up, before any measured frame: the
// same pictures on every run, so the drawing of two builds can be compared), --only TEXT
// (only the scenes whose name holds TEXT), --no-layers (the play frames alone).
#include <getopt.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../tests/StandingTowers.h"
#include "FrameTiming.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "gfx/CloudLayer.h"
#include "gfx/HeightMarker.h"
#include "gfx/Scenery.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"
#include "text/Font.h"
#include "text/PopupList.h"

namespace {

const double playFrame = 1.0 / 60;
const double settleSeconds = 30.0;
const double settleFrames[] = {1.0 / 120, 1.0 / 30, 1.0 / 60};  // the last one is measured

// A tower of triangles grown through the building rules, or a braced lattice.
struct Scene {
    const char* name;
    std::function<void()> build;
    std::function<bool()> stands;
    std::function<float()> builtHeight;
};

template <class Shape>
Scene scene(const char* name, Shape shape)
{
    return Scene{name, [shape] { standing::build(shape); }, [shape] { return standing::stands(shape); },
                 [shape] { return standing::builtHeight(shape); }};
}

// The first one is the unit of the x_10 column.
const Scene scenes[] = {
    scene("10 nodes", standing::smallTower),
    scene("100 nodes", standing::mediumTower),
    scene("400 nodes", standing::largeTower),
    scene("10 lattice", standing::smallLattice),
    scene("400 lattice", standing::lattice400),
    scene("1000 lattice", standing::lattice1000),
};

using namespace frametiming;

struct View {
    const char* name;
    void (*apply)();
};

const View views[] = {{"top", standing::viewTop}, {"whole", standing::viewWhole}};

// A fresh tower of the scene's shape, settled at each frame time in turn; any that does
// not stand stops the benchmark.
void setUp(const Scene& scene)
{
    for (double frameTime : settleFrames) {
        seedRandom(20240607);
        scene.build();
        standing::settle(frameTime, settleSeconds);
        if (!scene.stands()) {
            std::fprintf(stderr, "bench_scenes: the %s tower fell at frames of %.4f s: %.2f m high, built %.2f m\n",
                         scene.name, frameTime, static_cast<double>(towerMasses.height),
                         static_cast<double>(scene.builtHeight()));
            std::exit(1);
        }
    }
    // The camera follows the view only from the next update on: settle it there first.
    Camera::instance().update(0.0f);
}

// The back buffer as a binary PPM, rows from the top down.
void savePicture(const std::string& path)
{
    const int w = Camera::windowSize;
    const int h = Camera::windowSize;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    std::fprintf(file, "P6\n%d %d\n255\n", w, h);
    for (int y = h - 1; y >= 0; --y)
        std::fwrite(rgb.data() + static_cast<std::size_t>(y) * w * 3, 1, static_cast<std::size_t>(w) * 3, file);
    std::fclose(file);
}

struct Layer {
    const char* name;
    std::function<void()> draw;
};

const Layer layers[] = {
    {"backdrop", [] { Scenery::instance().drawBackdrop(); }},
    {"springs", [] { towerSprings.drawAll(); }},
    {"masses", [] { towerMasses.drawAll(); }},
    {"balls", [] { swarm.draw(); }},
    {"clouds", [] {
         CloudLayer::instance().draw();
         Scenery::instance().drawClouds();
     }},
    {"HUD", [] {
         HeightMarker::instance().draw();
         Game::instance().drawHud();
     }},
    {"popups", [] { PopupList::instance().drawAll(); }},
};

// One frame of a single layer under the camera, swapped and taken by the server.
double layerFrame(const Layer& layer)
{
    const auto start = Clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    Camera::instance().apply();
    layer.draw();
    glutSwapBuffers();
    glPopMatrix();
    waitForScreen();
    return msSince(start);
}

// The picture of the frame the set-up leaves in this view, drawn as play draws it but
// without advancing the world, so every run and every build draws the same scene.
void takePicture(const Scene& scene, const View& view, const std::string& folder)
{
    view.apply();
    Camera::instance().update(0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    for (const Layer& layer : layers) {
        Camera::instance().apply();
        layer.draw();
    }
    std::string name = std::string(scene.name) + " " + view.name + ".ppm";
    std::replace(name.begin(), name.end(), ' ', '-');
    savePicture(folder + "/" + name);
    glutSwapBuffers();
    glPopMatrix();
    waitForScreen();
}

// The play frame's median of each view in the first scene, the unit of x_10.
std::map<std::string, double>& smallestFrames()
{
    static std::map<std::string, double> frames;
    return frames;
}

void measureView(const Scene& scene, const View& view, int frames)
{
    view.apply();
    Camera::instance().update(0.0f);
    std::vector<double> play;
    std::vector<double> drawing;
    std::vector<double> taking;
    std::vector<double> empty;
    std::vector<double> cpu;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        const double cpuStart = cpuMs();
        Game::instance().frame(playFrame);
        const double drawn = msSince(start);
        waitForScreen();
        play.push_back(msSince(start));
        cpu.push_back(cpuMs() - cpuStart);
        drawing.push_back(drawn);
        taking.push_back(play.back() - drawn);
        empty.push_back(emptyFrame());
    }
    const double p50 = median(play);
    const double p99 = quantile(play, 0.99);
    const double e50 = median(empty);
    if (&scene == &scenes[0])
        smallestFrames()[view.name] = p50;
    const auto smallest = smallestFrames().find(view.name);
    const double x10 = smallest == smallestFrames().end() ? 0.0 : p50 / smallest->second;
    std::printf("%-12s %-6s %7.2f m %9.2f %9.2f %7.2f %9.2f %8.2f %6.2f %9.2f %9.2f %8.2f\n", scene.name, view.name,
                static_cast<double>(towerMasses.height), p50, p99, e50, p50 / e50, p99 / p50, x10,
                quantile(drawing, 0.99), quantile(taking, 0.99), median(cpu));
}

void measureLayers(const Scene& scene, int frames)
{
    standing::viewTop();
    Camera::instance().update(0.0f);
    // A popup as the player sees one on topping the tower, caught in its wobble.
    PopupList& popups = PopupList::instance();
    popups.popups.clear();
    popups.add(0.0f, towerMasses.height, "%.1f meters!", static_cast<double>(towerMasses.height));
    popups.updateAll(0.1f);
    popups.updateAll(0.1f);
    popups.updateAll(0.1f);

    std::printf("%-12s layers (ms over an empty frame, at the top):", scene.name);
    for (const Layer& layer : layers) {
        std::vector<double> drawn;
        std::vector<double> empty;
        for (int i = 0; i < frames; ++i) {
            drawn.push_back(layerFrame(layer));
            empty.push_back(emptyFrame());
        }
        std::printf(" %s %.2f", layer.name, median(drawn) - median(empty));
    }
    std::printf("\n");
    popups.popups.clear();

    std::vector<double> update;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        Game::instance().update(static_cast<float>(playFrame));
        towerSprings.measureAll();
        update.push_back(msSince(start) * 1000.0);
    }
    std::printf("%-12s update alone: median %.1f us, p99 %.1f us (%d masses, %d springs, %zu balls)\n", scene.name,
                median(update), quantile(update, 0.99), towerMasses.count(), towerSprings.count(), swarm.dudes.size());
}

void usage(FILE* out)
{
    std::fprintf(out, "usage: bench_scenes [--frames N] [--screenshots DIR] [--only TEXT] [--no-layers]\n");
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    int frames = 300;
    const char* screenshots = nullptr;
    const char* only = nullptr;
    bool layersToo = true;
    const option longOptions[] = {
        {"frames", required_argument, nullptr, 'f'},
        {"screenshots", required_argument, nullptr, 's'},
        {"only", required_argument, nullptr, 'o'},
        {"no-layers", no_argument, nullptr, 'n'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    for (int c; (c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1;) {
        if (c == 'f') {
            frames = std::atoi(optarg);
        } else if (c == 's') {
            screenshots = optarg;
        } else if (c == 'o') {
            only = optarg;
        } else if (c == 'n') {
            layersToo = false;
        } else if (c == 'h') {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }
    if (frames < 1 || optind != argc) {
        usage(stderr);
        return 2;
    }

    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(Camera::windowSize, Camera::windowSize);
    glutCreateWindow("Quorbel! scene benchmark");
    // The game's own start-up: GL state, pictures, sound (silent without a device), font.
    Game::instance().init(GameSettings{static_cast<std::uint32_t>(std::time(nullptr))});
    // The scenes' pictures are taken and their layers drawn without the game's frames.
    Game::instance().loadPlay();
    Camera::instance().reshape(Camera::windowSize, Camera::windowSize);

    std::printf("%-12s %-6s %9s %9s %9s %7s %9s %8s %6s %9s %9s %8s\n", "scene", "view", "height", "median", "p99",
                "empty", "x_empty", "p99/med", "x_10", "draw_p99", "take_p99", "cpu_ms");
    for (const Scene& scene : scenes) {
        if (only && !std::strstr(scene.name, only))
            continue;
        setUp(scene);
        for (const View& view : views) {
            if (screenshots)
                takePicture(scene, view, screenshots);
        }
        for (const View& view : views)
            measureView(scene, view, frames);
        if (layersToo)
            measureLayers(scene, frames / 3 + 1);
    }
    return 0;
}
