// Services of the operating system that scripts reach: shell commands, folders, paths and names.
#include "platform/SystemServices.h"

#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Wraps libc calls so that their results come back as strings and plain numbers, with the C
// resources released before each return. The special folders and the temporary file both take
// their place from environmentOr, which falls back when a variable holds no absolute path. The
// version text and the temporary path live in static strings, so a later call of the same function
// overwrites what the earlier pointer showed.
bool runShellCommand(const std::string& command, std::string& output, int& status) {
  output.clear();
  // Buffered output of this program goes out first; otherwise it could appear after what the
  // command writes to the same terminal or file.
  std::fflush(nullptr);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  // Waits for the shell to end, so the output has to be read to its end before this.
  int waited = pclose(pipe);
  if (waited == -1) return false;
  // An exit with 3 gives 3; an end by signal 9 gives 128 + 9 = 137.
  status = WIFEXITED(waited) ? WEXITSTATUS(waited) : WIFSIGNALED(waited) ? 128 + WTERMSIG(waited) : waited;
  return true;
}

namespace {

std::string environmentOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  // An unset, empty or relative value gives the fallback.
  return value && *value == '/' ? std::string(value) : fallback;
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) : std::string("/");
}

}  // namespace

std::string specialFolderPath(const std::string& name) {
  const std::string home = homeFolder();
  struct Entry {
    const char* name;
    const char* variable;
    const char* underHome;
  };
  static const Entry kFolders[] = {
      {"desktop", "XDG_DESKTOP_DIR", "Desktop"},      {"documents", "XDG_DOCUMENTS_DIR", "Documents"},
      {"downloads", "XDG_DOWNLOAD_DIR", "Downloads"}, {"music", "XDG_MUSIC_DIR", "Music"},
      {"pictures", "XDG_PICTURES_DIR", "Pictures"},   {"videos", "XDG_VIDEOS_DIR", "Videos"},
      {"config", "XDG_CONFIG_HOME", ".config"},       {"data", "XDG_DATA_HOME", ".local/share"},
      {"cache", "XDG_CACHE_HOME", ".cache"},
  };
  if (strcasecmp(name.c_str(), "home") == 0) return home;
  if (strcasecmp(name.c_str(), "temporary") == 0) return environmentOr("TMPDIR", "/tmp");
  // With home /home/u and XDG_MUSIC_DIR unset, "music" gives /home/u/Music; a home of "/" adds no
  // second slash and gives /Music.
  for (const Entry& entry : kFolders)
    if (strcasecmp(name.c_str(), entry.name) == 0)
      return environmentOr(entry.variable, home + (home == "/" ? "" : "/") + entry.underHome);
  return std::string();
}

std::string realFilePath(const std::string& path) {
  // With a null buffer realpath allocates the result, hence the free below.
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return std::string();
  std::string answer(resolved);
  std::free(resolved);
  return answer;
}

std::string linkTarget(const std::string& path) {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
  if (length <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(length));
}

const char* systemVersionText() {
  static std::string text;
  utsname names{};
  if (uname(&names) != 0) return nullptr;
  text = std::string(names.sysname) + " " + names.release;
  return text.c_str();
}

const char* newTemporaryFilePath() {
  static std::string path;
  path = environmentOr("TMPDIR", "/tmp");
  // "/var/tmp/" loses its slash before the name is added, while a bare "/" stays.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  path += "/xkXXXXXX";
  // mkstemp replaces the six X in place, so path then holds the real name.
  int fd = mkstemp(path.data());  // mode 0600, made only when the name was free
  if (fd < 0) return nullptr;
  // Only the descriptor is given up; the file stays and keeps the name taken.
  close(fd);
  return path.c_str();
}
