// The stack file header: the 8-byte header of the current format or the older 255-byte
// text preamble, the format version in force, and the fixed texts of the stack-file road.
#pragma once
#include <cstdint>

#include "stackfile/FileStream.h"

// The 8-byte header: 4 signature bytes, then the 4 digits of the format version.
inline constexpr char kStackFileSignature[] = "XKST";
inline constexpr uint32_t kStackFileHeaderSize = 8;
// The format this program writes and the newest it reads.
inline constexpr uint32_t kCurrentFormatVersion = 2700;
// Below this version the older preamble is written and the extended blocks are absent.
inline constexpr uint32_t kExtendedFormatVersion = 2700;
// The older header: a text preamble of this many bytes holding the marker.
inline constexpr uint32_t kPreambleSize = 255;
inline constexpr char kPreambleMarker[] = "XKSTACK";
// The bytes the older preamble opens with (its shell line and the marker's first letter): a text
// that begins with them, or with the signature, holds a whole stack file.
inline constexpr char kPreambleOpening[] = "#!/bin/sh\nX";
static_assert(sizeof kPreambleOpening - 1 == 11);
// The version characters stand this many bytes after the marker's start.
inline constexpr uint32_t kPreambleVersionOffset = 15;

// The format version in force while a stack file is read or written (2700 and above: the
// 8-byte header and the extended blocks).
extern uint32_t gFileFormatVersion;

// Reads the header. Answers 0 when accepted, with `versionText` (at least 8 bytes) holding the
// file's version text ("2.7"), or 2 when refused: the file is no stack file, or its version is
// newer than the program's, or its preamble went through a line-end conversion. The last two
// set `refusal` to their reason (kNewerVersionText, kLineEndsChangedText), which the caller
// reports; otherwise it is null. A file shorter than the header is refused.
int readStackFileHeader(FileStream* stream, char* versionText, const char*& refusal);
// Writes the header for gFileFormatVersion: the 8-byte header from 2700 on, else the preamble.
int writeStackFileHeader(FileStream* stream);
// The numeric version of a version text ("2.7" and "2.7.0.0" give 2700, "2.6.1" 2610); 0 when
// the text holds no version.
uint32_t formatVersionFromText(const char* versionText);
// The version text of a format version (2700 gives "2.7"); `out` holds at least 8 bytes.
void formatVersionText(uint32_t version, char* out);
// Compares the first three characters of two version texts byte by byte (<0, 0, >0); a null
// text counts as empty. Records compare a file's version text with the text of an older form.
int compareVersionText(const char* a, const char* b);

// Fixed failure texts the stack-file road leaves in the result variable.
inline constexpr char kNotAStackText[] = "file is not a stack";
inline constexpr char kNewerVersionText[] = "stack file was written by a newer xk.";
inline constexpr char kHeaderCutText[] = "file is damaged: the stack header is short.";
inline constexpr char kLineEndsChangedText[] =
    "stack file was damaged: its line ends were converted (copy it as binary data)";
inline constexpr char kBadStackRecordText[] = "file is damaged: can't read the stack record";
inline constexpr char kBadContentsText[] = "file is damaged: can't read the stack's objects";
inline constexpr char kStandaloneSaveText[] = "can't save built-in stack.";
inline constexpr char kNoFileNameText[] = "stack has no file name to save";
inline constexpr char kFolderPathText[] = "can't save: the path names a folder.";
// A save that fails: the new file cannot be made beside the old one, written, brought to the
// disk, or put in the old one's place.
inline constexpr char kOpenForWriteText[] = "can't open the file for writing";
inline constexpr char kWriteFailedText[] = "error writing the stack file";
inline constexpr char kSyncFailedText[] = "error writing the stack file out to the disk";
inline constexpr char kReplaceFailedText[] = "can't save: can't put the new file in place of the old one";
static_assert(sizeof kNotAStackText - 1 == 19);
static_assert(sizeof kNewerVersionText - 1 == 37);
static_assert(sizeof kHeaderCutText - 1 == 43);
static_assert(sizeof kStandaloneSaveText - 1 == 26);
static_assert(sizeof kNoFileNameText - 1 == 30);
static_assert(sizeof kFolderPathText - 1 == 36);
