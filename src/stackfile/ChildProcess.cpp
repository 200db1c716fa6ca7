// Starting child processes from an argument vector, with pipes.
#include "stackfile/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "stackfile/FileStream.h"

// Turns a command line into an argument vector and runs it as a child process without a shell.
// startProcess splits the line with splitCommandLine, makes the pipes asked for, describes the
// child's descriptors and signals to posix_spawnp, and wraps this program's pipe ends in
// FileStream objects. The child inherits this program's environment through environ.
extern char** environ;

bool splitCommandLine(StringRef line, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false;
  for (uint32_t i = 0; i < line.length; ++i) {
    const char c = static_cast<char>(line.pointer[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    // Set before any quote is looked at, so '' yields an empty word. Adjacent pieces join: a'b c'd
    // is the single word ab cd.
    inWord = true;
    if (c == '\'') {
      uint32_t end = i + 1;
      while (end < line.length && line.pointer[end] != '\'') ++end;
      if (end >= line.length) {
        words.clear();
        return false;
      }
      word.append(reinterpret_cast<const char*>(line.pointer) + i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      uint32_t j = i + 1;
      for (; j < line.length && line.pointer[j] != '"'; ++j) {
        const char d = static_cast<char>(line.pointer[j]);
        // Skips the backslash so that only the byte after it is kept. Before other letters the
        // backslash stays: "a\n" keeps both the backslash and the n.
        if (d == '\\' && j + 1 < line.length && std::strchr("\"\\$", line.pointer[j + 1])) ++j;
        word.push_back(static_cast<char>(line.pointer[j]));
      }
      if (j >= line.length) {
        words.clear();
        return false;
      }
      i = j;
    } else if (c == '\\' && i + 1 < line.length) {
      word.push_back(static_cast<char>(line.pointer[++i]));
    } else {
      word.push_back(c);
    }
  }
  if (inWord) words.push_back(word);
  return true;
}

bool startProcess(StringRef commandLine, StringRef document, bool readable, bool writable, bool detached,
                  StartedProcess& started, std::string& error) {
  std::vector<std::string> words;
  if (!splitCommandLine(commandLine, words)) {
    error = "a quote is not closed";
    return false;
  }
  if (document.length) words.emplace_back(reinterpret_cast<const char*>(document.pointer), document.length);
  if (words.empty()) {
    error = "no program named";
    return false;
  }
  // A process that ends before reading all that was written must not end this program.
  std::signal(SIGPIPE, SIG_IGN);

  // The value -1 marks an end that was not opened, so closeAll can run after any failure.
  int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
  auto closeAll = [&] {
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
      if (fd >= 0) ::close(fd);
  };
  // Close-on-exec keeps the pipe ends out of the child; with a copy of its own input's write end
  // it would never see that input end. The copies made by dup2 below stay open.
  if ((writable && pipe2(toChild, O_CLOEXEC) != 0) || (readable && pipe2(fromChild, O_CLOEXEC) != 0)) {
    error = std::strerror(errno);
    closeAll();
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if (writable) posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (readable) posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  // The child starts with the default action for SIGPIPE, whatever this program does with it.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // An ignored signal stays ignored across exec, and the set above takes effect only with this
  // flag.
  short flags = POSIX_SPAWN_SETSIGDEF;
  if (detached) {
    flags |= POSIX_SPAWN_SETPGROUP;
    // Group 0 means a new group whose id is the child's own process id.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawnattr_setflags(&attributes, flags);

  // The pointers lead into words, which must stay unchanged until the spawn; the list ends with a
  // null.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t process = 0;
  const int result = posix_spawnp(&process, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    // posix_spawnp returns the error number itself rather than setting errno.
    error = std::strerror(result);
    closeAll();
    return false;
  }
  started.process = process;
  if (writable) {
    ::close(toChild[0]);
    started.input = FileStream::openDescriptor(toChild[1], false);
  }
  // The child's write end must be closed here, or reading the output would never meet its end.
  if (readable) {
    ::close(fromChild[1]);
    started.output = FileStream::openDescriptor(fromChild[0], true);
  }
  return true;
}

// Signal 0 sends nothing and only tests whether the process exists and may be signalled.
bool sendSignal(pid_t process, int signal) { return process > 1 && ::kill(process, signal) == 0; }

pid_t currentProcessId() { return getpid(); }
