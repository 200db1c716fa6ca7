// The function nodes of RuntimeFunctions.h: members and destructors; the current time and the
// weekday names.
#include "functions/RuntimeFunctions.h"

#include <cerrno>
#include <cmath>
#include <string>

#include "functions/CryptoLibrary.h"
#include "functions/PointerFunctions.h"
#include "media/AudioClip.h"
#include "media/Player.h"
#include "objects/BaseObject.h"
#include "objects/DataTransfer.h"
#include "objects/MessageState.h"
#include "objects/StackList.h"
#include "platform/Platform.h"
#include "platform/ScreenRects.h"
#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/DateConversion.h"
#include "values/LocalTime.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// Left in the result when the clipboard cannot be read.
constexpr char kClipboardUnreadableText[] = "clipboard cannot be opened";
// The answer of the sound and of the movies when nothing plays.
constexpr char kNothingPlayingText[] = "done";
// The fixed answer of stackSpace: room enough for any script, in bytes.
constexpr char kStackSpaceText[] = "1048576";
// The engine's limits on script lines, statements of a do text, front scripts and back scripts:
// 0 stands for none, and the engine sets none of them.
constexpr char kScriptLimitsText[] = "0,0,0,0";

}  // namespace

// The list stays empty and the result says why when the crypto library cannot be started.
int CipherNamesFunction::evaluate(ScriptValue& context) {
  if (!listCiphers(context) && gResultVariable)
    gResultVariable->value.setText(StringRef::fromCString(kCryptoNotAvailableText));
  return 1;
}

// The first of the formats on the clipboard, in this order, names what it holds.
int ClipboardKindFunction::evaluate(ScriptValue& context) {
  if (!gClipboard || !gClipboard->open()) {
    context.setText(gEmptyText);
    if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(kClipboardUnreadableText));
    return 1;
  }
  struct Kind {
    int format;
    bool converted;
    const char* word;
  };
  static const Kind kKinds[] = {{kTransferFiles, false, "files"},
                                {kTransferObjects, false, "objects"},
                                {kTransferImage, true, "image"},
                                {kTransferPrivate, false, "private"},
                                {kTransferText, true, "text"}};
  const char* word = "empty";
  for (const Kind& kind : kKinds)
    if (gClipboard->hasFormat(kind.format, kind.converted)) {
      word = kind.word;
      break;
    }
  gClipboard->close();
  context.setCString(word);
  return 1;
}

// The names of the temporary players (the play command's), newest first, after an idle pass of
// every open movie.
int MovieNamesFunction::evaluate(ScriptValue& context) {
  if (gPlatform) gPlatform->timeStep(gPlatform->now(), gPlatform->now(), 1);
  std::string names;
  for (const Player* player : gOpenPlayers) {
    if (!player->isTemporary) continue;
    if (!names.empty()) names += '\n';
    names += player->name ? player->name : "";
  }
  if (names.empty()) context.setCString(kNothingPlayingText);
  else context.setText(names.data(), static_cast<uint32_t>(names.size()));
  return 1;
}

int ScreenColorsFunction::evaluate(ScriptValue& value) {
  value.setNumber(std::ldexp(1.0, gPlatform ? gPlatform->getScreenDepth() : 0));
  return 1;
}

int ScriptLimitsFunction::evaluate(ScriptValue& context) {
  context.setCString(kScriptLimitsText);
  return 1;
}

int SecondsFunction::evaluate(ScriptValue& value) {
  value.setNumber(std::floor(currentTime()));
  return 1;
}

int ModifierKeyFunction::evaluate(ScriptValue& context) {
  context.setCString(keyStateWord(gPlatform && (gPlatform->getModifierState() & kShiftKeyBit)));
  return 1;
}

// The name of the clip the play command started while it plays.
int PlayingSoundFunction::evaluate(ScriptValue& context) {
  if (!gPlayingAudioClip) {
    context.setCString(kNothingPlayingText);
    return 1;
  }
  context.setCString(gPlayingAudioClip->name ? gPlayingAudioClip->name : "");
  return 1;
}

// The file of each open stack, one per line (empty for a stack never saved).
int OpenStackFilesFunction::evaluate(ScriptValue& context) {
  context.setText(gEmptyText);
  if (gOpenStacks) gOpenStacks->listProperty(context, kPropertyFileName);
  return 1;
}

int FixedTextFunction::evaluate(ScriptValue& context) {
  context.setCString(kStackSpaceText);
  return 1;
}

// The last error number the C library recorded.
int SystemErrorFunction::evaluate(ScriptValue& value) {
  value.setNumber(static_cast<unsigned>(errno));
  return 1;
}

// Sixty ticks make a second, as in the wait command's time unit.
int ScaledClockFunction::evaluate(ScriptValue& value) {
  value.setNumber(std::floor(currentTime() * 60));
  return 1;
}

int CurrentTimeFunction::evaluate(ScriptValue& value) {
  formatCurrentTime(0, value);
  return 1;
}

int VersionFunction::evaluate(ScriptValue& value) {
  if (gVersionText) value.setText(StringRef::fromCString(gVersionText));
  else value.setText(gEmptyText);
  return 1;
}

// How many event waits are under way: the main loop's and those of wait, modal windows and
// blocking reads.
int ShortStatusFunction::evaluate(ScriptValue& value) {
  value.setNumber(gPlatform ? gPlatform->waitDepth() : 0);
  return 1;
}

int WeekdayNamesFunction::evaluate(ScriptValue& value) {
  listWeekdayNames(0, value);
  return 1;
}

ScanStatus InsertedScriptsFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseWithoutArguments(*this, scanner, articleFlag);
}

// The long ids of the objects of the ring's entries that are not marked removed, from the head.
int InsertedScriptsFunction::evaluate(ScriptValue& context) {
  ListNode* ring = front == kFront ? gFrontScripts : gBackScripts;
  context.setText(gEmptyText);
  ScriptValue id(context);
  bool first = true;
  ListNode* entry = ring;
  while (entry) {
    auto* script = static_cast<ScriptObjectEntry*>(entry);
    if (!script->removed && script->object) {
      id.clear();
      script->object->getFullIdText(id);
      (void)context.appendText(id.getText(), kAppendLineFeed, first);
      first = false;
    }
    entry = entry->next;
    if (entry == ring) break;
  }
  context.makeTextOwned();
  return 1;
}

ScanStatus ScreenRectsFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseWithoutArguments(*this, scanner, articleFlag);
}

int ScreenRectsFunction::evaluate(ScriptValue& value) {
  listScreenRects(value, false, allScreens != 0);
  return 1;
}
