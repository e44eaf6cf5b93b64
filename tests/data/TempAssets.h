#pragma once
// A throw-away assets folder for one test, removed afterwards.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Math.h"

namespace rl::test {

// The checked-in fixture assets (tests/data/fixtures/assets).
inline const std::filesystem::path kFixtures =
    std::filesystem::path(RIDGELINE_TEST_DATA) / "fixtures" / "assets";

// Each coordinate within `tolerance`.
inline void ExpectVec(Vec3 got, Vec3 want, float tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

class TempAssets {
 public:
  TempAssets();
  ~TempAssets();
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Writes `text` to root/`relative` (folders made as needed) and returns the file's path.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const;
  // `text` with every "{root}" replaced by the folder's path.
  std::string Expand(std::string text) const;

 private:
  std::filesystem::path root_;
};

}  // namespace rl::test
