// Runs one scenario through the ridgeline program and compares its output with the scenario's
// .expect file (see docs/scenario-format.md). Usage: scenario_check <ridgeline> <name>.scenario
//
// The program runs in the scenario's folder as `ridgeline run <#! options> --script <name>.scenario`;
// when the first option is not a dash option (`#! check --assets broken`), the options are the
// whole command line and no script is added. Standard output and error are read together.

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ParseExpect fills this and Compare reads it. `ordered` and `orderedLine` grow together, so index
// i means the same entry in both. An .expect file without an exit line expects exit 0.
struct Expectation {
  std::vector<std::string> ordered;    // must appear in this order, other lines between
  std::vector<int> orderedLine;        // their lines in the .expect file
  std::vector<std::string> forbidden;  // must not appear anywhere
  int exitCode = 0;
};

// Appends to `lines` without clearing it; false means the file could not be opened, while an empty
// file gives true and no lines.
bool ReadLines(const fs::path& file, std::vector<std::string>& lines) {
  std::ifstream in(file);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    // getline leaves the '\r' of a CRLF file in place, and it would spoil exact matches and option
    // words.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

// Words of a "#!" line; double quotes group words with spaces.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // `any` records that a word has begun, even an empty one: `--name "a b" ""` gives three words,
  // the last empty, while a run of blanks gives none.
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// '*' in a pattern matches any run of characters (none included); everything else as written.
bool Matches(const std::string& pattern, const std::string& line) {
  // The text before the first star is tied to the start of the line, the text after the last star
  // to its end, and pieces between are searched for from left to right. With "a*b*c" and "aXbYc",
  // `at` starts at 1, "b" is found at 2 and moves it to 3, and "c" ends the line.
  size_t star = pattern.find('*');
  if (star == std::string::npos) return pattern == line;
  if (line.compare(0, star, pattern, 0, star) != 0) return false;
  size_t at = star;  // in `line`
  for (size_t from = star + 1;;) {
    size_t next = pattern.find('*', from);
    std::string piece = pattern.substr(from, next == std::string::npos ? std::string::npos : next - from);
    // The size test keeps the last piece from overlapping text already used: "ab*ba" does not
    // match "aba", since 2 + 2 exceeds 3. It also keeps the subtraction from wrapping below zero.
    if (next == std::string::npos)  // the last piece ends the line
      return line.size() >= at + piece.size() && line.compare(line.size() - piece.size(), piece.size(), piece) == 0;
    // Taking the leftmost find leaves the most room for later pieces, so no other position needs
    // trying. An empty piece, from two stars in a row, is found at `at` and moves nothing.
    size_t found = line.find(piece, at);
    if (found == std::string::npos) return false;
    at = found + piece.size();
    from = next + 1;
  }
}

bool ParseExpect(const fs::path& file, Expectation& e, std::string& error) {
  std::vector<std::string> lines;
  if (!ReadLines(file, lines)) {
    error = file.string() + ": cannot read the expectation file";
    return false;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.empty() || l[0] == '#') continue;
    if (l[0] == '!') {
      e.forbidden.push_back(l.substr(1));
    } else if (l.rfind("exit ", 0) == 0) {
      try {
        // stoi throws both for text that is no number and for one out of range. If there are
        // several exit lines, the last one wins.
        e.exitCode = std::stoi(l.substr(5));
      } catch (const std::exception&) {
        error = file.string() + ":" + std::to_string(i + 1) + ": bad exit code \"" + l.substr(5) + "\"";
        return false;
      }
    } else {
      e.ordered.push_back(l);
      // Counted from 1, as editors do, for the message in Compare.
      e.orderedLine.push_back(static_cast<int>(i + 1));
    }
  }
  return true;
}

