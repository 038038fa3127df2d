#pragma once

#include <cstdarg>
#include <cstddef>

// The game's texts are formatted printf-style, once, into fixed buffers of 256 characters.
constexpr std::size_t textBufferSize = 256;

// Formats into out (textBufferSize characters): at most 255 characters and a NUL. A longer
// text is cut at 255; a null format or a formatting error gives the empty text.
void formatText(char* out, const char* format, va_list args);
