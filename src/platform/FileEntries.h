// Typed entries of a file, kept as its user extended attributes: each entry is the attribute
// "user.<type>.<entry>", <type> four characters and <entry> its id or name.
#pragma once
#include <string>

// Each operation answers false with the error text when the file system refuses (no extended
// attributes on it, no such file, no such entry).

bool getFileEntry(const std::string& file, const std::string& type, const std::string& entry,
                  std::string& data, std::string& error);
bool setFileEntry(const std::string& file, const std::string& type, const std::string& entry,
                  const std::string& data, std::string& error);
bool deleteFileEntry(const std::string& file, const std::string& type, const std::string& entry,
                     std::string& error);
// Copies the entry of the first file to the second, under newEntry when it is not empty.
bool copyFileEntry(const std::string& from, const std::string& to, const std::string& type,
                   const std::string& entry, const std::string& newEntry, std::string& error);
// The entries of the file ("type,entry" per line, sorted), only those of the type when it is
// not empty.
bool listFileEntries(const std::string& file, const std::string& type, std::string& lines,
                     std::string& error);
