// xk-attach: writes a copy of a program built with the xk engine with stack files attached,
// so that the copy starts with the first stack (standalone mode) and finds the others by name.
//
//   xk-attach PROGRAM STACKFILE OUTPUT [NAME=STACKFILE ...]
//
// The stack files are appended to the copy; the attached-stack marker gets the first one's
// offset and the table of further attached stacks an entry for each NAME=STACKFILE.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "stackfile/AttachedStack.h"
#include "stackfile/StackFileHeader.h"

namespace {

bool readFile(const char* path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(bytes.data(), size));
}

// The single place in the program where the identifying bytes stand followed by `next`
// (the unpatched contents); npos when there is none or more than one.
size_t findUnique(const std::vector<char>& program, const char* id, size_t idLength, char next) {
  // memmem skips through a program of many megabytes quickly even in an unoptimised build.
  size_t found = std::string::npos;
  const char* start = program.data();
  const char* end = start + program.size();
  for (const char* at = start; at < end;) {
    const void* hit = memmem(at, static_cast<size_t>(end - at), id, idLength);
    if (!hit) break;
    const char* match = static_cast<const char*>(hit);
    at = match + 1;
    if (match + idLength >= end || match[idLength] != next) continue;
    if (found != std::string::npos) return std::string::npos;
    found = static_cast<size_t>(match - start);
  }
  return found;
}

bool looksLikeStackFile(const std::vector<char>& bytes) {
  if (bytes.size() >= kStackFileHeaderSize && std::memcmp(bytes.data(), kStackFileSignature, 4) == 0)
    return true;
  return bytes.size() >= kPreambleSize &&
         std::string(bytes.data(), kPreambleSize).find(kPreambleMarker) != std::string::npos;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "xk-attach: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: xk-attach PROGRAM STACKFILE OUTPUT [NAME=STACKFILE ...]\n");
    return 2;
  }
  std::vector<char> program, stack;
  if (!readFile(argv[1], program)) return fail(std::string("can't read ") + argv[1]);
  if (!readFile(argv[2], stack) || !looksLikeStackFile(stack))
    return fail(std::string(argv[2]) + " is not a stack file");

  // The unpatched marker: the identifying bytes followed by "X".
  char markerId[kAttachedStackMarkerIdLength];
  for (int i = 0; i < kAttachedStackMarkerIdLength; ++i) markerId[i] = gAttachedStackMarker[i];
  size_t marker = findUnique(program, markerId, sizeof markerId, 'X');
  if (marker == std::string::npos)
    return fail(
        std::string(argv[1]) +
        " has no free attached-stack marker (not an xk program, or one with a stack attached already)");
  char tableId[kAttachedTableIdLength];
  for (int i = 0; i < kAttachedTableIdLength; ++i) tableId[i] = gAttachedStackTable[i];
  size_t table = findUnique(program, tableId, sizeof tableId, '\0');
  if (table == std::string::npos && argc > 4)
    return fail(std::string(argv[1]) + " has no table for further stacks");
  if (argc - 4 > kAttachedTableEntries)
    return fail("at most " + std::to_string(kAttachedTableEntries) + " further stacks can be attached");

  std::vector<char> out = program;
  auto append = [&out](const std::vector<char>& bytes) -> uint64_t {
    while (out.size() % 16) out.push_back('\0');
    uint64_t offset = out.size();
    out.insert(out.end(), bytes.begin(), bytes.end());
    return offset;
  };

  uint64_t first = append(stack);
  if (first > 0xFFFFFFFFull) return fail("the program is too large");
  std::string digits = std::to_string(first);
  std::memset(out.data() + marker + kAttachedStackMarkerIdLength, 0,
              kAttachedStackMarkerSize - kAttachedStackMarkerIdLength);
  std::memcpy(out.data() + marker + kAttachedStackMarkerIdLength, digits.data(), digits.size());

  int count = 0;
  for (int i = 4; i < argc; ++i) {
    const char* equals = std::strchr(argv[i], '=');
    if (!equals || equals == argv[i]) return fail(std::string("expected NAME=STACKFILE, got ") + argv[i]);
    std::string name(argv[i], static_cast<size_t>(equals - argv[i]));
    if (name.size() >= static_cast<size_t>(kAttachedNameSize)) return fail("stack name too long: " + name);
    std::vector<char> extra;
    if (!readFile(equals + 1, extra) || !looksLikeStackFile(extra))
      return fail(std::string(equals + 1) + " is not a stack file");
    uint64_t offset = append(extra);
    if (offset >= 0xFFFFFFFFull) return fail("the program is too large");
    uint32_t stored = static_cast<uint32_t>(offset + 1);
    char* entry = out.data() + table + kAttachedTableIdLength + 1 + count * kAttachedEntrySize;
    std::memset(entry, 0, kAttachedEntrySize);
    std::memcpy(entry, name.data(), name.size());
    entry[kAttachedNameSize] = static_cast<char>(stored >> 24);
    entry[kAttachedNameSize + 1] = static_cast<char>(stored >> 16);
    entry[kAttachedNameSize + 2] = static_cast<char>(stored >> 8);
    entry[kAttachedNameSize + 3] = static_cast<char>(stored);
    ++count;
  }
  if (table != std::string::npos) out[table + kAttachedTableIdLength] = static_cast<char>(count);

  std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file) return fail(std::string("can't write ") + argv[3]);
  chmod(argv[3], 0755);
  return 0;
}
