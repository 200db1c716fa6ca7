// Replays a fuzz target's seeds and a fixed series of mutations of them, for the test suite: the
// same inputs on every run, under the build's sanitizers, without libFuzzer.
#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Input = std::vector<uint8_t>;

// The input being run, written out when a sanitizer ends the process so the finding can be
// replayed (`<target> <file>` replays one file).
const Input* gCurrentInput = nullptr;
std::string gCrashPath;

void saveCurrentInput() {
  if (!gCurrentInput || gCrashPath.empty()) return;
  if (FILE* out = std::fopen(gCrashPath.c_str(), "wb")) {
    std::fwrite(gCurrentInput->data(), 1, gCurrentInput->size(), out);
    std::fclose(out);
    std::fprintf(stderr, "smoke: the failing input is in %s\n", gCrashPath.c_str());
  }
}

// A trap or an abort of the target's own checks: the input is saved, then the signal ends the
// process as it would have.
void saveAndRaise(int signal) {
  saveCurrentInput();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void runOne(const Input& input) {
  gCurrentInput = &input;
  // A copy of exactly the input's size, so that reads past its end reach the sanitizer.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[input.empty() ? 1 : input.size()]);
  std::copy(input.begin(), input.end(), bytes.get());
  (void)LLVMFuzzerTestOneInput(bytes.get(), input.size());
  gCurrentInput = nullptr;
}

// Every regular file under the path (or the path itself), sorted by name; unreadable files are
// skipped.
std::vector<Input> readSeeds(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    files.push_back(path);
  } else if (std::filesystem::is_directory(path, error)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
      if (entry.is_regular_file(error)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<Input> seeds;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (in) seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

// Values that sit on the edges of counts, offsets and signs, one to four bytes wide.
constexpr std::array<uint32_t, 10> kEdgeValues = {0,      1,      0x7F,       0x80,       0xFF,
                                                  0x7FFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

// One random change of the input: a flipped bit, an edge value (1, 2 or 4 bytes, big-endian),
// random bytes inserted, a range erased, duplicated or replaced by bytes of another seed, or the
// end cut off. The input never grows past maxSize.
void mutate(Input& input, const std::vector<Input>& seeds, std::mt19937& random, size_t maxSize) {
  auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
  switch (random() % 7) {
    case 0:
      if (!input.empty()) input[below(input.size())] ^= static_cast<uint8_t>(1u << (random() % 8));
      break;
    case 1: {
      if (input.empty()) break;
      const uint32_t value = kEdgeValues[below(kEdgeValues.size())];
      const size_t width = size_t{1} << below(3);
      const size_t at = below(input.size());
      for (size_t i = 0; i < width && at + i < input.size(); ++i)
        input[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
      break;
    }
    case 2: {
      const size_t count = 1 + below(16);
      if (input.size() + count > maxSize) break;
      Input bytes(count);
      for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
      input.insert(input.begin() + static_cast<std::ptrdiff_t>(below(input.size() + 1)), bytes.begin(),
                   bytes.end());
      break;
    }
    case 3: {
      if (input.empty()) break;
      const size_t at = below(input.size());
      const size_t count = 1 + below(std::min<size_t>(input.size() - at, 64));
      input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                  input.begin() + static_cast<std::ptrdiff_t>(at + count));
      break;
    }
    case 4: {
      if (input.empty()) break;
      const size_t at = below(input.size());
      const size_t count = 1 + below(std::min<size_t>(input.size() - at, 64));
      if (input.size() + count > maxSize) break;
      const Input range(input.begin() + static_cast<std::ptrdiff_t>(at),
                        input.begin() + static_cast<std::ptrdiff_t>(at + count));
      input.insert(input.begin() + static_cast<std::ptrdiff_t>(below(input.size() + 1)), range.begin(),
                   range.end());
      break;
    }
    case 5: {
      const Input& other = seeds[below(seeds.size())];
      if (other.empty() || input.empty()) break;
      const size_t from = below(other.size());
      const size_t at = below(input.size());
      const size_t count = std::min({other.size() - from, input.size() - at, 1 + below(64)});
      std::copy_n(other.begin() + static_cast<std::ptrdiff_t>(from), count,
                  input.begin() + static_cast<std::ptrdiff_t>(at));
      break;
    }
    default:
      if (!input.empty()) input.resize(below(input.size()));
      break;
  }
}

}  // namespace

// Usage: <target> <seed file or folder> [mutations]. Runs every seed, then the given number
// (default 1,000) of mutated seeds, each with one to four changes, from a fixed random seed.
// Exits 0 when every input ran; a sanitizer report ends the process with its own status.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s seeds [mutations]\n", argv[0]);
    return 2;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  const unsigned long mutations = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000;
  gCrashPath = std::filesystem::path(argv[0]).filename().string() + "-failing-input";
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(saveCurrentInput);
#endif
  std::signal(SIGILL, saveAndRaise);
  std::signal(SIGABRT, saveAndRaise);

  std::vector<Input> seeds = readSeeds(argv[1]);
  if (seeds.empty()) seeds.emplace_back();
  size_t largest = 0;
  for (const Input& seed : seeds) {
    runOne(seed);
    largest = std::max(largest, seed.size());
  }
  const size_t maxSize = std::max<size_t>(4096, largest * 2);

  std::mt19937 random(20261227u);
  for (unsigned long i = 0; i < mutations; ++i) {
    Input input = seeds[random() % seeds.size()];
    for (unsigned changes = 1 + random() % 4; changes > 0; --changes) mutate(input, seeds, random, maxSize);
    runOne(input);
  }
  std::printf("%zu seeds and %lu mutations ran\n", seeds.size(), mutations);
  return 0;
}
