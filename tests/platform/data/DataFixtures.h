#pragma once
// The data tests' checked-in fixture assets, a vector comparison, and the shared temporary folders.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Math.h"
#include "support/SourcePaths.h"
#include "support/TempFolders.h"

namespace rl::test {

// The checked-in fixture assets (tests/platform/data/fixtures/assets).
inline const std::filesystem::path kFixtures = std::filesystem::path(RIDGELINE_TEST_DATA) / "fixtures" / "assets";

// Each coordinate within `tolerance`.
inline void ExpectVec(Vec3 got, Vec3 want, float tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace rl::test
