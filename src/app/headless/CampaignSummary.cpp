/*
 * Plays each pairing of a seed and a level as an independent run, then boils the results down to
 * one row a level, a printed table and an optional bar-and-line chart. RunSummary drives it:
 * PlaySweep yields LevelResult rows, Summarise groups them, and PrintSummary and DrawSummaryChart
 * both read the same summaries. With more than one job the runs happen in forked children that
 * send text lines through pipes, and the parent plays whatever did not arrive. The chart is
 * painted straight into an RGB buffer, with a small built-in font for its text.
 */
#include "app/headless/CampaignSummary.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

namespace rl {
namespace {

// The unit of work: workers are dealt tasks by index, and the rows that come back are matched to
// tasks by this pair of values.
struct Task {
  uint64_t seed;
  int32_t level;
};

// A folder of its own under the system's temporary folder, removed with this object.
class SweepFolder {
 public:
  SweepFolder() {
    // mkdtemp overwrites the X characters in place, so it needs a string of its own to write to.
    // On failure path_ stays empty, which PlaySweep checks before it plays anything.
    std::string pattern = (std::filesystem::temp_directory_path() / "ridgeline-sweep-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  ~SweepFolder() {
    // With an error code remove_all reports a failed removal there and does not throw a filesystem
    // error out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One result as one line between a worker and the sweep.
std::string Encode(const LevelResult& r) {
  // Fields are parted by single spaces and read back by position, so the order must match Decode,
  // and an outcome must stay one word. Seconds are rounded to four decimals on the way: 12.34567
  // arrives as 12.3457.
  return fmt::format("{} {} {} {:.4f} {} {} {} {} {} {}\n", r.level, r.seed, r.outcome, r.seconds, r.health, r.shots,
                     r.hits, r.score, r.bulletStruck ? 1 : 0, r.shellStruck ? 1 : 0);
}

// False when a field is missing or is not a number where one is due. The caller then drops the
// line, which leaves that task to be played again in the parent.
bool Decode(const std::string& line, LevelResult& r) {
  std::istringstream in(line);
  int bullet = 0, shell = 0;
  in >> r.level >> r.seed >> r.outcome >> r.seconds >> r.health >> r.shots >> r.hits >> r.score >> bullet >> shell;
  r.bulletStruck = bullet != 0;
  r.shellStruck = shell != 0;
  return !in.fail();
}

LevelResult PlayTask(const SweepOptions& o, const Task& t, const std::filesystem::path& folder, std::ostream& err) {
  CampaignOptions c = o.campaign;
  c.seed = t.seed;
  bool stop = false;
  // The file name holds both seed and level, so no two tasks of a sweep share saved keys, even
  // when they run at the same time in different processes.
  return PlayLevel(c, t.level, folder / fmt::format("prefs-{}-{}.db", t.seed, t.level), err, stop);
}

}  // namespace

// Writes `first` and `last` only on success, so a refused text leaves the caller's values as they
// were. "5" gives 5 to 5 and "3-7" gives 3 to 7; "7-3", "-5" and "3-" are refused.
std::optional<std::string> ParseSeedRange(const std::string& text, uint64_t& first, uint64_t& last) {
  const std::string problem = fmt::format("{}: must be A-B with 0 <= A <= B, or one seed N", text);
  auto number = [](const std::string& part, uint64_t& value) {
    // Eighteen digits stay below the limit of uint64_t, so stoull cannot throw for range, and the
    // digit check keeps out signs and spaces that it would accept.
    if (part.empty() || part.size() > 18 || part.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoull(part);
    return true;
  };
  // Only the first dash splits the text. In "1-2-3" the second part is "2-3", which fails the
  // digit check.
  const size_t dash = text.find('-');
  uint64_t a = 0, b = 0;
  bool ok = dash == std::string::npos ? number(text, a) && number(text, b)
                                      : number(text.substr(0, dash), a) && number(text.substr(dash + 1), b);
  if (!ok || a > b) return problem;
  first = a;
  last = b;
  return std::nullopt;
}

std::vector<LevelResult> PlaySweep(const SweepOptions& o, std::ostream& err) {
  std::vector<Task> tasks;
  // The end is tested by equality after the levels are queued, so the last seed is included and a
  // range ending at the largest uint64_t still stops. It needs firstSeed <= lastSeed, which
  // ParseSeedRange ensures for the ranges it accepts.
  for (uint64_t seed = o.firstSeed;; ++seed) {
    for (int32_t level = o.campaign.firstLevel; level <= o.campaign.lastLevel; ++level) tasks.push_back({seed, level});
    if (seed == o.lastSeed) break;
  }
  // The longest levels first, so no worker is left with a long one at the end.
  std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.level > b.level; });
  std::vector<LevelResult> results;
  SweepFolder folder;
  if (folder.path().empty()) {
    err << "ridgeline campaign: cannot make a temporary folder for the saved keys\n";
    return results;
  }
  // There are never more workers than tasks: 6 jobs for 3 tasks become 3. The inner max keeps the
  // upper bound at 1 when there are no tasks, as clamp needs a low bound no higher than the high
  // one.
  const int jobs = std::clamp(o.jobs, 1, static_cast<int>(std::max<size_t>(tasks.size(), 1)));
  if (jobs == 1) {
    for (const Task& t : tasks) results.push_back(PlayTask(o, t, folder.path(), err));
  } else {
    // Worker processes (the engine keeps per-process state, so one world a process), task i going
    // to worker i mod jobs; each writes its rows to a pipe, read as they come.
    struct Worker {
      pid_t pid = -1;
      // The read end of this worker's pipe; -1 once it is closed, which also keeps it out of the
      // next poll.
      int fd = -1;
      // Bytes received that do not yet make a whole line.
      std::string buffer;
    };
    std::vector<Worker> workers;
    // Flushed before the first fork, so that no child starts with a copy of text still waiting in
    // the stream's buffer.
    err.flush();
    for (int w = 0; w < jobs; ++w) {
      int fds[2];
      if (::pipe(fds) != 0) break;
      pid_t pid = ::fork();
      if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        break;
      }
      // The child leaves through _exit on each path below, so its copy of SweepFolder is not
      // destroyed and the folder stays for the parent and the other workers.
      if (pid == 0) {
        ::close(fds[0]);
        // The fork copied the read ends of the workers started earlier. Closing them leaves the
        // parent as the only reader of those pipes.
        for (const Worker& other : workers) ::close(other.fd);
        int status = 0;
        // With seeds 1 to 2, levels 1 to 2 and 2 jobs, the sorted tasks are level 2 for seeds 1
        // and 2, then level 1 for seeds 1 and 2. Worker 0 takes indexes 0 and 2, both of seed 1;
        // worker 1 takes 1 and 3.
        for (size_t i = static_cast<size_t>(w); i < tasks.size(); i += static_cast<size_t>(jobs)) {
          // Problems are gathered for each task and written in one call after it, which keeps a
          // level's messages together as far as one write can.
          std::ostringstream problems;
          std::string line = Encode(PlayTask(o, tasks[i], folder.path(), problems));
          if (!problems.str().empty()) {
            std::string text = problems.str();
            if (::write(STDERR_FILENO, text.data(), text.size()) < 0) status = 1;
          }
          // A pipe may take only part of the line, so the rest is sent until none is left. If
          // writing fails the worker ends, and its unreported tasks fall to the parent.
          for (size_t done = 0; done < line.size();) {
            ssize_t n = ::write(fds[1], line.data() + done, line.size() - done);
            if (n <= 0) ::_exit(1);
            done += static_cast<size_t>(n);
          }
        }
        ::close(fds[1]);
        ::_exit(status);
      }
      ::close(fds[1]);
      // The parent's write end is closed by now. Later children therefore do not inherit it, and
      // reading this pipe gives end of file once the worker itself is gone.
      workers.push_back({pid, fds[0], {}});
    }
    // The stride stays at `jobs` even when fewer workers started. With 3 of 4 running, tasks 3, 7,
    // 11 and so on have no worker and are played in the parent at the end.
    if (static_cast<int>(workers.size()) < jobs)
      err << fmt::format("ridgeline campaign: only {} of {} workers could be started\n", workers.size(), jobs);
    std::vector<char> served(tasks.size(), 0);
    size_t open = workers.size();
    while (open > 0) {
      // Rebuilt on each pass from the workers still open. Since `open` is above zero there is at
      // least one entry, so the wait without a timeout has something to wake it.
      std::vector<pollfd> fds;
      for (const Worker& w : workers)
        if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (const pollfd& p : fds) {
        // A hang-up is read like data, because rows may still sit in the pipe after the worker has
        // gone. Only a read that returns 0 or fails closes it.
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        Worker& w = *std::find_if(workers.begin(), workers.end(), [&](const Worker& x) { return x.fd == p.fd; });
        char chunk[4096];
        ssize_t n = ::read(w.fd, chunk, sizeof chunk);
        if (n > 0) {
          w.buffer.append(chunk, static_cast<size_t>(n));
          // One read can bring several rows or end in the middle of one. Whole lines are taken off
          // the front, and a tail without its newline waits for the next read.
          for (size_t end; (end = w.buffer.find('\n')) != std::string::npos;) {
            LevelResult r;
            if (Decode(w.buffer.substr(0, end), r)) results.push_back(r);
            w.buffer.erase(0, end + 1);
          }
        } else if (n == 0 || errno != EINTR) {
          ::close(w.fd);
          w.fd = -1;
          --open;
        }
      }
    }
    // Collects each child so that none is left a zombie. The exit status is not examined: the rows
    // that arrived decide what still has to be played.
    for (Worker& w : workers) {
      int status = 0;
      ::waitpid(w.pid, &status, 0);
    }
    // A task that no worker reported (a worker that could not start, or died) is played here.
    for (size_t i = 0; i < tasks.size(); ++i) {
      // A row counts whatever its outcome, so a lost level is not played a second time.
      bool have = std::any_of(results.begin(), results.end(), [&](const LevelResult& r) {
        return r.seed == tasks[i].seed && r.level == tasks[i].level;
      });
      if (!have) results.push_back(PlayTask(o, tasks[i], folder.path(), err));
    }
  }
  // Rows arrive in whatever order the workers finish, so sorting by level and then seed makes the
  // result independent of timing and of the number of jobs.
  std::sort(results.begin(), results.end(), [](const LevelResult& a, const LevelResult& b) {
    return a.level != b.level ? a.level < b.level : a.seed < b.seed;
  });
  return results;
}

// Takes its own copy because it sorts. For 10, 20, 30, 40 and q 0.25 the position is 0.25 * 3 =
// 0.75, between the first two values, which gives 10 + 10 * 0.75 = 17.5. An empty list must return
// early, as size() - 1 would wrap around.
double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const size_t low = static_cast<size_t>(std::floor(at));
  // At q = 1 `low` is already the last index, and this keeps `high` from going past it.
  const size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

std::vector<LevelSummary> Summarise(const std::vector<LevelResult>& results) {
  // The map puts the rows in level order. It holds pointers into `results`, which must stay
  // unchanged while the groups are in use.
  std::map<int32_t, std::vector<const LevelResult*>> byLevel;
  for (const LevelResult& r : results) byLevel[r.level].push_back(&r);
  std::vector<LevelSummary> rows;
  for (const auto& [level, runs] : byLevel) {
    LevelSummary s;
    s.level = level;
    s.runs = static_cast<int>(runs.size());
    std::vector<double> seconds, health;
    int bullets = 0, shells = 0;
    int64_t shots = 0, hits = 0;
    for (const LevelResult* r : runs) {
      // Times and health come from cleared runs only, while strikes, shots and hits count over
      // every run, lost ones included.
      if (r->outcome == "cleared") {
        ++s.cleared;
        seconds.push_back(r->seconds);
        health.push_back(r->health);
      }
      bullets += r->bulletStruck;
      shells += r->shellStruck;
      shots += r->shots;
      hits += r->hits;
    }
    // Never zero: a level enters the map only together with its first run.
    const double n = static_cast<double>(s.runs);
    s.clearRate = s.cleared / n;
    s.q1 = Quantile(seconds, 0.25);
    s.median = Quantile(seconds, 0.5);
    s.q3 = Quantile(seconds, 0.75);
    s.healthLeft = Quantile(health, 0.5);
    s.bulletShare = bullets / n;
    s.shellShare = shells / n;
    s.shots = static_cast<double>(shots) / n;
    s.hits = static_cast<double>(hits) / n;
    // Pooled over the runs, not averaged: 1 hit of 2 shots and 9 of 10 give 10 / 12, about 83%,
    // where the mean of the two rates would be 70%.
    s.accuracy = shots > 0 ? static_cast<double>(hits) / static_cast<double>(shots) : 0.0;
    rows.push_back(s);
  }
  return rows;
}

void PrintSummary(const std::vector<LevelSummary>& rows, std::ostream& out) {
  // The percentage columns below are one character narrower than their headings here, and the %
  // sign fills the gap. A changed width must change in both formats.
  out << fmt::format("{:>5}  {:>4}  {:>7}  {:>6}  {:>6}  {:>6}  {:>6}  {:>6}  {:>6}  {:>6}  {:>6}  {:>8}\n", "level",
                     "runs", "cleared", "q1 s", "median", "q3 s", "health", "bullet", "shell", "shots", "hits",
                     "accuracy");
  for (const LevelSummary& s : rows)
    out << fmt::format(
        "{:>5}  {:>4}  {:>6.0f}%  {:>6.1f}  {:>6.1f}  {:>6.1f}  {:>6.0f}  {:>5.0f}%  {:>5.0f}%  {:>6.1f}  "
        "{:>6.1f}  {:>7.0f}%\n",
        s.level, s.runs, 100.0 * s.clearRate, s.q1, s.median, s.q3, s.healthLeft, 100.0 * s.bulletShare,
        100.0 * s.shellShare, s.shots, s.hits, 100.0 * s.accuracy);
}

// --- The chart -------------------------------------------------------------------------------

namespace {

// A 5 x 7 pixel font for the chart's labels (upper case, digits, a few signs).
const std::map<char, std::array<const char*, 7>>& Font() {
  // Built on first use and kept. Each glyph is seven strings of five characters, and '#' marks a
  // painted pixel; Text relies on exactly that size.
  static const std::map<char, std::array<const char*, 7>> font = {
      {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
      {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
      {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
      {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
      {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
      {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
      {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
      {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
      {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
      {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
      {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
      {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
      {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
      {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
      {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
      {'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
      {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
      {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
      {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
      {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
      {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
      {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
      {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
      {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
      {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
      {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
      {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
      {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
      {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
      {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
      {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
      {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
      {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
      {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
      {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
      {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
      {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
      {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
      {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
      {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
      {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
      {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
      {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
      {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
  };
  return font;
}

// Draws into a Picture it only refers to, so the picture must outlive it, and `rgb` must already
// hold width * height * 3 bytes.
struct Canvas {
  Picture& p;
  void Set(int x, int y, std::array<unsigned char, 3> c) {
    // Points outside the picture are dropped here. Fill, Line and Text all paint through Set, so
    // shapes that cross the edge are clipped.
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    std::copy(c.begin(), c.end(),
              p.rgb.begin() + (static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 3);
  }
  // Both corners are painted and may come in either order, so equal corners still give one pixel.
  void Fill(int x0, int y0, int x1, int y1, std::array<unsigned char, 3> c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y, c);
  }
  void Line(int x0, int y0, int x1, int y1, int thick, std::array<unsigned char, 3> c) {
    // One step for each pixel of the longer axis, so a slanted line has no gaps. Equal ends give
    // zero steps and a single dot.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
      const double t = steps ? static_cast<double>(i) / steps : 0.0;
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
                y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      // The half width is a whole-number division, so thickness 1 paints one pixel, while 2 and 3
      // both paint a 3 by 3 block.
      Fill(x - thick / 2, y - thick / 2, x + thick / 2, y + thick / 2, c);
    }
  }
  // Text with its top left at (x, y), `scale` pixels a font pixel; returns its width.
  int Text(int x, int y, const std::string& text, int scale, std::array<unsigned char, 3> c, bool measure = false) {
    int at = x;
    for (char ch : text) {
      auto glyph = Font().find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
      // A character without a glyph is left blank but still takes its place, so the measured width
      // and the drawn width agree.
      if (glyph != Font().end() && !measure)
        for (int row = 0; row < 7; ++row)
          for (int col = 0; col < 5; ++col)
            if (glyph->second[static_cast<size_t>(row)][col] == '#')
              Fill(at + col * scale, y + row * scale, at + col * scale + scale - 1, y + row * scale + scale - 1, c);
      // Five columns and one of space, so "100" at scale 2 measures 3 * 12 = 36 pixels, the last
      // gap included.
      at += 6 * scale;
    }
    return at - x;
  }
};

}  // namespace

Picture DrawSummaryChart(const std::vector<LevelSummary>& rows, const std::string& title) {
  Picture picture;
  picture.width = 880;
  picture.height = 480;
  picture.rgb.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3, 255);
  Canvas c{picture};
  const std::array<unsigned char, 3> ink{40, 40, 40}, grid{220, 220, 220}, bar{90, 140, 200}, health{220, 110, 40};
  // The plot runs from x 80 to 840 and from y 70 to 410, so its full scale of 100 is 340 pixels
  // high.
  const int left = 80, right = picture.width - 40, top = 70, bottom = picture.height - 70;
  c.Text(left, 20, title, 2, ink);
  // The scale: 0 to 100 (per cent cleared, health points).
  for (int v = 0; v <= 100; v += 25) {
    // y grows downwards, so values are taken off the bottom: 25 lies at 410 - 85 = 325.
    const int y = bottom - (bottom - top) * v / 100;
    c.Line(left, y, right, y, 1, grid);
    std::string label = std::to_string(v);
    // Measured first so that the labels end at the same x, 10 pixels left of the axis. The 7 is
    // half the height of a glyph at scale 2.
    c.Text(left - 10 - c.Text(0, 0, label, 2, ink, true), y - 7, label, 2, ink);
  }
  c.Line(left, top, left, bottom, 2, ink);
  c.Line(left, bottom, right, bottom, 2, ink);
  // At least 1, so that a chart without rows does not divide by zero below.
  const int n = std::max<int>(static_cast<int>(rows.size()), 1);
  const int slot = (right - left) / n;
  std::vector<std::pair<int, int>> line;
  for (size_t i = 0; i < rows.size(); ++i) {
    const LevelSummary& s = rows[i];
    // Placed by the row's index, not its level number. Ten rows give slots of 76 pixels, so the
    // first is centred at 80 + 38 = 118 and its bar spans 99 to 137.
    const int cx = left + slot * static_cast<int>(i) + slot / 2;
    const int yRate = bottom - static_cast<int>(std::lround((bottom - top) * s.clearRate));
    c.Fill(cx - slot / 4, yRate, cx + slot / 4, bottom - 1, bar);
    std::string label = std::to_string(s.level);
    c.Text(cx - c.Text(0, 0, label, 2, ink, true) / 2, bottom + 10, label, 2, ink);
    // A level nobody cleared has no health to show and gets no point; the line then joins its
    // neighbours directly.
    if (s.cleared > 0)
      line.emplace_back(
          cx, bottom - static_cast<int>(std::lround((bottom - top) * std::clamp(s.healthLeft, 0.0, 100.0) / 100.0)));
  }
  for (size_t i = 1; i < line.size(); ++i)
    c.Line(line[i - 1].first, line[i - 1].second, line[i].first, line[i].second, 3, health);
  // Painted after the line segments, so the markers lie on top of them.
  for (auto [x, y] : line) c.Fill(x - 4, y - 4, x + 4, y + 4, health);
  c.Text(left + (right - left) / 2 - 15, bottom + 34, "LEVEL", 2, ink);
  // The key.
  c.Fill(right - 330, 22, right - 316, 36, bar);
  // At scale 2 this label is 9 * 12 = 108 pixels wide and ends at x 640, ahead of the next colour
  // square at 670.
  c.Text(right - 308, 24, "CLEARED %", 2, ink);
  c.Fill(right - 170, 22, right - 156, 36, health);
  c.Text(right - 148, 24, "HEALTH LEFT", 2, ink);
  return picture;
}

// An empty sweep, as when the temporary folder could not be made, still prints the headings and
// returns 1. A failed chart returns 2 even if every run was cleared.
int RunSummary(const SweepOptions& o, const std::string& png, const PngWriter& write, std::ostream& out,
               std::ostream& err) {
  std::vector<LevelResult> results = PlaySweep(o, err);
  std::vector<LevelSummary> rows = Summarise(results);
  PrintSummary(rows, out);
  size_t cleared = 0;
  for (const LevelResult& r : results) cleared += r.outcome == "cleared";
  out << fmt::format("cleared {} of {} runs\n", cleared, results.size());
  if (!png.empty()) {
    const char* pilot = o.campaign.skill == PilotSkill::Human ? "human" : "expert";
    std::string title = o.firstSeed == o.lastSeed
                            ? fmt::format("{} pilot, seed {}", pilot, o.firstSeed)
                            : fmt::format("{} pilot, seeds {}-{}", pilot, o.firstSeed, o.lastSeed);
    std::string error;
    // An empty `write` counts as a failure too, and the message then has no reason after it.
    if (!write || !write(png, DrawSummaryChart(rows, title), error)) {
      err << fmt::format("ridgeline campaign: {}: the chart could not be written: {}\n", png, error);
      return 2;
    }
  }
  return !results.empty() && cleared == results.size() ? 0 : 1;
}

}  // namespace rl
