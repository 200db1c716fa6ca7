// Services of the operating system that scripts reach: shell commands, folders, paths and names.
#pragma once
#include <string>

// Runs the command through /bin/sh -c and collects its standard output. False only when the
// command could not be started; otherwise status is its exit status (128 + the signal number
// when a signal ended it).
bool runShellCommand(const std::string& command, std::string& output, int& status);

// The folder a name stands for ("home", "desktop", "documents", "downloads", "music",
// "pictures", "videos", "temporary", "config", "data", "cache"), from the XDG variables and
// their defaults; names are compared without case. Empty for a name that is none of these.
std::string specialFolderPath(const std::string& name);

// The path with its links and "." and ".." resolved; empty when the path does not exist.
std::string realFilePath(const std::string& path);

// The target a symbolic link names; empty when the path is no link.
std::string linkTarget(const std::string& path);

// The system's name and release, from uname ("Linux 6.1.0-18-amd64").
const char* systemVersionText();

// Creates a new empty file of mode 0600 in $TMPDIR (else /tmp) and answers its path; null when
// no file could be made. The text stays valid until the next call.
const char* newTemporaryFilePath();
