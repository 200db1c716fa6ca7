// Engine-wide sound properties: the play loudness and the recording settings.
#include "script/EngineProperties.h"

#include <cstring>
#include <iterator>

#include "media/AudioClip.h"
#include "objects/Templates.h"
#include "script/EnginePropertyFamilies.h"
#include "script/ErrorCodes.h"
#include "script/PropertyRef.h"
#include "script/SoundRecording.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"
#include "values/StringRef.h"

// The six capture settings below are shared with code outside this file. The setter here stores
// one of the eight values in kRates, so a script that sets some other rate reads back the rate
// chosen for it and not its own number.
uint32_t gCaptureSampleRate = 22050;
// The setter stores 1 or 2 here, whatever number the script gives.
uint8_t gCaptureChannels = 1;
// The setter stores 8 or 16 here.
uint8_t gCaptureSampleBits = 8;
// Four characters and a closing zero. The setter overwrites the first four bytes and leaves the
// fifth alone, so the array stays a terminated string. The space in the default fills the fourth
// place.
char gCaptureCodec[5] = "raw ";
// Laid out like gCaptureCodec, four characters and a closing zero. Until a script sets it, it
// reads as four spaces.
char gCaptureSource[5] = "    ";
// A number from 13 to 16 that is 13 more than the index of its word in kCaptureFormatWords. The
// default 16 reads as "movie".
uint8_t gCaptureFileFormat = 16;

namespace engine_properties {
namespace {

// The order is part of the stored value: the getter subtracts 13 to find the word and the setter
// adds 13 to the word's index. The last word is also the fallback in both directions, so a new
// format cannot simply be added at the end.
constexpr const char* kCaptureFormatWords[] = {"aiff", "wave", "ulaw", "movie"};  // 13-16

// The seven thresholds of the recording rates and the eight rates they choose.
constexpr double kRateThresholds[] = {5512.5, 8000, 11025, 16000, 22050, 32000, 44100};
// This table has one entry more than kRateThresholds, so the index left by a search that passes
// every threshold still names a rate. Entry i is the rate for values up to threshold i, and the
// last entry takes what is above 44100.
constexpr uint32_t kRates[] = {5513, 8000, 11025, 16000, 22050, 32000, 44100, 48000};

}  // namespace

// Returns 1 once the value is filled in. A code outside this family gives 0 with the value
// untouched and no error recorded here, while a refusal by the template clip goes through fail,
// which records the error.
int getSoundProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  switch (code) {
    case kPropertyPlayLoudness:
    case kPropertyAudioSetting40:
      // The loudness is kept by the template audio clip and not in a global of this file, so
      // without that clip there is nothing to ask and the get is refused.
      if (!gTemplateAudioClip) return fail(node, kRuntimeObjectRefusedGet);
      return gTemplateAudioClip->getProperty(0, static_cast<int>(code), value, StringRef(), false)
                 ? 1
                 : fail(node, kRuntimeObjectRefusedGet);
    // The state is asked for at each get and not kept here, so a recording that has ended in the
    // meantime reads as false.
    case kPropertyRecording: value.setText(booleanText(soundRecordingActive())); return 1;
    case kPropertyRecordRate: value.setUnsigned(gCaptureSampleRate); return 1;
    case kPropertyRecordChannels: value.setUnsigned(gCaptureChannels); return 1;
    case kPropertyRecordSampleSize: value.setUnsigned(gCaptureSampleBits); return 1;
    // The length is given so that all four characters come back, including trailing spaces: the
    // default reads as "raw" and one space.
    case kPropertyRecordCompression: value.setText(gCaptureCodec, 4); return 1;
    case kPropertyRecordFormat: {
      // The test keeps the index inside the word table, because the global can be written from
      // other files. 14 gives index 1, "wave"; a number outside 13 to 16 gives index 3, "movie".
      const bool known = gCaptureFileFormat >= 13 && gCaptureFileFormat <= 16;
      value.setCString(kCaptureFormatWords[known ? gCaptureFileFormat - 13 : 3]);
      return 1;
    }
    // As with the compression, all four characters are given, so the default reads as four spaces
    // and not as empty.
    case kPropertyRecordInput: value.setText(gCaptureSource, 4); return 1;
    default: return 0;
  }
}

