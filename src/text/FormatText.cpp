#include "text/FormatText.h"

#include <cstdio>

void formatText(char* out, const char* format, va_list args)
{
    out[0] = '\0';
    if (!format)
        return;
    // vsnprintf reports the length the whole text would have had, not what fitted, so
    // callers take the length from the buffer.
    if (std::vsnprintf(out, textBufferSize, format, args) < 0)
        out[0] = '\0';
}
