// Cost of one write and one read on the SQLite-backed saved-keys store; a write should stay well
// under 100 µs so saving never shows up in a frame.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;

// A fresh store in its own temp folder, removed afterwards.
class ScratchStore {
 public:
  // On failure the run is marked skipped. If no folder could be made, get() stays null and callers
  // must return before using it.
  explicit ScratchStore(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "ridgeline-bench-prefs-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so dir_ can take the real path only after
    // this call.
    if (mkdtemp(pattern.data()) == nullptr) {
      state.SkipWithError("mkdtemp failed");
      return;
    }
    dir_ = pattern;
    store_ = rl::OpenPrefs(dir_ / "prefs.db");
    // A store of another type would give misleading times, so it skips the run, although get() is
    // then not null.
    if (dynamic_cast<rl::SqlitePrefs*>(store_.get()) == nullptr) state.SkipWithError("the SQLite store did not open");
  }
  ~ScratchStore() {
    // The store must close its database before the folder under it is deleted.
    store_.reset();
    std::error_code ec;
    // dir_ is empty if mkdtemp failed; the error_code overload keeps a failed removal from
    // throwing out of the destructor.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;
  rl::PrefsStore* get() const { return store_.get(); }

 private:
  fs::path dir_;
  std::unique_ptr<rl::PrefsStore> store_;
};

void FillLikeTheGame(rl::PrefsStore& store) {
  store.SetInt("Sound", 1);
  store.SetInt("Score", 1200);
  store.SetInt("NOADS", 0);
  store.SetInt("LevelDescription", 1);
  store.SetInt("GPGLoggedIn", 0);
  for (int level = 1; level <= 9; ++level) store.SetInt("L" + std::to_string(level), level);
}

void BM_SqliteSetInt(benchmark::State& state) {
  ScratchStore scratch(state);
  if (!scratch.get()) return;
  FillLikeTheGame(*scratch.get());
  int32_t score = 0;
  // Each write changes the value: 1 replaces the filled-in 1200, then 2, 3 and so on.
  for (auto _ : state) scratch.get()->SetInt("Score", ++score);
}
BENCHMARK(BM_SqliteSetInt)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SqliteGetInt(benchmark::State& state) {
  ScratchStore scratch(state);
  if (!scratch.get()) return;
  FillLikeTheGame(*scratch.get());
  // L5 was filled in with 5, so this times a key that exists.
  for (auto _ : state) benchmark::DoNotOptimize(scratch.get()->GetInt("L5"));
}
BENCHMARK(BM_SqliteGetInt)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
