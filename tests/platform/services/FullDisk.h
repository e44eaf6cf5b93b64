#pragma once
// A disk that can be made full, for the stores' tests: SQLite's own file system with every write
// and growth refused as a full disk would (SQLITE_FULL) while `full` is set. Installed as the
// default file system while it lives, so the stores under test use it without knowing.

#include <sqlite3.h>

#include <atomic>

namespace rl::test {

class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  static inline std::atomic<bool> full{false};

 private:
  sqlite3_vfs vfs_{};
};

}  // namespace rl::test