// Returns 1 when the setting is taken. It returns 0 both for a code outside this family and after
// a failed conversion, so the result alone does not tell the two apart.
int setSoundProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  // Taken once for three uses: the source text of errors, the four-character codes and the format
  // word.
  const StringRef text = value.getText();
  const uint32_t line = node.line, column = node.column;
  switch (code) {
    case kPropertyPlayLoudness:
    case kPropertyAudioSetting40:
      // A missing template clip and a clip that refuses the value end in the same error, with the
      // text the script gave as its source.
      if (!gTemplateAudioClip) return fail(node, kRuntimeObjectRefusedSet, text);
      return gTemplateAudioClip->setProperty(0, static_cast<int>(code), value, StringRef(), StringRef(),
                                             false)
                 ? 1
                 : fail(node, kRuntimeObjectRefusedSet, text);
    case kPropertyRecording: {
      bool on = false;
      // The conversion is handed the position and the error code, so a failure needs no further
      // recording here. A value that is neither true nor false leaves a running recording alone.
      if (!value.toBoolean(on, line, column, kRuntimeBadBooleanSetting)) return 0;
      // Only the record command starts a recording; false stops it and writes its file.
      if (!on) stopSoundRecording();
      return 1;
    }
    case kPropertyRecordRate: {
      double rate = 0;
      // Read as a fractional number because the first threshold, 5512.5, is not whole.
      if (!value.toDouble(rate, line, column, kRuntimeBadNumberSetting)) return 0;
      // Finds the first threshold that the rate does not exceed. For 12000 the loop passes 5512.5,
      // 8000 and 11025 and stops at i = 3, which chooses 16000. A rate equal to a threshold stays
      // there, so 22050 gives 22050. Zero and negative rates stop at i = 0 and give 5513, and
      // 96000 passes all seven and gives 48000.
      size_t i = 0;
      while (i < std::size(kRateThresholds) && rate > kRateThresholds[i]) ++i;
      gCaptureSampleRate = kRates[i];
      return 1;
    }
    case kPropertyRecordChannels: {
      uint16_t n = 0;
      // Read into a local, so a value that is no number leaves the old channel count in place.
      if (!readNumber16(node, value, kRuntimeBadNumberSetting, n)) return 0;
      // Out-of-range numbers are brought into range without an error: 0 and 1 give one channel,
      // and 2 or more gives two.
      gCaptureChannels = n > 1 ? 2 : 1;
      return 1;
    }
    case kPropertyRecordSampleSize: {
      uint16_t n = 0;
      if (!readNumber16(node, value, kRuntimeBadNumberSetting, n)) return 0;
      // Rounds up to a size that is supported: 0 to 8 give 8 bits, and 9 or more, for example 12
      // or 24, gives 16.
      gCaptureSampleBits = n <= 8 ? 8 : 16;
      return 1;
    }
    case kPropertyRecordCompression:
    case kPropertyRecordInput:
      // The copy below takes four bytes without looking at the length, so the length has to be
      // exactly four here. "raw" without its space is refused, and "raw " is taken.
      if (text.length != 4) {
        ScriptValue::recordError(
            code == kPropertyRecordCompression ? kRuntimeBadRecordCompression : kRuntimeBadRecordInput, 0,
            column, text);
        return 0;
      }
      // Copies four bytes and no terminator; the zero in the fifth byte of either array stays from
      // its initial value.
      std::memcpy(code == kPropertyRecordCompression ? gCaptureCodec : gCaptureSource, text.pointer, 4);
      return 1;
    case kPropertyRecordFormat: {
      // The match gives the word's index in the table, so "wave" gives 1 and is stored as 14.
      const int w = matchWord(text, kCaptureFormatWords);
      // "movie" and a word that matches nothing both end as 16. An unknown format is therefore no
      // error: it selects the movie format.
      gCaptureFileFormat = static_cast<uint8_t>(w >= 0 && w <= 2 ? 13 + w : 16);
      return 1;
    }
    // The code is not of this family. No error is recorded here, which leaves the caller free to
    // deal with the code otherwise.
    default: return 0;
  }
}

}  // namespace engine_properties
