// The settings store: keys kept as folders under $XDG_CONFIG_HOME/xk/, each key's type and value
// in one file, so that settings survive the program.
#pragma once
#include <string>

// Every operation takes a key path: keys separated by '/', relative to the store. A path that
// is absolute, or has an empty key, "." or "..", is refused: the operation answers false with
// error set to kSettingKeyPathRefused, and nothing outside the store is touched.
extern const char* const kSettingKeyPathRefused;

// The folder of the store: $XDG_CONFIG_HOME/xk, else $HOME/.config/xk.
std::string settingsStoreFolder();

// Reads the key's data and type. False, with the error text, when the path is refused or the
// key holds no value.
bool readSetting(const std::string& keyPath, std::string& data, std::string& type, std::string& error);

// Stores data with its type ("string" when empty) under the key, making the keys on the way;
// the file is replaced whole, so a failed write leaves the old value. False with the error text.
bool writeSetting(const std::string& keyPath, const std::string& data, const std::string& type,
                  std::string& error);

// Deletes the key with its value and every key below it. False with the error text when the
// path is refused or no such key exists.
bool deleteSetting(const std::string& keyPath, std::string& error);

// The names of the keys directly below the key, sorted, one per line (empty when it has none).
// False with the error text when the path is refused or no such key exists.
bool listSettingKeys(const std::string& keyPath, std::string& lines, std::string& error);
