#pragma once
// The unit primitives the scenes are built from, as vertex and index lists: box and plane 1 × 1,
// sphere 1 across, capsule, cylinder and cone 1 wide and 2 tall along +Y (cone tip up), plane
// facing +Y. Triangles wind so that, in the game's left-handed world, the front face is the one
// whose corners run clockwise as seen from outside.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace rl {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Cone, Plane, Count };

MeshData BuildMesh(MeshShape shape);

}  // namespace rl
