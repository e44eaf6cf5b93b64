#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (functions through libepoxy).

#include <memory>
#include <string>

struct SDL_Window;

namespace rl {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;    // where the driver allows it
  bool hidden = false;  // benchmarks and tests may run without showing it
  bool es = false;      // an OpenGL ES 3.0 context instead (to check that the shaders suit a phone)
};

class Window {
 public:
  // The window, or null with one line in `error` saying why (no display, no OpenGL 3.3, ...).
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  // Size of the drawable area in pixels (the picture's size).
  int width() const;
  int height() const;
  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void Swap();
  // The driver and version, for the log.
  std::string Describe() const;

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace rl
