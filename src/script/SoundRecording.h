// Sound recording as scripts drive it: the recording settings applied, the outcome in the result.
#pragma once
#include <string>

// Stops any recording (writing it), then records into `destination` with the recording settings.
// The result is cleared on success, or holds the error text (with its number) on failure.
void startSoundRecording(const std::string& destination);
// Stops the recording and writes its file; nothing when none is under way. The result is cleared,
// or holds the export's error text when the file could not be written (the old file stays).
void stopSoundRecording();
// Whether a recording is under way.
bool soundRecordingActive();
