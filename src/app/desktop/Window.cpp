/*
 * Opens an SDL window with an OpenGL context and owns both until destruction. Open goes step by
 * step: it checks for a display, starts SDL's video and events, sets the context attributes, then
 * creates the window and the context. A failing step fills the error text and returns null. Size
 * queries, swapping and Describe rely on a window that Open completed.
 */
#include "app/desktop/Window.h"

#include <cstdlib>

#include <SDL.h>
#include <fmt/format.h>
#include "app/desktop/Gl.h"
#include "app/web/WebGlue.h"

#include "platform/engine/Log.h"

namespace rl {

namespace {
// A variable that is set but empty counts as unset.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string& error) {
  // Without a display SDL would try its other drivers (and their libraries print warnings of
  // their own); a driver named in SDL_VIDEODRIVER is still honoured.
  if (!web::kBrowser && !Set("SDL_VIDEODRIVER")) {  // a page always has its canvas
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
      error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return nullptr;
    }
    // With only an X display present, SDL is pointed straight at that driver; when Wayland is
    // there too, the choice stays with SDL.
    if (!Set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = fmt::format("no display: {}", SDL_GetError());
    return nullptr;
  }
  // These attributes have to be set before SDL_CreateWindow, since SDL applies them when it
  // creates the window and the context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, o.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  // From here on the destructor does the cleanup: an early return destroys whatever was created
  // and shuts the subsystems started above.
  std::unique_ptr<Window> w(new Window);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow("Ridgeline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w->window_) {
    error = fmt::format("cannot open a window: {}", SDL_GetError());
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = fmt::format("no OpenGL {} context: {}", o.es ? "ES 3.0" : "3.3 core", SDL_GetError());
    return nullptr;
  }
#ifndef __EMSCRIPTEN__
  // epoxy packs the version as major * 10 + minor, so 3.1 arrives as 31 and is turned away. It
  // reads the current context, which SDL_GL_CreateContext has just set.
  if (!o.es && epoxy_gl_version() < 33) {
    error =
        fmt::format("OpenGL 3.3 is needed, the driver gives {}.{}", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
    return nullptr;
  }
#endif

  // Vsync is a wish: some drivers (Xvfb's) refuse it, and the game runs on without.
  if (o.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::Info("window: no vsync on this driver");
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  if (o.fullscreen) w->SetFullscreen(true);
  return w;
}

Window::~Window() {
  // The context goes before the window it was made for, and the null checks cover an Open that
  // stopped halfway.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::width() const {
  int w = 0, h = 0;
  // Asks for pixels rather than window units, as the two differ on high-DPI screens.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  // The flag changes only on success, so after a refusal the same request can be tried again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  else Log::Info(fmt::format("window: fullscreen refused: {}", SDL_GetError()));
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

std::string Window::Describe() const {
  auto text = [](GLenum name) {
    // glGetString gives null on an error, such as having no current context, and a std::string
    // must not be built from null.
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return fmt::format("{} ({}, OpenGL {})", text(GL_RENDERER), text(GL_VENDOR), text(GL_VERSION));
}

}  // namespace rl
