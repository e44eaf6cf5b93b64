#pragma once
// A key for a frame's 3D picture: the same key, the same picture (the view, the light and every
// instance, shadow and particle to the bit), so that a still scene (the pause screen) need not be
// drawn again while the flat drawing over it keeps its picture (Draw2D).

#include <cstdint>

#include "app/desktop/Renderer3D.h"

namespace rl {

// Never 0, which names "no 3D scene" (the clear colour alone).
uint64_t SceneKey(const SceneView& view);

}  // namespace rl
