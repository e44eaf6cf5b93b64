#pragma once
// Throw-away folders for one test, removed afterwards with everything in them, and whole-file
// reads and writes.

#include <filesystem>
#include <string>
#include <string_view>

namespace rl::test {

// A fresh folder under the system temp folder. Entries a test made read-only are made writable
// again so that the removal works.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// An assets folder (with "scenes" and "resources") for one test.
class TempAssets {
 public:
  TempAssets();
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& root() const { return folder_.path(); }
  // Writes `text` to root/`relative` (folders made as needed) and returns the file's path.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const;
  // `text` with every "{root}" replaced by the folder's path.
  std::string Expand(std::string text) const;

 private:
  TempDir folder_;
};

// The whole file, "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Replaces the file with `bytes`; fails the test when it cannot.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace rl::test
