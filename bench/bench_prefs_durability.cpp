// The saved keys' durability loop: again and again a child process writes keys to the store in a
// loop, reporting each write once SetInt has returned, and is killed with SIGKILL at a random
// moment; the parent then opens the store and checks that every write the child reported reads
// back with its value. Not a test (it takes a while): a program that prints its figures.
//   bench_prefs_durability [kills (1000)] [seed (1)]
// Each store takes 50 kills before a fresh one starts, so recovery after many kills is covered too.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKillsPerStore = 50;

struct Report {
  int32_t round;
  int32_t value;
};

// Notes whether the store logged an error: a write after one may only be in memory.
class ErrorFlag final : public rl::LogSink {
 public:
  void Write(rl::LogLevel level, std::string_view) override {
    if (level == rl::LogLevel::Error) failed = true;
  }
  bool failed = false;
};

std::string KeyOf(int32_t round, int32_t value) { return fmt::format("R{}K{}", round, value); }

[[noreturn]] void Child(const fs::path& store, int32_t round, int out) {
  ErrorFlag errors;
  rl::ScopedLogSink scoped(&errors);
  auto prefs = rl::OpenPrefs(store);
  for (int32_t value = 0;; ++value) {
    prefs->SetInt(KeyOf(round, value), value);
    if (errors.failed) _exit(3);  // nothing more is reported as saved
    const Report r{round, value};
    if (write(out, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(4);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pause(0, 20000);  // microseconds between the first write and the kill

  char pattern[] = "/tmp/ridgeline-durability-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path folder = pattern;

  long long committed = 0, childFailures = 0;
  std::set<std::string> lost, wrong;        // keys, each counted once however many rounds see it
  std::map<std::string, int32_t> reported;  // of the current store
  const auto start = std::chrono::steady_clock::now();
  fs::path store;
  for (int round = 0; round < kills; ++round) {
    if (round % kKillsPerStore == 0) {
      store = folder / fmt::format("prefs-{}.db", round / kKillsPerStore);
      reported.clear();
    }
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      close(fds[0]);
      Child(store, round, fds[1]);
    }
    close(fds[1]);
    // Wait for the first reported write, so every kill lands while writes are under way.
    Report r{};
    bool started = read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    if (started) reported[KeyOf(r.round, r.value)] = r.value;
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) ++childFailures;
    while (read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) reported[KeyOf(r.round, r.value)] = r.value;
    close(fds[0]);

    // Every write reported so far to this store, this round's and the earlier rounds', reads back.
    auto prefs = rl::OpenPrefs(store);
    for (const auto& [key, value] : reported) {
      if (!prefs->HasKey(key)) lost.insert(key);
      else if (prefs->GetInt(key) != value) wrong.insert(key);
    }
    if (round % kKillsPerStore == kKillsPerStore - 1 || round == kills - 1)
      committed += static_cast<long long>(reported.size());
    if ((round + 1) % 100 == 0) std::fprintf(stderr, "%d kills...\n", round + 1);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code ec;
  fs::remove_all(folder, ec);

  std::printf("kills: %d (children that did not die of the kill: %lld)\n", kills, childFailures);
  std::printf("committed writes reported by the children: %lld\n", committed);
  std::printf("lost: %zu, read back with another value: %zu\n", lost.size(), wrong.size());
  std::printf("time: %.1f s (%d stores of %d kills each)\n", seconds, (kills + kKillsPerStore - 1) / kKillsPerStore,
              kKillsPerStore);
  return lost.empty() && wrong.empty() && childFailures == 0 ? 0 : 1;
}
