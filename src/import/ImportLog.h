// The state one stack import shares: its log of what it could not use, the format version of
// the stack being read and the largest object id seen.
#pragma once
#include <cstdint>
#include <string>

// The log text: a line naming the file, then one line per problem (each ends with a line feed).
extern std::string gImportLog;
// 1 or 2: the format version of the stack block; the layouts of several blocks depend on it.
extern int gImportFormat;
// The largest card, background, picture or sound id read so far.
extern uint32_t gImportLastId;

// Empties the log and resets the format to 1 and the last id to 0.
void resetImportState();
// Appends one formatted line (cut at 255 bytes) to the log.
void logImport(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Keeps gImportLastId at least as large as the id.
void noteImportedId(uint32_t id);
// A resource or block type word as its four characters (non-printing ones as '?').
std::string importTypeText(uint32_t type);
