#pragma once

// Timing of whole frames in the window, shared by the benchmarks that draw: each frame is
// charged with the X server taking its picture, and an empty frame (clear and swap) timed
// in the same run is the unit a frame is measured in, so figures from a loaded machine and
// a quiet one can be compared.
#include <GL/freeglut.h>
// Xlib names a type Font as the game names its class; here Xlib's goes by another name.
#define Font XlibFont
#include <GL/glx.h>
#undef Font

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstddef>
#include <vector>

namespace frametiming {

using Clock = std::chrono::steady_clock;

// Milliseconds of CPU time the whole process has used, llvmpipe's drawing threads included:
// unlike the wall clock, it hardly grows when other programs load the machine.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A swap hands the picture to the X server and returns before the server has taken it, so
// the next frame would pay for this one's transfer. Waiting for the server charges every
// frame with its own.
inline void waitForScreen()
{
    glFinish();
    XSync(glXGetCurrentDisplay(), False);
}

// Milliseconds of a frame that only clears the window and swaps, taken by the server.
inline double emptyFrame()
{
    const auto start = Clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    waitForScreen();
    return msSince(start);
}

// The value a share q of the values lies at or below (nearest rank).
inline double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[i];
}

inline double median(const std::vector<double>& values)
{
    return quantile(values, 0.5);
}

}  // namespace frametiming
