// Running a peer program for the benchmarks: its wall-clock time and its output, and temporary
// files that hold the work it is given.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

// One run of a program: its wall-clock time and what it printed, trailing white space removed.
struct ProcessRun {
  bool ok = false;
  double nanoseconds = 0;
  std::string output;
};

// Runs the program with the arguments, its standard output read through a pipe and its
// standard error discarded. Fails (ok false) when it cannot be started or does not exit with 0.
inline ProcessRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  ProcessRun run;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return run;
  }
  char buffer[4096];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) run.output.append(buffer, static_cast<size_t>(got));
    else if (errno != EINTR) break;
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  const auto elapsed = std::chrono::steady_clock::now() - start;
  run.nanoseconds = std::chrono::duration<double, std::nano>(elapsed).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  while (!run.output.empty() && std::isspace(static_cast<unsigned char>(run.output.back())))
    run.output.pop_back();
  return run;
}

// A temporary file holding the text, removed with the object.
class TemporaryFile {
 public:
  TemporaryFile(const std::string& text, const char* suffix) {
    std::string pattern = std::string("/tmp/xk-bench-XXXXXX") + suffix;
    const int descriptor = mkstemps(pattern.data(), static_cast<int>(std::strlen(suffix)));
    if (descriptor < 0) return;
    close(descriptor);
    std::ofstream(pattern) << text;
    path_ = pattern;
  }
  ~TemporaryFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
