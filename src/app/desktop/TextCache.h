#pragma once
// Text drawn by SDL2_ttf (DejaVu Sans) into textures, kept while they are in use: a label that
// does not change costs one texture, made once; textures unused for a while are dropped.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "app/desktop/Gl.h"

using TTF_Font = struct _TTF_Font;

namespace rl {

struct TextImage {
  GLuint texture = 0;
  int width = 0, height = 0;  // pixels
};

class TextCache {
 public:
  // False with the reason when SDL2_ttf or the font cannot be opened.
  bool Init(std::string& error);
  ~TextCache();
  // The text at that pixel size, wrapped at `wrapWidth` pixels when it is more than 0.
  TextImage Get(const std::string& text, int pixelSize, bool bold, int wrapWidth = 0);
  // Size the text would take, without a texture.
  TextImage Measure(const std::string& text, int pixelSize, bool bold);
  // Drops textures not used for `frames` calls of EndFrame.
  void EndFrame(int64_t keepFrames = 120);

 private:
  TTF_Font* Font(int pixelSize, bool bold);
  struct Entry {
    gl::Texture texture;
    int width = 0, height = 0;
    int64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, int, bool, int>;
  std::map<Key, Entry> entries_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::string regular_, bold_;
  int64_t frame_ = 0;
  bool ready_ = false;
};

}  // namespace rl
