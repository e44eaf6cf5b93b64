#pragma once
// `ridgeline campaign --summary`: every level of the range played once for every seed of a range,
// each run on a fresh saved-keys store (the runs are independent), spread over worker processes,
// and one row a level of what a player met there: how often it was cleared, how long a clear took,
// the health left, how often soldiers' bullets and tanks' shells struck, shots, hits, accuracy.
// `--png FILE` draws clear rate and health left by level as a chart.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/headless/Campaign.h"

namespace rl {

struct SweepOptions {
  CampaignOptions campaign;  // the levels, the pilot, the frame time, the assets (its seed is not used)
  uint64_t firstSeed = 1;
  uint64_t lastSeed = 1;
  int jobs = 6;  // worker processes at most; 1 plays in this process
};

struct LevelSummary {
  int32_t level = 0;
  int runs = 0;
  int cleared = 0;
  double clearRate = 0.0;  // share of runs cleared, 0 to 1
  // Game seconds to clear, over the cleared runs: quartiles and median (0 when none was cleared).
  double q1 = 0.0, median = 0.0, q3 = 0.0;
  double healthLeft = 0.0;   // median health left at a clear
  double bulletShare = 0.0;  // share of runs in which a soldier's bullet struck the player
  double shellShare = 0.0;   // share of runs in which a tank shell struck the player
  double shots = 0.0;        // per run, on average
  double hits = 0.0;
  double accuracy = 0.0;  // all hits over all shots
};

// "A-B" or "N", seeds from 0 to 2^63; an error message otherwise.
std::optional<std::string> ParseSeedRange(const std::string& text, uint64_t& first, uint64_t& last);

// Plays every level of the range for every seed; rows in level order, then seed order.
std::vector<LevelResult> PlaySweep(const SweepOptions& options, std::ostream& err);
// The linear-interpolated quantile `q` (0 to 1) of `values`; 0 for none.
double Quantile(std::vector<double> values, double q);
std::vector<LevelSummary> Summarise(const std::vector<LevelResult>& results);
void PrintSummary(const std::vector<LevelSummary>& rows, std::ostream& out);

// The chart of the rows as RGB pixels, top row first: levels on x, clear rate (bars) and median
// health left at a clear (line) on a 0 to 100 scale.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};
Picture DrawSummaryChart(const std::vector<LevelSummary>& rows, const std::string& title);

// Writes a picture as a PNG file; false with the reason otherwise.
using PngWriter = std::function<bool(const std::string& file, const Picture& picture, std::string& error)>;

// Plays, prints the summary (and writes the chart when `png` is named), and returns 0 when every
// run was cleared, 1 when one was not, 2 when the chart could not be written.
int RunSummary(const SweepOptions& options, const std::string& png, const PngWriter& write, std::ostream& out,
               std::ostream& err);

}  // namespace rl
