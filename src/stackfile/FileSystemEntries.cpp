// Making, renaming and removing entries of the file system through the POSIX calls.
#include "stackfile/FileSystemEntries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool pathExists(const char* path, bool asFile) {
  struct stat info {};
  if (!path || ::lstat(path, &info) != 0) return false;  // an alias is a file of its own
  return S_ISDIR(info.st_mode) != asFile;
}

bool createFolder(const char* path) { return path && ::mkdir(path, 0777) == 0; }

bool createAlias(const char* target, const char* aliasPath) {
  return target && aliasPath && ::symlink(target, aliasPath) == 0;
}

bool deleteFolder(const char* path) { return path && ::rmdir(path) == 0; }

bool deleteFile(const char* path) { return path && ::unlink(path) == 0; }

bool renamePath(const char* from, const char* to) {
  if (!from || !to) return false;
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot refuse the replacement itself: look first.
  struct stat info {};
  if (::lstat(to, &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from, to) == 0;
}
