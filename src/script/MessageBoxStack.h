// The message box stack: the one fixed name, the lookup the message box's users share, and the
// stack the program makes for itself when no stack of that name resolves.
#pragma once

class BaseObject;
class Stack;

// The name of the stack that is the message box.
inline constexpr const char* kMessageBoxStackName = "Message Box";

// The message box stack, looked up once and remembered in gMessageBoxStack (cleared when that
// stack is deleted). The lookup resolves the fixed name from the stack of `from` (the default
// stack when `from` is null), so that a stack of that name the scripts can reach (of the
// object's family, a file reference, an open stack, a stack file on the search path) is the
// message box. When none resolves and `make` is set, the program's own message box is made
// in memory, with a user interface only: without one the message box is the standard output.
// Null when none is found or made (no stack to resolve from, no memory).
Stack* messageBoxStack(BaseObject* from, bool make);
