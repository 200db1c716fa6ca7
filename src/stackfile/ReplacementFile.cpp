// Replacing a file whole: a temporary file beside it, synced and renamed over it.
#include "stackfile/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "stackfile/FileStream.h"

int (*gReplacementFault)(ReplacementStep step, uint64_t written) = nullptr;

namespace {

// As many links as the system follows when it opens a path.
constexpr int kMaxLinks = 40;
// The file name part kept in a temporary file's name, so that the name stays within the
// system's limit however long the target's name is.
constexpr size_t kMaxNameInTemporary = 200;
constexpr char kTemporarySuffix[] = ".save-XXXXXX";

int injectedFault(ReplacementStep step, uint64_t written) {
  return gReplacementFault ? gReplacementFault(step, written) : 0;
}

int checkWrite(uint64_t sizeAfterWrite) { return injectedFault(ReplacementStep::kWrite, sizeAfterWrite); }

// The folder part of a path with its final '/', or empty for a bare name.
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links from `path` to the file they lead to, which need not exist. False
// with errno ELOOP after too many links, or the errno of a link that cannot be read.
bool followLinks(std::string& path) {
  std::vector<char> buffer(PATH_MAX);
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) == buffer.size() || length == 0) {
      errno = length ? ENAMETOOLONG : ENOENT;
      return false;
    }
    std::string link(buffer.data(), static_cast<size_t>(length));
    path = link[0] == '/' ? link : folderOf(path) + link;
  }
  errno = ELOOP;
  return false;
}

// Waits until a folder's entries are on the disk. Failures are ignored: the rename has
// happened and the path holds the whole new file whatever happens here.
void syncFolder(const std::string& folder) {
  int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  (void)fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

ReplacementFile::~ReplacementFile() { abandon(); }

bool ReplacementFile::open(const char* path, mode_t newFileMode) {
  abandon();
  target_ = path ? path : "";
  if (target_.empty()) {
    errno = ENOENT;
    return fail(ReplacementStep::kCreate);
  }
  if (!followLinks(target_)) return fail(ReplacementStep::kCreate);
  if (int error = injectedFault(ReplacementStep::kCreate, 0)) {
    errno = error;
    return fail(ReplacementStep::kCreate);
  }

  std::string folder = folderOf(target_);
  std::string name = target_.substr(folder.size()).substr(0, kMaxNameInTemporary);
  std::string pattern = folder + name + kTemporarySuffix;
  int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor < 0) return fail(ReplacementStep::kCreate);
  temporary_ = pattern;
  struct stat old;
  mode_t mode = stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode;
  if (fchmod(descriptor, mode) != 0) {
    int error = errno;
    ::close(descriptor);
    errno = error;
    return fail(ReplacementStep::kCreate);
  }
  stream_ = FileStream::openDescriptorForWriting(descriptor);
  if (!stream_) return fail(ReplacementStep::kCreate);
  if (gReplacementFault) stream_->setWriteCheck(checkWrite);
  return true;
}

bool ReplacementFile::commit() {
  if (!stream_) {
    errno = EBADF;
    return fail(ReplacementStep::kWrite);
  }
  uint64_t written = stream_->size();
  if (stream_->flushOut() != 0) return fail(ReplacementStep::kWrite);
  if (int error = injectedFault(ReplacementStep::kSync, written)) {
    errno = error;
    return fail(ReplacementStep::kSync);
  }
  if (stream_->syncToDisk() != 0) return fail(ReplacementStep::kSync);
  int closed = stream_->close();
  delete stream_;
  stream_ = nullptr;
  if (closed != 0) return fail(ReplacementStep::kWrite);
  if (int error = injectedFault(ReplacementStep::kRename, written)) {
    errno = error;
    return fail(ReplacementStep::kRename);
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(ReplacementStep::kRename);
  temporary_.clear();
  if (injectedFault(ReplacementStep::kSyncFolder, written) == 0) syncFolder(folderOf(target_));
  return true;
}

void ReplacementFile::abandon() {
  delete stream_;
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReplacementFile::fail(ReplacementStep step) {
  int error = errno;
  abandon();
  failedStep_ = step;
  errno = error;
  return false;
}