// Runs `args` in `folder`; collects standard output and error together.
bool RunProgram(const std::vector<std::string>& args, const fs::path& folder, std::string& output, int& exitCode) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Standard error is already the pipe here, so this message reaches the parent as program
    // output and shows up in the trace.
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  // The parent must drop its own write end, or read would never report the end of the output.
  close(fds[1]);
  char buffer[4096];
  // Reads to the end before waiting: a child that filled the pipe while the parent sat in waitpid
  // would block, and neither would go on.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal becomes 128 plus its number, so signal 11 gives 139.
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

std::vector<std::string> SplitOutput(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void PrintTrace(const std::vector<std::string>& trace, int exitCode) {
  std::cerr << "--- actual output (exit " << exitCode << ") ---\n";
  for (size_t i = 0; i < trace.size(); ++i) std::cerr << i + 1 << ": " << trace[i] << '\n';
  std::cerr << "---\n";
}

// The first mismatch, or empty.
std::string Compare(const Expectation& e, const std::vector<std::string>& trace, int exitCode,
                    const std::string& expectName) {
  size_t at = 0;
  for (size_t i = 0; i < e.ordered.size(); ++i) {
    while (at < trace.size() && !Matches(e.ordered[i], trace[at])) ++at;
    if (at == trace.size())
      return expectName + ":" + std::to_string(e.orderedLine[i]) + ": expected \"" + e.ordered[i] + "\"" +
             (i == 0 ? "" : " after \"" + e.ordered[i - 1] + "\"") + ", not found";
    // An output line satisfies one expectation at most, so a line expected twice must be printed
    // twice.
    ++at;
  }
  // Searches the whole output again, including lines that already matched an ordered entry.
  for (const std::string& f : e.forbidden)
    for (size_t t = 0; t < trace.size(); ++t)
      if (Matches(f, trace[t]))
        return expectName + ": \"" + f + "\" must not appear, but output line " + std::to_string(t + 1) + " is \"" +
               trace[t] + "\"";
  if (exitCode != e.exitCode)
    return expectName + ": expected exit " + std::to_string(e.exitCode) + ", got " + std::to_string(exitCode);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: scenario_check <ridgeline> <name>.scenario\n";
    return 2;
  }
  // Made absolute because the child changes folder before it executes the program.
  const fs::path program = fs::absolute(argv[1]);
  const fs::path scenario = fs::absolute(argv[2]);
  std::vector<std::string> lines;
  if (!ReadLines(scenario, lines)) {
    std::cerr << scenario.string() << ": cannot read the scenario\n";
    return 2;
  }
  std::vector<std::string> options;
  for (const std::string& l : lines) {
    // Only the unbroken run of "#!" lines at the top counts; their words join into one option
    // list.
    if (l.rfind("#!", 0) != 0) break;
    for (std::string& w : SplitWords(l.substr(2))) options.push_back(std::move(w));
  }
  std::vector<std::string> args{program.string()};
  if (options.empty() || options[0].rfind('-', 0) == 0) {
    args.push_back("run");
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--script");
    args.push_back(scenario.filename().string());
  } else {
    args.insert(args.end(), options.begin(), options.end());
  }

  // replace_extension changes the path it is called on, so it works on a copy and `scenario` stays
  // usable below.
  fs::path expectFile = fs::path(scenario).replace_extension(".expect");
  Expectation expectation;
  std::string error;
  if (!ParseExpect(expectFile, expectation, error)) {
    std::cerr << error << '\n';
    return 2;
  }
  std::string output;
  int exitCode = 0;
  if (!RunProgram(args, scenario.parent_path(), output, exitCode)) {
    std::cerr << "cannot start " << program.string() << ": " << std::strerror(errno) << '\n';
    return 2;
  }
  std::vector<std::string> trace = SplitOutput(output);
  std::string mismatch = Compare(expectation, trace, exitCode, expectFile.filename().string());
  if (!mismatch.empty()) {
    std::cerr << mismatch << '\n';
    PrintTrace(trace, exitCode);
    // 1 means the program ran but did not match; 2 is kept for runs that could not be set up.
    return 1;
  }
  std::cout << scenario.filename().string() << ": " << expectation.ordered.size() << " lines matched, exit " << exitCode
            << '\n';
  return 0;
}
