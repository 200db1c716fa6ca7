// Showing the log of a stack import: the log stack's window, or standard error without one.
#pragma once

// The fixed name of the log stack, one of the system's own stacks.
inline constexpr char kImportLogStackName[] = "Import Log";

// Shows gImportLog. Without a user interface its lines go to standard error.
void showImportLog();
