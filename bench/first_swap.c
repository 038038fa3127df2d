/* Preloaded into any GLX program (LD_PRELOAD), this stops it at its first buffer swap: the
 * frame is finished, the wall-clock time (nanoseconds since the epoch) and the peak
 * resident memory so far (VmHWM, kB) are written as one line to the file named by
 * FIRST_SWAP_OUT, and the program exits at once. tools/measure-first-frame.sh uses it to
 * time the game and an empty GLUT window alike. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long peakResidentKb(void)
{
    char line[256];
    long kb = -1;
    FILE* status = fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    while (fgets(line, sizeof line, status)) {
        if (strncmp(line, "VmHWM:", 6) == 0) {
            sscanf(line + 6, "%ld", &kb);
            break;
        }
    }
    fclose(status);
    return kb;
}

void glXSwapBuffers(void* display, unsigned long drawable)
{
    void (*swap)(void*, unsigned long) = (void (*)(void*, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
    void (*finish)(void) = (void (*)(void))dlsym(RTLD_DEFAULT, "glFinish");
    if (swap)
        swap(display, drawable);
    if (finish)
        finish();
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = getenv("FIRST_SWAP_OUT");
    FILE* out = path ? fopen(path, "w") : stderr;
    if (out) {
        fprintf(out, "%lld %ld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec, peakResidentKb());
        fclose(out);
    }
    _exit(0);
}
