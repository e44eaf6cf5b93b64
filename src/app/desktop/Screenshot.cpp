#include "app/desktop/Screenshot.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <png.h>
#include "app/desktop/Gl.h"

namespace rl {

namespace {

// libpng reports a failure by a longjmp back to the setjmp here, so this function holds only the
// encoder's plain C state: no C++ object whose destructor the jump would skip or whose registers
// it would clobber.
bool EncodeRgb(FILE* f, int width, int height, const unsigned char* rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& file, int width, int height, const unsigned char* rgb, std::string& error) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    error = "cannot write " + file;
    return false;
  }
  if (!EncodeRgb(f, width, height, rgb)) {
    std::fclose(f);
    error = "cannot encode " + file;
    return false;
  }
  if (std::fclose(f) != 0) {
    error = "cannot finish " + file;
    return false;
  }
  return true;
}

bool SaveScreenshot(const std::string& file, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "the window has no size";
    return false;
  }
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  // The default alignment of 4 pads rows: at width 5 a row of 15 bytes would take 16 and overrun
  // the buffer, which is sized without padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Must run before the buffers are swapped, since the back buffer's content is undefined
  // afterwards.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  // GL's rows start at the bottom; the file's at the top.
  std::vector<unsigned char> flipped(pixels.size());
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row), row,
                flipped.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * row));
  return WritePng(file, width, height, flipped.data(), error);
}

}  // namespace rl
