/* Counts the frames a program shows: loaded with LD_PRELOAD, it stands in for
 * glXSwapBuffers, hands every call on to the real one and writes the number of calls so
 * far into the file that QUORBEL_FRAME_COUNT names, as one fixed-width line rewritten in
 * place, so that a test reads what the game did rather than how busy the machine was. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

typedef void (*SwapFunction)(Display*, GLXDrawable);

static unsigned long frames = 0;
static int countFile = -1;

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static SwapFunction real = NULL;
    if (real == NULL)
        real = (SwapFunction)dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (real != NULL)
        real(display, drawable);
    ++frames;
    if (countFile < 0) {
        const char* path = getenv("QUORBEL_FRAME_COUNT");
        if (path == NULL)
            return;
        countFile = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (countFile < 0)
            return;
    }
    char line[32];
    const int length = snprintf(line, sizeof line, "%20lu\n", frames);
    if (pwrite(countFile, line, (size_t)length, 0) != length)
        return;
}
