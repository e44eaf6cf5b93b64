#include "app/desktop/Meshes.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace rl {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 16;  // around the Y axis
constexpr int kRings = 10;     // pole to pole of a sphere

// Adds the triangle a, b, c turned so that it faces along `outward`.
void Triangle(MeshData& m, uint16_t a, uint16_t b, uint16_t c, glm::vec3 outward) {
  const glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  // Corners that run clockwise as seen from outside, with x right and y up on the screen of a
  // left-handed view, have their right-handed cross product pointing outwards.
  const bool inward = glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0.0f;
  if (inward) m.indices.insert(m.indices.end(), {a, c, b});
  else m.indices.insert(m.indices.end(), {a, b, c});
}

uint16_t Vertex(MeshData& m, glm::vec3 p, glm::vec3 n) {
  m.vertices.push_back({p, n});
  return static_cast<uint16_t>(m.vertices.size() - 1);
}

void Quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  const uint16_t i = Vertex(m, a, n), j = Vertex(m, b, n), k = Vertex(m, c, n), l = Vertex(m, d, n);
  Triangle(m, i, j, k, n);
  Triangle(m, i, k, l, n);
}

void Box(MeshData& m) {
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = s;
      glm::vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      const glm::vec3 c = n * h;
      Quad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
}

// A surface of revolution about Y: `profile` gives (radius, y, normal's radial and y parts).
struct ProfilePoint {
  float radius, y, nr, ny;
};

void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile) {
  const uint16_t first = static_cast<uint16_t>(m.vertices.size());
  const int stride = kSegments + 1;
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= kSegments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
      const float cx = std::cos(a), sz = std::sin(a);
      Vertex(m, {p.radius * cx, p.y, p.radius * sz}, glm::normalize(glm::vec3(p.nr * cx, p.ny, p.nr * sz)));
    }
  for (size_t r = 0; r + 1 < profile.size(); ++r)
    for (int s = 0; s < kSegments; ++s) {
      const uint16_t a = static_cast<uint16_t>(first + r * stride + s), b = static_cast<uint16_t>(a + 1);
      const uint16_t c = static_cast<uint16_t>(a + stride), d = static_cast<uint16_t>(c + 1);
      const glm::vec3 out = m.vertices[a].normal + m.vertices[d].normal;
      // At a pole or a tip a ring has shrunk to a point: one of the two triangles has no area.
      auto area = [&](uint16_t i, uint16_t j, uint16_t k) {
        return glm::length(glm::cross(m.vertices[j].position - m.vertices[i].position,
                                      m.vertices[k].position - m.vertices[i].position));
      };
      if (area(a, c, d) > 1e-6f) Triangle(m, a, c, d, out);
      if (area(a, d, b) > 1e-6f) Triangle(m, a, d, b, out);
    }
}

void Cap(MeshData& m, float y, float radius, float facing) {
  const glm::vec3 n(0.0f, facing, 0.0f);
  const uint16_t centre = Vertex(m, {0.0f, y, 0.0f}, n);
  const uint16_t first = static_cast<uint16_t>(m.vertices.size());
  for (int s = 0; s <= kSegments; ++s) {
    const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
    Vertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n);
  }
  for (int s = 0; s < kSegments; ++s)
    Triangle(m, centre, static_cast<uint16_t>(first + s), static_cast<uint16_t>(first + s + 1), n);
}

// Rings of a half sphere of radius `r` centred at height `y0`, from its equator to its pole.
void HalfSphere(std::vector<ProfilePoint>& out, float r, float y0, float dir, bool fromPole) {
  std::vector<ProfilePoint> half;
  for (int i = 0; i <= kRings / 2; ++i) {
    const float t = static_cast<float>(i) / (kRings / 2) * kPi * 0.5f;  // 0 at the equator
    half.push_back({r * std::cos(t), y0 + dir * r * std::sin(t), std::cos(t), dir * std::sin(t)});
  }
  if (fromPole) out.insert(out.end(), half.rbegin(), half.rend());
  else out.insert(out.end(), half.begin(), half.end());
}

}  // namespace

MeshData BuildMesh(MeshShape shape) {
  MeshData m;
  switch (shape) {
    case MeshShape::Box: Box(m); break;
    case MeshShape::Plane:
      Quad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
      break;
    case MeshShape::Sphere: {
      std::vector<ProfilePoint> p;
      HalfSphere(p, 0.5f, 0.0f, -1.0f, true);
      p.pop_back();
      HalfSphere(p, 0.5f, 0.0f, 1.0f, false);
      Revolve(m, p);
      break;
    }
    case MeshShape::Capsule: {
      std::vector<ProfilePoint> p;
      HalfSphere(p, 0.5f, -0.5f, -1.0f, true);
      HalfSphere(p, 0.5f, 0.5f, 1.0f, false);
      Revolve(m, p);
      break;
    }
    case MeshShape::Cylinder:
      Revolve(m, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}});
      Cap(m, 1.0f, 0.5f, 1.0f);
      Cap(m, -1.0f, 0.5f, -1.0f);
      break;
    case MeshShape::Cone: {
      const float slope = 0.5f / 2.0f;  // radius over height: the normal leans up by this
      Revolve(m, {{0.5f, -1.0f, 1, slope}, {0.0f, 1.0f, 1, slope}});
      Cap(m, -1.0f, 0.5f, -1.0f);
      break;
    }
    case MeshShape::Count: break;
  }
  return m;
}

}  // namespace rl
