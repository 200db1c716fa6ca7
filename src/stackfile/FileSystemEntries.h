// Making, renaming and removing entries of the file system: folders, aliases and files.
#pragma once

// Each takes a zero-terminated path and answers true on success, false when the system refused
// (errno tells why).

// Whether the path names a file (asFile: anything but a folder; an alias counts as a file,
// whatever it names) or a folder.
bool pathExists(const char* path, bool asFile);
// A new folder, readable and writable by everyone the process's mask allows.
bool createFolder(const char* path);
// A symbolic link at aliasPath that names target.
bool createAlias(const char* target, const char* aliasPath);
// Removes an empty folder.
bool deleteFolder(const char* path);
// Removes a file or an alias (the alias itself, never what it names).
bool deleteFile(const char* path);
// Gives a file, alias or folder another path (another folder of the same file system too).
// An entry already at the new path is never replaced: that is a failure (EEXIST).
bool renamePath(const char* from, const char* to);
