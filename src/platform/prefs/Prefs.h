#pragma once
// The game's saved keys: a few 32-bit integers (sound, score, unlocked levels...) under fixed text keys.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rl {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  // Keys are case-sensitive and stored byte for byte; a key never written reads 0.
  virtual int32_t GetInt(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  // Every key and value, sorted by key; for tools and tests.
  virtual std::vector<std::pair<std::string, int32_t>> All() const = 0;
};

// Keeps the keys for this run only: used when no store file can be written.
class MemoryPrefs final : public PrefsStore {
 public:
  MemoryPrefs() = default;
  explicit MemoryPrefs(const std::vector<std::pair<std::string, int32_t>>& values);

  int32_t GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int32_t value) override;
  bool HasKey(std::string_view key) const override;
  std::vector<std::pair<std::string, int32_t>> All() const override;

 private:
  std::map<std::string, int32_t, std::less<>> values_;
};

// Opens (creating when absent) the store file at `path`. Never throws, never returns null: a file
// that is not a store is moved aside and replaced by a fresh one, and when nothing can be written
// the run gets a MemoryPrefs. Each of those logs one error line.
std::unique_ptr<PrefsStore> OpenPrefs(const std::filesystem::path& path);

// $XDG_DATA_HOME/ridgeline/prefs.db, or ~/.local/share/ridgeline/prefs.db when XDG_DATA_HOME is
// unset, empty or relative.
std::filesystem::path DefaultPrefsPath();

}  // namespace rl
