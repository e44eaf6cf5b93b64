/*
 * Runs a child process with its output and errors joined in one pipe, and polls that pipe while
 * watching time and resident memory. Start forks and returns the pid and the read end in a
 * StartedRun; Finish drains the pipe, applies the limits, reaps the child and closes the
 * descriptor, so it is called once for a started run. The limits are checked only inside Finish's
 * loop, although the clock runs from Start.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#ifndef RIDGELINE_PROGRAM
#define RIDGELINE_PROGRAM "ridgeline"
#endif

namespace rl::test {
namespace {

constexpr uid_t kNobody = 65534;

long ResidentMiB(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long pages = 0, resident = 0;
  // The total size comes first and is read only to get past it. An unreadable file counts as 0
  // MiB.
  if (!(statm >> pages >> resident)) return 0;
  // With 4096-byte pages, 262144 resident pages give 262144 * 4 / 1024 = 1024 MiB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

}  // namespace

std::string ProgramPath() {
  // Another build of the program (an older one, to see the rows fail) can be given from outside.
  if (const char* other = std::getenv("RIDGELINE_PROGRAM"); other && *other) return other;
  return RIDGELINE_PROGRAM;
}

void GiveToNobody(const std::filesystem::path& path) {
  if (geteuid() == 0 && chown(path.c_str(), kNobody, kNobody) != 0) std::perror("chown");
}

StartedRun Start(const ProgramRun& run) {
  StartedRun s;
  s.run = run;
  int fds[2];
  // A failed pipe or fork leaves the pid negative, which Finish reports as a program that could
  // not start.
  if (pipe(fds) != 0) return s;
  s.started = std::chrono::steady_clock::now();
  s.pid = fork();
  if (s.pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return s;
  }
  if (s.pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    // A process group of its own lets Finish kill the child together with its descendants.
    setpgid(0, 0);
    if (!run.folder.empty() && chdir(run.folder.c_str()) != 0) _exit(126);
    // The group is switched first, because after setuid the process no longer has the right to do
    // it.
    if (run.asNobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      std::fprintf(stderr, "cannot switch to user nobody: %s\n", std::strerror(errno));
      _exit(126);
    }
    // putenv keeps the pointer itself, so the strings must live until execv.
    for (const std::string& e : run.env) putenv(const_cast<char*>(e.c_str()));
    std::string program = ProgramPath();
    std::vector<char*> argv{program.data()};
    for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  // While the parent held a write end, the pipe would never report its end.
  close(fds[1]);
  s.outputFd = fds[0];
  fcntl(s.outputFd, F_SETFL, O_NONBLOCK);
  return s;
}

ProgramResult Finish(StartedRun& s) {
  ProgramResult r;
  if (s.pid < 0) {
    r.killed = "could not start the program";
    return r;
  }
  bool signalled = false;
  bool open = true;
  int status = 0;
  bool ended = false;
  while (open || !ended) {
    const auto elapsed = std::chrono::steady_clock::now() - s.started;
    if (!ended && r.killed.empty()) {
      if (elapsed > s.run.timeLimit) r.killed = "ran past its time limit";
      else if (ResidentMiB(s.pid) > s.run.memoryLimitMiB) r.killed = "used more memory than its limit";
      if (!r.killed.empty()) kill(-s.pid, SIGKILL);
    }
    if (!ended && s.run.signal && !signalled && elapsed >= s.run.signalAfter) {
      kill(s.pid, s.run.signal);
      signalled = true;
    }
    if (open) {
      pollfd p{s.outputFd, POLLIN, 0};
      // The 20 ms wait also paces the limit checks when the program is silent.
      if (poll(&p, 1, 20) > 0) {
        char buffer[65536];
        const ssize_t n = read(s.outputFd, buffer, sizeof buffer);
        if (n > 0) r.output.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR)) open = false;
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
      const pid_t done = waitpid(s.pid, &status, WNOHANG);
      if (done == s.pid) ended = true;
      // A grandchild holding the pipe must not keep the harness waiting past the child's end.
      if (ended && open && std::chrono::steady_clock::now() - s.started > s.run.timeLimit) open = false;
    }
  }
  close(s.outputFd);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count();
  // A child killed by SIGKILL, signal 9, gives 137.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace rl::test
