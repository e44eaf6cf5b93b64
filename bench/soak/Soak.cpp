// The soak: plays the campaign with the expert and the human pilot (and the expert that never
// fires), and the menus' main path (splash, menu, sign-in, leaderboard, achievements, level 1 cleared, Next, level 2,
// back to the menu) under each ad and play-games fault profile, again and again in this one
// process for a given time. Once a minute it prints the process's resident memory; it stops with
// status 1 at the first run that went wrong (its status and error lines printed) or when the
// memory passes the ceiling. Run under the sanitizer build by bench/soak/run.
//
//   ridgeline_soak MINUTES CEILING_MIB FOLDER
//
// FOLDER holds the fault profiles (faults/*.json) and the menus' script (menus.scenario).

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/headless/Campaign.h"
#include "app/headless/HeadlessRunner.h"

namespace {

namespace fs = std::filesystem;

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Prints the resident memory once a minute and remembers the figures; sets `over` past the ceiling.
class MemoryWatch {
 public:
  explicit MemoryWatch(double ceilingMiB) : ceiling_(ceilingMiB), thread_([this] { Watch(); }) {}
  ~MemoryWatch() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  bool over() const { return over_; }
  std::vector<double> figures() {
    std::lock_guard lock(mutex_);
    return figures_;
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    for (int minute = 1;; ++minute) {
      if (wake_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; })) return;
      const double rss = ResidentMiB();
      figures_.push_back(rss);
      std::cout << fmt::format("soak: minute {}: RSS {:.1f} MiB", minute, rss) << std::endl;
      if (rss > ceiling_) {
        std::cout << fmt::format("soak: RSS {:.1f} MiB is over the ceiling of {:.0f} MiB", rss, ceiling_) << std::endl;
        over_ = true;
      }
    }
  }

  double ceiling_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> over_{false};
  std::vector<double> figures_;
  std::thread thread_;
};

// The run's problems: its status when not the expected one, and its ERR lines not seen before.
bool Report(const std::string& what, int status, int expected, const std::string& trace, const std::string& err,
            std::set<std::string>& seen) {
  bool ok = status == expected;
  if (!ok) std::cout << fmt::format("soak: {}: status {}, expected {}", what, status, expected) << std::endl;
  std::istringstream lines(trace + err);
  for (std::string line; std::getline(lines, line);) {
    const bool error = line.rfind("ERR ", 0) == 0 || line.rfind("ridgeline", 0) == 0;
    if (!error) continue;
    // The same message at another frame is the same message.
    std::string key = line;
    if (key.rfind("ERR ", 0) == 0) key = key.substr(key.find(' ', 4) + 1);
    if (seen.insert(what + ": " + key).second) std::cout << fmt::format("soak: {}: {}", what, line) << std::endl;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: ridgeline_soak MINUTES CEILING_MIB FOLDER\n";
    return 2;
  }
  const double minutes = std::atof(argv[1]);
  const double ceiling = std::atof(argv[2]);
  const fs::path folder = argv[3];
  std::vector<fs::path> faults;
  for (const auto& entry : fs::directory_iterator(folder / "faults"))
    if (entry.path().extension() == ".json") faults.push_back(entry.path());
  std::sort(faults.begin(), faults.end());
  if (!(minutes > 0) || !(ceiling > 0) || faults.empty() || !fs::is_regular_file(folder / "menus.scenario")) {
    std::cerr
        << "ridgeline_soak: needs MINUTES > 0, CEILING_MIB > 0 and FOLDER with faults/*.json and menus.scenario\n";
    return 2;
  }

  // Who plays: the expert autopilot, the pilot with a person's limits, and the expert that never
  // fires (it loses every level with a firing enemy).
  struct Pilot {
    const char* name;
    rl::PilotSkill skill;
    bool holdFire, noCover;
  };
  const Pilot pilots[] = {{"expert", rl::PilotSkill::Expert, false, false},
                          {"human", rl::PilotSkill::Human, false, false},
                          {"expert, hold-fire", rl::PilotSkill::Expert, true, false}};

  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration<double, std::ratio<60>>(minutes);
  std::set<std::string> seen;
  int64_t runs = 0, failed = 0, rounds = 0;
  const double startMiB = ResidentMiB();
  {
    MemoryWatch watch(ceiling);
    bool stop = false;
    for (uint64_t round = 0; !stop && std::chrono::steady_clock::now() < end && !watch.over(); ++round) {
      ++rounds;
      const Pilot& pilot = pilots[round % std::size(pilots)];
      rl::CampaignOptions campaign;
      campaign.seed = round + 1;
      campaign.skill = pilot.skill;
      campaign.holdFire = pilot.holdFire;
      campaign.noCover = pilot.noCover;
      campaign.assets = rl::DefaultAssetsFolder();
      std::ostringstream table, problems;
      const int status = rl::RunCampaign(campaign, table, problems);
      ++runs;
      // Losing or running out of time is a result, not a fault; only an unplayable level is.
      const bool broken = table.str().find(" error ") != std::string::npos;
      if (broken || (status != 0 && status != 1)) {
        ++failed;
        std::cout << fmt::format("soak: campaign ({}, seed {}): status {}\n{}{}", pilot.name, campaign.seed, status,
                                 table.str(), problems.str())
                  << std::flush;
      }
      if (status >= rl::kRunStoppedBySignal) break;
      for (const fs::path& fault : faults) {
        if (std::chrono::steady_clock::now() >= end || watch.over()) break;
        rl::RunOptions run;
        run.scene = "Splash";
        run.assets = rl::DefaultAssetsFolder();
        run.device = fault;
        run.script = folder / "menus.scenario";
        run.seed = round + 1;
        run.now = rl::LocalDateTime::Parse("2026-01-01T12:00:00");
        std::ostringstream trace, err;
        const int s = rl::RunAutoplay(run, trace, err);
        ++runs;
        if (!Report(fmt::format("menus with {}", fault.filename().string()), s, rl::kRunOk, trace.str(), err.str(),
                    seen))
          ++failed;
        if (s >= rl::kRunStoppedBySignal) stop = true;
      }
      if (failed > 0) break;
    }
    const std::vector<double> figures = watch.figures();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << fmt::format("soak: {:.1f} minutes, {} rounds, {} runs, {} failed; RSS at start {:.1f} MiB",
                             seconds / 60, rounds, runs, failed, startMiB);
    if (figures.size() >= 2) {
      // From the end of the first minute (everything loaded once) to the last figure.
      const double growth = (figures.back() - figures.front()) / figures.front() * 100.0;
      std::cout << fmt::format(", minute 1 {:.1f} MiB, last {:.1f} MiB, peak {:.1f} MiB, growth {:+.1f} %",
                               figures.front(), figures.back(), *std::max_element(figures.begin(), figures.end()),
                               growth);
    }
    std::cout << std::endl;
    if (watch.over()) return 1;
  }
  return failed > 0 ? 1 : 0;
}
