// Sound recording as scripts drive it: the recording settings applied, the outcome in the result.
#include "script/SoundRecording.h"

#include <cstring>

#include "media/SoundRecorder.h"
#include "script/EngineProperties.h"
#include "script/ScriptGlobals.h"
#include "values/Variable.h"

namespace {

// The result empty, or holding a copy of the text.
void setResult(const std::string& text) {
  if (!gResultVariable) return;
  if (text.empty()) gResultVariable->clear();
  else (void)gResultVariable->value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

}  // namespace

void startSoundRecording(const std::string& destination) {
  stopSoundRecording();
  RecordingSettings settings;
  settings.format.rate = gCaptureSampleRate;
  settings.format.channels = gCaptureChannels;
  settings.format.bits = gCaptureSampleBits;
  settings.fileFormat = gCaptureFileFormat;
  std::memcpy(settings.codec, gCaptureCodec, sizeof settings.codec);
  std::string error;
  setResult(sound_recorder::start(destination, settings, error) ? std::string() : error);
}

void stopSoundRecording() {
  if (!sound_recorder::isRecording()) return;
  std::string error;
  setResult(sound_recorder::stop(error) ? std::string() : error);
}

bool soundRecordingActive() { return sound_recorder::isRecording(); }
