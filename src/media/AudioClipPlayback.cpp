// Audio clip playback: starting a clip on the output layer, polling it every 250 ms, telling the
// card when it ends, and the global volume the template clip keeps.
#include <new>

#include "media/AudioClip.h"
#include "media/AudioOutput.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

AudioClip* gPlayingAudioClip = nullptr;
Stack* gSoundOwnerStack = nullptr;

namespace {

constexpr uint32_t kPollMilliseconds = 250;
constexpr uint32_t kLoopRepeats = 65535;

bool gSoundLoops = false;
bool gSoundAvailable = false;

StringRef nameOf(const AudioClip* clip) { return StringRef::fromCString(clip->name ? clip->name : ""); }

// Queues playbackStopped with the clip's name to the card for the time `due`.
void queueStopped(Card* card, const AudioClip* clip, double due) {
  if (!card || !gPlatform) return;
  auto* parameter = new (std::nothrow) Parameter(nameOf(clip));
  (void)gPlatform->queueEngineMessage(card, engineMessageText(kMessagePlaybackStopped), due, parameter);
}

// The owner stack is taken (cleared) and its current card answered when the stack is open.
Card* takeOwnerCard() {
  Stack* owner = gSoundOwnerStack;
  gSoundOwnerStack = nullptr;
  return owner && owner->openCount ? owner->currentCard : nullptr;
}

}  // namespace

void AudioClip::setLooping(bool looping) { gSoundLoops = looping; }

bool AudioClip::isSoundAvailable() { return gSoundAvailable; }

void AudioClip::initSound() {
  gSoundAvailable = true;
  ScriptValue value;
  (void)getProperty(0, kPropertyPlayLoudness, value, StringRef(), false);
}

void AudioClip::schedulePlayback(bool looping) {
  setLooping(looping);
  gPlayingAudioClip = this;
  if (gPlatform)
    gPlatform->scheduleMessage(this, engineMessageText(kMessageSoundTimerMessage), kPollMilliseconds);
}

bool AudioClip::startDevicePlayback() {
  if (audio_output::isOpen()) return true;
  if (encoding == kMuLaw) {
    if (!convertMuLawTo8Bit()) return false;
  } else if (encoding == kStoredOrder) {
    convertToDeviceFormat();
  }
  // The playback's gain; the device volume itself stays what the global volume set.
  const uint32_t globalVolume = gTemplateAudioClip ? gTemplateAudioClip->volume : 100;
  const auto gain = static_cast<uint16_t>(globalVolume * volume * 65535u / 10000u);
  AudioFormat format;
  format.rate = sampleRate;
  format.channels = channels;
  format.bytesPerSample = bytesPerSample;
  return audio_output::start(samples, sampleByteCount, format, gSoundLoops ? kLoopRepeats : 1, gain);
}

void AudioClip::stopPlayback() {
  if (gPlatform) gPlatform->cancelMessages(this, StringRef());
  if (audio_output::isOpen()) audio_output::stop();
}

bool AudioClip::play() {
  if (startDevicePlayback()) {
    if (!gSoundOwnerStack) gSoundOwnerStack = gDefaultStack;
    if (audio_output::isDone()) {
      stopPlayback();
      return false;
    }
    return true;
  }
  // Without a device the sound ends when it would have ended; a clip without a finite length
  // ends at once.
  const uint64_t bytesPerSecond = uint64_t{sampleRate} * bytesPerSample * channels;
  const double seconds = bytesPerSecond ? static_cast<double>(sampleByteCount) / bytesPerSecond : 0;
  if (gPlatform && gDefaultStack) queueStopped(gDefaultStack->currentCard, this, gPlatform->now() + seconds);
  return false;
}

void AudioClip::deliverTimedMessage(StringRef, Parameter* parameters) {
  deleteParameterList(parameters);
  if (play()) {
    if (gPlatform)
      gPlatform->scheduleMessage(this, engineMessageText(kMessageSoundTimerMessage), kPollMilliseconds);
    return;
  }
  endPlayback();
}

void AudioClip::endPlayback() {
  if (gPlayingAudioClip == this) gPlayingAudioClip = nullptr;
  // The owner is cleared before the message, so that a handler that plays again keeps its own.
  if (Card* card = takeOwnerCard())
    (void)card->sendMessageWithText(engineMessageText(kMessagePlaybackStopped), nameOf(this));  // a notice
  if (deleteWhenDone_) delete this;
}

void stopCurrentSound() {
  AudioClip* clip = gPlayingAudioClip;
  if (!clip) return;
  clip->stopPlayback();
  gPlayingAudioClip = nullptr;
  // The end is told on the next turn, not inside the command that stopped the sound.
  if (Card* card = takeOwnerCard(); card && gPlatform) queueStopped(card, clip, gPlatform->now());
  if (clip->deleteWhenDone_) delete clip;
}

void forgetSoundOwnerStack(Stack* stack) {
  if (stack && gSoundOwnerStack == stack) gSoundOwnerStack = nullptr;
}

// --- Global volume -----------------------------------------------------------------------------

void AudioClip::refreshGlobalVolume() {
  if (!gSoundAvailable) {
    volume = 0;
    return;
  }
  if (audio_output::isOpen()) return;
  // The volume reads back what was set: 100 × the device value / 65535, rounded.
  const uint32_t value = audio_output::deviceVolume();
  const uint32_t percent = (value * 100 + 32767) / 65535;
  volume = static_cast<uint16_t>(percent > 100 ? 100 : percent);
}

void AudioClip::pushGlobalVolume() {
  audio_output::setDeviceVolume(static_cast<uint16_t>(volume * 65535u / 100u));
}
