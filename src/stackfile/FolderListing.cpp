// Listing the working folder.
#include "stackfile/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Reads the working folder entry by entry, keeps the entries of the wanted kind and joins their
// sorted lines. In the detailed form the name is escaped before the numbers are added, so that a
// comma or line feed in it cannot pass for a separator: "a,b" becomes "a%2Cb".
std::string escapeName(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p) {
    if (*p == '%' || *p == ',' || *p == '\n') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(*p));
      out += code;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

bool listFolderEntries(bool folders, bool detailed, std::string& out) {
  out.clear();
  DIR* folder = opendir(".");
  if (!folder) return false;
  std::vector<std::string> lines;
  while (dirent* entry = readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat info {};
    // stat follows links, so a link to a folder is listed among the folders here, while pathExists
    // counts it as a file.
    if (stat(entry->d_name, &info) != 0) continue;  // a link to nothing, or gone meanwhile
    if (S_ISDIR(info.st_mode) != folders) continue;
    if (!detailed) {
      lines.emplace_back(entry->d_name);
      continue;
    }
    // At most 112 characters are needed: four numbers of up to 20, two ids of up to 10, three
    // octal digits, the 0 and eight commas.
    char details[160];
    std::snprintf(details, sizeof details, ",%lld,0,%lld,%lld,%lld,%u,%u,%03o",
                  static_cast<long long>(info.st_size), static_cast<long long>(info.st_ctime),
                  static_cast<long long>(info.st_mtime), static_cast<long long>(info.st_atime),
                  static_cast<unsigned>(info.st_uid), static_cast<unsigned>(info.st_gid),
                  static_cast<unsigned>(info.st_mode & 0777));
    lines.push_back(escapeName(entry->d_name) + details);
  }
  closedir(folder);
  std::sort(lines.begin(), lines.end());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return true;
}
