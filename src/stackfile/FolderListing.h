// The entries of the working folder, as the files and folders functions list them.
#pragma once
#include <string>

// Lists the files (or, with `folders`, the folders) of the working folder, one per line in
// byte order of their names, without "." and "..". The detailed form gives per line the name
// (with "%", "," and the line feed %-escaped), the size in bytes, 0, the change, modification and
// access times in seconds, the owner's and group's ids and the permission bits in octal,
// separated by commas. False (text empty) when the folder cannot be read.
bool listFolderEntries(bool folders, bool detailed, std::string& out);
