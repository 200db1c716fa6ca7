// The entry of HyperCard stack import: a file that is not a stack of the system's own format.
#pragma once

class FileStream;
class Stack;

// Imports a HyperCard stack (a plain data fork, MacBinary or BinHex 4.0) from the stream.
// The import state is reset and gImportLog gets a line naming the file, then one line per
// problem; a log that holds more than that line is shown (showImportLog). The new stack joins
// the open stacks, owned by the first, and keeps no file path: saving it asks for one rather
// than writing over the foreign file. 0 with the new stack stored through `stack`; 2 on
// failure, with `stack` untouched.
int importStackFile(const char* path, FileStream* stream, Stack*& stack);
