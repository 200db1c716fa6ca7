// The settings store: keys kept as folders under $XDG_CONFIG_HOME/xk/, each key's type and value
// in one file.
#include "platform/SettingsStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

const char* const kSettingKeyPathRefused = "invalid key path";

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoSuchKey = "no such key";
constexpr const char* kCannotWrite = "can't write the key";
constexpr const char* kDefaultType = "string";
// The file in a key's folder that holds its type (first line) and its data (the rest). Key
// names never begin with '.', so it cannot be taken for a key.
constexpr const char* kValueFile = ".value";

// The key's folder, or false when the path is refused.
bool keyFolder(const std::string& keyPath, fs::path& folder) {
  if (keyPath.empty() || keyPath.front() == '/') return false;
  folder = settingsStoreFolder();
  size_t start = 0;
  for (;;) {
    size_t end = keyPath.find('/', start);
    std::string key = keyPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (key.empty() || key.front() == '.') return false;
    folder /= key;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

std::string settingsStoreFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return std::string(config) + "/xk";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "") + "/.config/xk";
}

bool readSetting(const std::string& keyPath, std::string& data, std::string& type, std::string& error) {
  fs::path folder;
  if (!keyFolder(keyPath, folder)) return error = kSettingKeyPathRefused, false;
  std::ifstream in(folder / kValueFile, std::ios::binary);
  if (!in) return error = kNoSuchKey, false;
  std::getline(in, type);
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool writeSetting(const std::string& keyPath, const std::string& data, const std::string& type,
                  std::string& error) {
  fs::path folder;
  if (!keyFolder(keyPath, folder)) return error = kSettingKeyPathRefused, false;
  std::error_code failed;
  fs::create_directories(folder, failed);
  const fs::path file = folder / kValueFile;
  const fs::path scratch = folder / ".value.new";
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    // A type is one line: a line feed in it would move the data.
    std::string line = type.empty() ? kDefaultType : type.substr(0, type.find('\n'));
    out << line << '\n' << data;
    if (!out.flush()) {
      fs::remove(scratch, failed);
      return error = kCannotWrite, false;
    }
  }
  fs::rename(scratch, file, failed);
  if (failed) return error = kCannotWrite, false;
  return true;
}

bool deleteSetting(const std::string& keyPath, std::string& error) {
  fs::path folder;
  if (!keyFolder(keyPath, folder)) return error = kSettingKeyPathRefused, false;
  std::error_code failed;
  if (!fs::is_directory(fs::symlink_status(folder, failed))) return error = kNoSuchKey, false;
  fs::remove_all(folder, failed);
  if (failed) return error = kCannotWrite, false;
  return true;
}

bool listSettingKeys(const std::string& keyPath, std::string& lines, std::string& error) {
  fs::path folder;
  if (!keyFolder(keyPath, folder)) return error = kSettingKeyPathRefused, false;
  std::error_code failed;
  if (!fs::is_directory(fs::symlink_status(folder, failed))) return error = kNoSuchKey, false;
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed)) {
    std::string name = entry.path().filename().string();
    if (!name.empty() && name.front() != '.' && entry.is_directory(failed)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  lines.clear();
  for (const std::string& name : names) lines += (lines.empty() ? "" : "\n") + name;
  return true;
}
