// A file written beside the file it replaces and put in its place only once it is whole.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

class FileStream;

// The steps of a replacement, in order; a failure names the step that failed.
enum class ReplacementStep : uint8_t {
  kCreate,      // making the temporary file beside the target
  kWrite,       // writing it (each write, and writing out what is buffered)
  kSync,        // waiting until its data are on the disk
  kRename,      // renaming it over the target
  kSyncFolder,  // waiting until the folder's new entry is on the disk (its failure is ignored)
};

// Test seam, null in the program and set only by tests: asked before each step (for kWrite
// before each write, with the file's size after that write; else with the bytes written) and
// answering 0 to let the step run or an errno value to make it fail as the system would.
// Tests use it to fail a chosen step or to stop a save at a chosen byte.
extern int (*gReplacementFault)(ReplacementStep step, uint64_t written);

// Replaces a file without a moment in which its path holds anything but the old file or the
// whole new one: the new contents go to a temporary file in the same folder, which is synced,
// renamed over the path, and the folder synced. A symbolic link at the path is followed to
// the file it leads to, which is replaced; the link stays.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  // Abandons the replacement unless it was committed.
  ~ReplacementFile();

  // Starts replacing the file at `path` (following symbolic links): creates the temporary file
  // in the target's folder with the target's permissions, or `newFileMode` when there is no
  // file yet. False when it cannot be made (failedStep() is kCreate, errno tells why).
  bool open(const char* path, mode_t newFileMode);
  // The stream writing the temporary file (null before open or after commit or abandon).
  FileStream* stream() const { return stream_; }
  // Writes out, syncs and closes the temporary file, renames it over the target and syncs the
  // folder. False when a step up to the rename fails: failedStep() says which and errno why,
  // the temporary file is gone and the target is as it was.
  bool commit();
  // Closes and removes the temporary file; the target is left as it was.
  void abandon();

  ReplacementStep failedStep() const { return failedStep_; }
  // The file being replaced: the path with symbolic links followed.
  const std::string& targetPath() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }

 private:
  bool fail(ReplacementStep step);

  std::string target_;
  std::string temporary_;
  FileStream* stream_ = nullptr;
  ReplacementStep failedStep_ = ReplacementStep::kCreate;
};
