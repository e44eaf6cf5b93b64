// shot_check A.png B.png ...: every picture shows something (not one flat colour, not a few),
// and no two of them are the same picture; a picture named "red-*.png" shows a strong red close
// round its centre (the sight over an enemy, a kill marker), one named "plain-*.png" none. Exit 0
// when so; otherwise one line per problem.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Pixels lie row by row from the top, three bytes each in the order red, green, blue, with no
// padding between rows; pixel (x, y) starts at (y * width + x) * 3.
struct Picture {
  std::string file;
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

// False when either the header or the pixel data can't be read. After a failure in the data, p
// already has its name and size, so it must not be used.
bool Read(const std::string& file, Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  // The output format has to be chosen before PNG_IMAGE_SIZE is asked for, because the buffer size
  // depends on it. libpng converts whatever the file holds to 8-bit RGB.
  image.format = PNG_FORMAT_RGB;
  p.file = file;
  p.width = image.width;
  p.height = image.height;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr) != 0;
}

// Distinct colours (sampled) and the spread of brightness.
bool ShowsSomething(const Picture& p, std::string& why) {
  std::set<unsigned> colours;
  double sum = 0, sumSq = 0;
  size_t n = 0;
  // Every seventh pixel, 21 bytes apart, is sampled.
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3 * 7) {
    const unsigned c = (p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2];
    colours.insert(c);
    const double l = 0.299 * p.rgb[i] + 0.587 * p.rgb[i + 1] + 0.114 * p.rgb[i + 2];
    sum += l;
    sumSq += l * l;
    ++n;
  }
  const double mean = sum / static_cast<double>(n);
  // Standard deviation as the mean of squares less the square of the mean. Rounding can leave a
  // tiny negative number on a flat picture, and the square root of that would be NaN. Half the
  // samples at 0 and half at 10 give 50 - 25 = 25, a spread of 5.
  const double spread = std::sqrt(std::max(0.0, sumSq / static_cast<double>(n) - mean * mean));
  if (colours.size() < 32 || spread < 4.0) {
    why = std::to_string(colours.size()) + " colours, brightness spread " + std::to_string(spread);
    return false;
  }
  return true;
}

double MeanDifference(const Picture& a, const Picture& b) {
  // 255 is the greatest mean difference possible, so pictures with different amounts of data count
  // as different.
  if (a.rgb.size() != b.rgb.size()) return 255.0;
  double d = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) d += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
  return d / static_cast<double>(a.rgb.size());
}

// Strong red pixels within 60 pixels of the centre.
int RedNearCentre(const Picture& p) {
  int count = 0;
  const int cx = static_cast<int>(p.width / 2), cy = static_cast<int>(p.height / 2);
  // The window is cut to the picture, so small pictures are not read out of bounds. At 1280 by 720
  // it covers x 580 to 699 and y 300 to 419.
  for (int y = std::max(0, cy - 60); y < std::min(static_cast<int>(p.height), cy + 60); ++y)
    for (int x = std::max(0, cx - 60); x < std::min(static_cast<int>(p.width), cx + 60); ++x) {
      const size_t i = (static_cast<size_t>(y) * p.width + static_cast<size_t>(x)) * 3;
      if (p.rgb[i] > 200 && p.rgb[i + 1] < 100 && p.rgb[i + 2] < 100) ++count;
    }
  return count;
}

std::string BaseName(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Picture> pictures;
  int problems = 0;
  for (int i = 1; i < argc; ++i) {
    Picture p;
    if (!Read(argv[i], p)) {
      std::printf("%s: not a readable PNG\n", argv[i]);
      ++problems;
      // An unreadable file is counted once and kept out of the comparisons; a blank one stays in
      // them.
      continue;
    }
    std::string why;
    if (!ShowsSomething(p, why)) {
      std::printf("%s: blank (%s)\n", argv[i], why.c_str());
      ++problems;
    }
    const std::string name = BaseName(argv[i]);
    const int red = RedNearCentre(p);
    if (name.rfind("red-", 0) == 0 && red < 20) {
      std::printf("%s: no red round the centre (%d pixels)\n", argv[i], red);
      ++problems;
    }
    if (name.rfind("plain-", 0) == 0 && red >= 20) {
      std::printf("%s: red round the centre (%d pixels)\n", argv[i], red);
      ++problems;
    }
    // Moving empties p, so this comes after the checks that read it.
    pictures.push_back(std::move(p));
  }
  // Each pair is compared once. The limit of 0.5 is a mean over all colour bytes, so small local
  // differences can still count as the same picture.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j)
      if (MeanDifference(pictures[i], pictures[j]) < 0.5) {
        std::printf("%s and %s: the same picture\n", pictures[i].file.c_str(), pictures[j].file.c_str());
        ++problems;
      }
  if (problems == 0) std::printf("%zu pictures, all showing something, all different\n", pictures.size());
  return problems == 0 ? 0 : 1;
}
