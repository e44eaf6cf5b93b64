/*
 * Writes a tiny image with WritePng and reads it back through libpng, so the writer is not checked
 * against itself.
 */
#include "app/desktop/Screenshot.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace rl {
namespace {

TEST(WritePng, WritesRowsTopFirstAndReadsBackTheSame) {
  const std::string file = (std::filesystem::path(testing::TempDir()) / "ridgeline-png-test.png").string();
  const int w = 3, h = 2;
  // Two rows of three different pixels, so swapped rows or channels would show. A row is 9 bytes,
  // with no padding.
  const std::vector<unsigned char> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  std::string error;
  ASSERT_TRUE(WritePng(file, w, h, rgb.data(), error)) << error;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // Set after the header is read and before PNG_IMAGE_SIZE, which depends on it: 3 * 2 * 3 = 18
  // bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> back(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(back, rgb);
  std::filesystem::remove(file);
}

TEST(WritePng, AnUnwritablePlaceIsAnErrorNotACrash) {
  const unsigned char pixel[3] = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", 1, 1, pixel, error));
  EXPECT_EQ(error, "cannot write /nonexistent-folder/x.png");
}

}  // namespace
}  // namespace rl
