// Running a program as a process of its own, its standard output read whole: the time it took,
// the time to its first output, its peak memory and its exit status.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace dhe::bench {

struct Ran {
  double Seconds = 0, FirstLineSeconds = -1;
  long PeakKiB = 0;
  int Exit = -1;
  std::string Output;
};

inline Ran RunProgram(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Ran ran;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  char buffer[65536];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    if (ran.FirstLineSeconds < 0)
      ran.FirstLineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ran.Output.append(buffer, std::size_t(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  struct rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  ran.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ran.PeakKiB = usage.ru_maxrss;
  ran.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

}  // namespace dhe::bench
