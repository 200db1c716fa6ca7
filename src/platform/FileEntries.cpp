// Typed entries of a file, kept as its user extended attributes.
#include "platform/FileEntries.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Stores, reads, removes, copies and lists data attached to a file as extended attributes.
// Attribute names are put together in one place from prefix, type and entry, and the listing takes
// them apart again, so the two must agree on the layout. A failing system call goes through one
// helper that turns errno into the error text and gives the false the operation returns. Nothing
// is kept between calls.
constexpr const char* kPrefix = "user.";

std::string attributeName(const std::string& type, const std::string& entry) {
  return kPrefix + type + "." + entry;
}

bool fail(std::string& error) {
  error = errno == ENOTSUP   ? "the file system keeps no entries"
          : errno == ENODATA ? "no such entry"
                             : std::strerror(errno);
  return false;
}

}  // namespace

bool getFileEntry(const std::string& file, const std::string& type, const std::string& entry,
                  std::string& data, std::string& error) {
  const std::string name = attributeName(type, entry);
  for (;;) {
    // A null buffer of length 0 asks only for the size. The value may change before it is read,
    // hence the loop.
    ssize_t size = getxattr(file.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return fail(error);
    data.resize(static_cast<size_t>(size));
    ssize_t got = getxattr(file.c_str(), name.c_str(), data.data(), data.size());
    if (got >= 0 && got <= size) {
      // A value that shrank since its size was asked is cut to the bytes read.
      data.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return fail(error);  // grew in between: ask again
  }
}

bool setFileEntry(const std::string& file, const std::string& type, const std::string& entry,
                  const std::string& data, std::string& error) {
  // Flags of 0 create the attribute or replace its value.
  if (setxattr(file.c_str(), attributeName(type, entry).c_str(), data.data(), data.size(), 0) != 0)
    return fail(error);
  return true;
}

bool deleteFileEntry(const std::string& file, const std::string& type, const std::string& entry,
                     std::string& error) {
  if (removexattr(file.c_str(), attributeName(type, entry).c_str()) != 0) return fail(error);
  return true;
}

bool copyFileEntry(const std::string& from, const std::string& to, const std::string& type,
                   const std::string& entry, const std::string& newEntry, std::string& error) {
  std::string data;
  // The second file is written only after the whole value was read, so a failed read leaves it
  // alone.
  return getFileEntry(from, type, entry, data, error) &&
         setFileEntry(to, type, newEntry.empty() ? entry : newEntry, data, error);
}

bool listFileEntries(const std::string& file, const std::string& type, std::string& lines,
                     std::string& error) {
  std::string names;
  for (;;) {
    ssize_t size = listxattr(file.c_str(), nullptr, 0);
    if (size < 0) return fail(error);
    names.resize(static_cast<size_t>(size));
    ssize_t got = listxattr(file.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<size_t>(got));
      break;
    }
    if (errno != ERANGE) return fail(error);
  }
  std::vector<std::string> entries;
  const size_t prefixLength = std::strlen(kPrefix);
  for (size_t at = 0; at < names.size();) {
    // The names come one after another, each ended by a zero byte: the string stops there and the
    // 1 steps over it.
    std::string name(names.c_str() + at);
    at += name.size() + 1;
    // user.<four-character type>.<entry>
    if (name.compare(0, prefixLength, kPrefix) != 0 || name.size() < prefixLength + 6 ||
        name[prefixLength + 4] != '.')
      continue;
    // "user.TEXT.128" gives "TEXT" and "128", listed as "TEXT,128". Only the dot after the type
    // counts, so an entry may itself contain dots.
    std::string entryType = name.substr(prefixLength, 4);
    if (!type.empty() && entryType != type) continue;
    entries.push_back(entryType + "," + name.substr(prefixLength + 5));
  }
  // The order is by characters, not numbers: "TEXT,10" comes before "TEXT,9".
  std::sort(entries.begin(), entries.end());
  // Not touched before this point, so a failure leaves the caller's text as it was.
  lines.clear();
  for (const std::string& line : entries) lines += (lines.empty() ? "" : "\n") + line;
  return true;
}
