// render_check: the 3D renderer and the flat drawing on a real OpenGL driver (run under Xvfb).
// Draws known scenes into a hidden window and reads pixels back: a box in front of the camera
// shows lit in its colour, one behind it does not show, a far one fades into the fog, a blob
// shadow darkens the ground, an enemy far off stands out from the ground; then every shader
// compiles again in an OpenGL ES 3.0 context.
// Exit 0 when all hold, 1 with one line per failure, 77 when no window can be opened.

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <epoxy/gl.h>

#include "app/desktop/Draw2D.h"
#include "app/desktop/Renderer3D.h"
#include "app/desktop/Window.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using namespace rl;

int failures = 0;

void Expect(bool ok, const std::string& what) {
  if (!ok) {
    std::printf("FAILED: %s\n", what.c_str());
    ++failures;
  }
}

glm::vec3 Pixel(int x, int y) {
  unsigned char p[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

bool Near(glm::vec3 a, glm::vec3 b, float tolerance) { return glm::length(a - b) < tolerance; }

std::string Text(glm::vec3 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

MeshInstance Cube(glm::vec3 at, float size, glm::vec4 color) {
  MeshInstance m;
  m.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size));
  m.color = color;
  return m;
}

}  // namespace

int main() {
  WindowOptions o;
  o.width = 320;
  o.height = 180;
  o.hidden = true;
  o.vsync = false;
  std::string error;
  {
    auto window = Window::Open(o, error);
    if (!window) {
      std::printf("skipped: %s\n", error.c_str());
      return 77;
    }
    Renderer3D renderer;
    Draw2D draw;
    Expect(renderer.Init(error), "3D shaders build: " + error);
    Expect(draw.Init(error), "flat shaders build: " + error);
    if (failures) return 1;

    const glm::vec3 fog(0.5f, 0.6f, 0.7f);
    SceneView view;
    view.view = ViewMatrix({0, 1, 0}, {0, 0, 1}, {0, 1, 0});
    view.projection = ProjectionMatrix(60.0f, 320.0f / 180.0f, 0.3f, 500.0f);
    view.eye = {0, 1, 0};
    view.lightDirection = {0, 0, 1};  // straight from behind the camera onto the box's face
    view.fogColor = fog;
    view.fogStart = 40;
    view.fogEnd = 100;
    view.sky = false;  // the clear colour (the fog's) stays where nothing is drawn
    view.opaque.push_back(Cube({0, 1, 6}, 2, {0.8f, 0.1f, 0.1f, 1}));        // in front
    view.opaque.push_back(Cube({0, 1, -6}, 8, {0.1f, 0.9f, 0.1f, 1}));       // behind the camera
    view.opaque.push_back(Cube({-60, 30, 200}, 30, {0.1f, 0.1f, 0.9f, 1}));  // far off, up left
    MeshInstance ground = Cube({0, -0.5f, 20}, 1, {0.8f, 0.8f, 0.8f, 1});
    ground.model = glm::scale(glm::translate(glm::mat4(1.0f), {0, -0.5f, 20}), {60, 1, 60});
    view.opaque.push_back(ground);
    view.shadows.push_back({{3, 0, 8}, 1.0f, 0.8f});

    glViewport(0, 0, 320, 180);
    glClearColor(fog.r, fog.g, fog.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.Draw(view);
    glFinish();

    const glm::vec3 centre = Pixel(160, 90 + 20);
    Expect(centre.r > centre.g + 0.4f && centre.r > centre.b + 0.4f, "the box in front shows red, got " + Text(centre));
    Expect(renderer.lastDrawCalls() <= 4,
           "instances of one primitive share a draw call, got " + std::to_string(renderer.lastDrawCalls()));
    // The far box: nearly the fog's colour.
    glm::vec3 far(0);
    bool farFound = false;
    for (int x = 0; x < 160 && !farFound; x += 2)
      for (int y = 100; y < 180 && !farFound; y += 2) {
        glm::vec3 p = Pixel(x, y);
        if (p.b > p.r + 0.05f && !Near(p, fog, 0.02f)) far = p, farFound = true;
      }
    Expect(!farFound || Near(far, fog, 0.25f), "the far box is hazed by the fog, got " + Text(far));
    // No green anywhere: the box behind the camera is not drawn.
    bool green = false;
    for (int x = 0; x < 320; x += 8)
      for (int y = 0; y < 180; y += 8) {
        glm::vec3 p = Pixel(x, y);
        if (p.g > p.r + 0.3f && p.g > p.b + 0.3f) green = true;
      }
    Expect(!green, "nothing behind the camera shows");
    // The shadow: darker ground where it lies than beside it. Project its centre to the screen.
    const glm::vec4 clip = view.projection * view.view * glm::vec4(3, 0, 8, 1);
    const int sx = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * 320),
              sy = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * 180);
    const glm::vec3 under = Pixel(sx, sy), beside = Pixel(sx + 40, sy);
    Expect(under.r + under.g + under.b < (beside.r + beside.g + beside.b) * 0.8f,
           "the blob shadow darkens the ground: " + Text(under) + " under, " + Text(beside) + " beside");

    // Faces are seen from outside only: from inside a box, nothing of it shows.
    SceneView inside = view;
    inside.opaque = {Cube({0, 1, 0}, 4, {1, 0, 1, 1})};
    inside.shadows.clear();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.Draw(inside);
    glFinish();
    Expect(Near(Pixel(160, 90), fog, 0.02f), "a box seen from inside is culled, got " + Text(Pixel(160, 90)));

    // The sky fills what nothing covers: the fog's colour at the horizon, bluer overhead.
    SceneView empty = view;
    empty.opaque.clear();
    empty.shadows.clear();
    empty.sky = true;
    empty.view = ViewMatrix({0, 1, 0}, glm::normalize(glm::vec3(0, 0.5f, 1)), {0, 1, 0});
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.Draw(empty);
    glFinish();
    const glm::vec3 high = Pixel(160, 175), low = Pixel(160, 5);
    Expect(high.b > high.r + 0.2f && low.r > high.r + 0.05f,
           "the sky is bluer overhead than low down: " + Text(high) + " high, " + Text(low) + " low");

    // A soldier 60 units off, in an olive like the ground's, as a 720-pixel-high window at the
    // default 60 degrees shows it (this 180-pixel view narrowed to a quarter of that height): as
    // an enemy (rim, outline, less fog) it stands out where a plain part of its colour would not,
    // and it is many pixels tall.
    {
      const glm::vec3 grass(0.36f, 0.42f, 0.25f);
      auto picture = [&](bool enemy) {
        SceneView field = view;
        field.opaque.clear();
        field.shadows.clear();
        field.fogColor = {0.66f, 0.74f, 0.82f};
        field.fogStart = 34;
        field.fogEnd = 170;
        field.lightDirection = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
        MeshInstance land = Cube({0, -0.5f, 60}, 1, glm::vec4(grass, 1));
        land.model = glm::scale(glm::translate(glm::mat4(1.0f), {0, -0.5f, 60}), {400, 1, 400});
        field.opaque.push_back(land);
        field.view = ViewMatrix({0, 1.7f, 0}, {0, 0, 1}, {0, 1, 0});
        field.projection = ProjectionMatrix(glm::degrees(2.0f * std::atan(std::tan(glm::radians(30.0f)) / 4.0f)),
                                            320.0f / 180.0f, 0.3f, 500.0f);
        field.eye = {0, 1.7f, 0};
        MeshInstance body = Cube({0, 0.9f, 60}, 1, {0.33f, 0.40f, 0.24f, 1});
        body.model = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.9f, 60}), {0.5f, 1.8f, 0.3f});
        body.enemy = enemy;
        field.opaque.push_back(body);
        glClearColor(field.fogColor.r, field.fogColor.g, field.fogColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer.Draw(field);
        glFinish();
        // How many rows and pixels around the soldier differ clearly from the ground beside them.
        const glm::vec4 foot = field.projection * field.view * glm::vec4(0, 0, 60, 1);
        const int cx = static_cast<int>((foot.x / foot.w * 0.5f + 0.5f) * 320);
        const int fy = static_cast<int>((foot.y / foot.w * 0.5f + 0.5f) * 180);
        int rows = 0, pixels = 0;
        for (int y = fy - 4; y < fy + 40; ++y) {
          const glm::vec3 ground = Pixel(cx + 40, y);
          bool any = false;
          for (int x = cx - 10; x <= cx + 10; ++x)
            if (glm::length(Pixel(x, y) - ground) > 0.12f) any = true, ++pixels;
          rows += any ? 1 : 0;
        }
        return std::pair<int, int>(rows, pixels);
      };
      const auto plain = picture(false), marked = picture(true);
      Expect(marked.first >= 12,
             "an enemy at 60 units is at least 12 rows tall at 720, got " + std::to_string(marked.first));
      Expect(marked.second > plain.second + plain.second / 4,
             "the enemy's rim and outline set it off from the ground: " + std::to_string(marked.second) +
                 " pixels stand out, " + std::to_string(plain.second) + " without");
      // The outline is drawn with the rest: one more draw call, the part itself unchanged in count.
      Expect(renderer.lastInstances() == 3,
             "the outline is one instance more, got " + std::to_string(renderer.lastInstances()));
    }

    // The flat drawing: a white rounded square in the top-left corner.
    draw.Begin(320, 180);
    draw.Rect({10, 10, 40, 40}, {1, 1, 1, 1}, {8});
    draw.End();
    glFinish();
    Expect(Near(Pixel(30, 180 - 30), glm::vec3(1), 0.02f), "a flat rectangle shows where it is drawn");
    Expect(!Near(Pixel(10, 180 - 10), glm::vec3(1), 0.3f), "its rounded corner is cut");
  }
  {
    o.es = true;
    auto window = Window::Open(o, error);
    if (!window) {
      std::printf("note: no OpenGL ES 3.0 context here (%s); the phone dialect is not checked\n", error.c_str());
    } else {
      Renderer3D renderer;
      Draw2D draw;
      Expect(renderer.Init(error, gl::Dialect::Es30), "3D shaders build as OpenGL ES 3.0: " + error);
      Expect(draw.Init(error, gl::Dialect::Es30), "flat shaders build as OpenGL ES 3.0: " + error);
    }
  }
  if (failures == 0) std::printf("renderer checks passed\n");
  return failures == 0 ? 0 : 1;
}
