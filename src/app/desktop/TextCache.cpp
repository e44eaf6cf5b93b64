/*
 * Renders strings to OpenGL textures and reuses them for as long as they are asked for. Init finds
 * the font files and must succeed first; until then lookups give empty images. Get makes a texture
 * on first use and stamps it with the current frame, and EndFrame, called once a frame, drops
 * those whose stamp is too old. Get issues OpenGL calls, so it needs a current context.
 */
#include "app/desktop/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace rl {
namespace {
constexpr const char* kFontFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/local/share/fonts/truetype/dejavu",
                                        "/usr/share/fonts/TTF"};
}  // namespace

bool TextCache::Init(std::string& error) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    error = fmt::format("text: {}", TTF_GetError());
    return false;
  }
  for (const char* folder : kFontFolders) {
    // The error_code form makes an unreadable folder count as not found instead of throwing.
    std::error_code ec;
    std::filesystem::path regular = std::filesystem::path(folder) / "DejaVuSans.ttf";
    if (std::filesystem::is_regular_file(regular, ec)) {
      regular_ = regular.string();
      std::filesystem::path bold = std::filesystem::path(folder) / "DejaVuSans-Bold.ttf";
      // Without the bold file, bold text uses the regular one.
      bold_ = std::filesystem::is_regular_file(bold, ec) ? bold.string() : regular_;
      break;
    }
  }
  if (regular_.empty()) {
    error = "text: DejaVu Sans not found (install fonts-dejavu-core)";
    return false;
  }
  ready_ = true;
  return true;
}

// Fonts have to be closed before TTF_Quit, which shuts down the library they belong to.
TextCache::~TextCache() {
  entries_.clear();
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (ready_) TTF_Quit();
}

// Opens each size and weight once. A failed open is stored as null too, so it is not tried again.
TTF_Font* TextCache::Font(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 4, 400);
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
  fonts_[key] = font;
  return font;
}

TextImage TextCache::Measure(const std::string& text, int pixelSize, bool bold) {
  TTF_Font* font = ready_ ? Font(pixelSize, bold) : nullptr;
  int w = 0, h = 0;
  if (font && !text.empty()) TTF_SizeUTF8(font, text.c_str(), &w, &h);
  return {0, w, h};
}

// The cache keeps ownership of the texture, so callers should ask again each frame instead of
// holding the number. A failed render stores nothing.
TextImage TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth) {
  if (!ready_ || text.empty()) return {};
  Key key{text, pixelSize, bold, wrapWidth};
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    TTF_Font* font = Font(pixelSize, bold);
    if (!font) return {};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                      : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!surface) return {};
    // On little-endian machines ABGR8888 lies in memory as R, G, B, A bytes, the order the upload
    // below declares.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return {};
    Entry e;
    e.texture = gl::MakeTexture();
    e.width = rgba->w;
    e.height = rgba->h;
    glBindTexture(GL_TEXTURE_2D, e.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Surface rows may be padded, so the row length comes from the pitch, in pixels of 4 bytes. It
    // is set back to 0 afterwards, as it would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The default minifying filter expects mipmaps; with none uploaded, the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    it = entries_.emplace(std::move(key), std::move(e)).first;
  }
  it->second.lastUsed = frame_;
  return {it->second.texture.get(), it->second.width, it->second.height};
}

// Sweeps on every 60th call only. With 120 to keep, a texture last used at frame 10 survives the
// sweep at 120 and goes at 180.
void TextCache::EndFrame(int64_t keepFrames) {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();)
    it = frame_ - it->second.lastUsed > keepFrames ? entries_.erase(it) : std::next(it);
}

}  // namespace rl
