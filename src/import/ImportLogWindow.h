// Showing the log of a stack import: the log stack's window, or standard error without one.
#pragma once

class Stack;

// The fixed name of the log stack, one of the system's own stacks.
inline constexpr char kImportLogStackName[] = "Import Log";

// Shows gImportLog (nothing when it is empty). Without a user interface its lines go to
// standard error. Otherwise the log stack (made on first use: one card, one locked scrolling
// field) shows the log in its field; the imported stack, when one was built, is opened first,
// and the log stack's window opens over the default stack in mode 3. Answers the log stack,
// or null when the lines went to standard error.
Stack* showImportLog(Stack* imported);
