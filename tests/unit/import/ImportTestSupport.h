// Shared helpers of the HyperCard import tests: the outside fixtures, files and the tools
// that wrap stacks in their containers.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "import/ImportLog.h"
#include "import/ImportedStack.h"

namespace import_test {

// The HyperCard fixtures, read in place: $XK_SHARED_FIXTURES, else ../shared/fixtures beside the
// project (one folder further up for a worktree under its own folder). Empty when missing.
inline std::string hypercardFolder() {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates;
  if (const char* shared = std::getenv("XK_SHARED_FIXTURES")) candidates.emplace_back(shared);
  fs::path root(XK_SOURCE_DIR);
  candidates.push_back(root / ".." / "shared" / "fixtures");
  candidates.push_back(root / ".." / ".." / "shared" / "fixtures");
  for (const fs::path& folder : candidates) {
    if (fs::is_directory(folder / "hypercard" / "HyperCardPreview")) return (folder / "hypercard").string();
  }
  return std::string();
}

inline std::string preview(const std::string& name) {
  return hypercardFolder() + "/HyperCardPreview/" + name;
}
inline std::string stackimport(const std::string& name) { return hypercardFolder() + "/stackimport/" + name; }

#define XK_REQUIRE_HYPERCARD_FIXTURES()                                                            \
  do {                                                                                             \
    if (import_test::hypercardFolder().empty()) GTEST_SKIP() << "no ../shared/fixtures/hypercard"; \
  } while (0)

inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs the first pass over bytes with a fresh import state; the answer is parseBytes's.
inline int parse(ImportedStack& stack, const std::vector<uint8_t>& bytes) {
  resetImportState();
  return stack.parseBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

inline bool logHas(const std::string& text) { return gImportLog.find(text) != std::string::npos; }

// A temporary folder removed with the object.
struct TempFolder {
  std::string path;
  TempFolder() {
    char pattern[] = "/tmp/xk-import-XXXXXX";
    path = mkdtemp(pattern) ? pattern : "";
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// Runs a shell command; true when it exits with 0.
inline bool run(const std::string& command) {
  return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

inline bool haveTool(const char* name) { return run(std::string("command -v ") + name); }

}  // namespace import_test
