/*
 * Keeps a scratch asset tree on disk for the life of one object: made empty, filled by Write,
 * named in expected texts through Expand, and removed at the end.
 */
#include "TempAssets.h"

#include <atomic>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

namespace rl::test {

TempAssets::TempAssets() {
  static std::atomic<int> counter{0};
  root_ = std::filesystem::path(testing::TempDir()) /
          ("ridgeline-data-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // A process id can come round again, so leftovers under the same name are cleared first.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "scenes");
  std::filesystem::create_directories(root_ / "resources");
}

TempAssets::~TempAssets() {
  // With an error code a failed removal is ignored instead of throwing from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::filesystem::path TempAssets::Write(const std::string& relative, const std::string& text) const {
  std::filesystem::path file = root_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::string TempAssets::Expand(std::string text) const {
  const std::string key = "{root}";
  // The search resumes behind the inserted path, so a key inside that path is not expanded again.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
    text.replace(at, key.size(), root_.string()), at += root_.string().size();
  return text;
}

}  // namespace rl::test
