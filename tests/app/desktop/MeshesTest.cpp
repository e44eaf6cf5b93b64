#include "app/desktop/Meshes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace rl {
namespace {

// Every primitive is convex and centred: each triangle's right-handed normal points away from the
// centre (the front face, see Meshes.h), its vertex normals lean the same way, and it stays
// within the unit size the scenes scale.
TEST(Meshes, EveryTriangleFacesOutwardsWithinTheUnitSize) {
  struct Case {
    MeshShape shape;
    const char* name;
    glm::vec3 half;
  };
  for (const Case c :
       {Case{MeshShape::Box, "box", {0.5f, 0.5f, 0.5f}}, Case{MeshShape::Sphere, "sphere", {0.5f, 0.5f, 0.5f}},
        Case{MeshShape::Capsule, "capsule", {0.5f, 1.0f, 0.5f}},
        Case{MeshShape::Cylinder, "cylinder", {0.5f, 1.0f, 0.5f}}, Case{MeshShape::Cone, "cone", {0.5f, 1.0f, 0.5f}},
        Case{MeshShape::Plane, "plane", {0.5f, 0.0f, 0.5f}}}) {
    SCOPED_TRACE(c.name);
    const MeshData m = BuildMesh(c.shape);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (const MeshVertex& v : m.vertices) {
      EXPECT_LE(std::abs(v.position.x), c.half.x + 1e-5f);
      EXPECT_LE(std::abs(v.position.y), c.half.y + 1e-5f);
      EXPECT_LE(std::abs(v.position.z), c.half.z + 1e-5f);
    }
    size_t inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(m.indices[i + 2], m.vertices.size());
      const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                       &d = m.vertices[m.indices[i + 2]];
      const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      const glm::vec3 centroid = (a.position + b.position + d.position) / 3.0f;
      const glm::vec3 outward = c.shape == MeshShape::Plane ? glm::vec3(0, 1, 0) : centroid;
      if (glm::dot(face, outward) <= 0.0f || glm::dot(a.normal, face) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0u);
  }
}

}  // namespace
}  // namespace rl
