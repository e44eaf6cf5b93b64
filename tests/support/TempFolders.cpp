/*
 * Gives tests real folders on disk and whole-file access. TempDir makes a uniquely named folder
 * and deletes it when destroyed; TempAssets keeps its tree inside one, so both go together. A
 * failed mkdtemp or WriteFile fails the test, while the removal collects file errors in an error
 * code so that they don't throw from the destructor.
 */
#include "support/TempFolders.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace rl::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so this must be a writable string that ends in them.
  std::string pattern = (fs::temp_directory_path() / "ridgeline-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

TempAssets::TempAssets() {
  fs::create_directories(root() / "scenes");
  fs::create_directories(root() / "resources");
}

fs::path TempAssets::Write(const std::string& relative, const std::string& text) const {
  fs::path file = root() / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::string TempAssets::Expand(std::string text) const {
  const std::string key = "{root}";
  const std::string path = root().string();
  // The search goes on after the inserted path, so a path that itself contained the key could not
  // loop forever.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
    text.replace(at, key.size(), path), at += path.size();
  return text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // ASSERT_TRUE returns on failure, which works only in a function returning void.
  ASSERT_TRUE(out.good()) << "could not write " << path;
}

}  // namespace rl::test
