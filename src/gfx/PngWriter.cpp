#include "gfx/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <cstring>

namespace {

// libpng reports through these; the message is kept, and nothing goes to the terminal.
void onError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng's own writer says only "Write Error" when the file refuses bytes; this one says
// why (a full disk: "No space left on device").
void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    if (std::fwrite(data, 1, length, static_cast<std::FILE*>(png_get_io_ptr(png))) != length)
        png_error(png, errno != 0 ? std::strerror(errno) : "the file could not be written");
}

void flushBytes(png_structp png)
{
    std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png)));
}

}  // namespace

bool PngWriter::write(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb,
                      std::string& error)
{
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) {
        error = "no picture to write";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgb.data() + static_cast<std::size_t>(y) * width * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, writeBytes, flushBytes);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // libpng writes through stdio: a full disk shows only at the flush.
    if (std::fflush(file) != 0 || std::ferror(file)) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
