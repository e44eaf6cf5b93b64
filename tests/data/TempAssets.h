#pragma once
// A throw-away assets folder for one test, removed afterwards.

#include <filesystem>
#include <string>

namespace rl::test {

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
