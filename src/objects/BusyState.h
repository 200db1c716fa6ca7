// The busy state of a long operation: while it lasts the program's windows show the busy cursor.
#pragma once
#include <cstdint>

class Stack;

// Set while the busy state lasts; the stack whose window shows it first (null for none).
extern uint8_t gBusy;
extern Stack* gBusyStack;

// Begins the busy state for the stack (or none). With flag 0 it lasts until the event loop next
// waits (the window-mode commands, before they open a window); nothing else ends it yet.
void beginBusy(Stack* stack, int flag);
// Ends the busy state when one is under way: the event loop calls it whenever it is about to wait.
void endBusyBeforeWait();
