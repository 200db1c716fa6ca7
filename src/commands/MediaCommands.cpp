// Playing sounds and movies, and starting and stopping activities: players, group editing,
// object motion, sound recording and stacks in use.
#include "commands/MediaCommands.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "commands/ResultText.h"
#include "media/AudioClip.h"
#include "media/Player.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/ObjectType.h"
#include "objects/ScriptEngine.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/SoundRecording.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// The result's texts when a sound or a movie is not there.
constexpr char kNoSoundText[] = "no sound output";
constexpr char kNoSoundFoundText[] = "no sound found";
constexpr char kCannotLoadSoundText[] = "cannot load sound";
constexpr char kNoMovieText[] = "no movie is open";
// The longest name that is tried as a sound file's path.
constexpr uint32_t kLongestPath = 4096;

// An expression that may be absent: parsed with errors suppressed; when it does not parse the
// slot is empty and the scanner is back where it was. True when it parsed.
bool parseOptionalExpression(Scanner& scanner, Expression*& slot) {
  Scanner start(scanner);
  bool parsed = false;
  {
    SuppressedErrors suppressed;
    parsed = scanner.parseExpression(kWholeExpression, kCommaJoins, slot) == kScanToken;
  }
  if (!parsed) {
    delete slot;
    slot = nullptr;
    scanner.copyPositionFrom(start);
  }
  return parsed;
}

// One object reference that may be absent, as parseOptionalExpression.
bool parseOptionalReference(Scanner& scanner, ObjectRef*& slot) {
  Scanner start(scanner);
  bool parsed = false;
  {
    SuppressedErrors suppressed;
    parsed = Statement::parseReference(scanner, slot, kReferenceObject) == kScanToken;
  }
  if (!parsed) scanner.copyPositionFrom(start);
  return parsed;
}

// Whether the next word is the given word of the category; nothing is read.
bool nextWordIs(Scanner& scanner, int category, int kind, int code) {
  if (scanner.expectKeyword(category, kind, code) != kScanToken) return false;
  scanner.pushBack();
  return true;
}

// The activity word after start or stop: its code, or the compile error (`missing` when no
// token is left, `notWord` when the token is none) recorded and 0.
uint32_t parseActivityWord(Scanner& scanner, uint32_t missing, uint32_t notWord) {
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) {
    (void)failParse(missing, scanner);
    return 0;
  }
  const KeywordEntry* entry = nullptr;
  if (scanner.lookupKeyword(kCategoryActivityKind, entry) != kScanToken) {
    (void)failParse(notWord, scanner);
    return 0;
  }
  return entry->code;
}

// The stack that using names: the stack word or "this" starts a reference, anything else is an
// expression giving the stack's name. Records kCompileStartTarget when neither parses.
ScanStatus parseUsedStack(Scanner& scanner, ObjectRef*& object, Expression*& name) {
  if (nextWordIs(scanner, kCategoryExpression, kWordObject, kObjectStack) ||
      nextWordIs(scanner, kCategoryExpression, kWordObject, kOrdinalWordThis)) {
    if (!Statement::parseReference(scanner, object, kReferenceObject))
      return failParse(kCompileStartTarget, scanner);
    return kScanToken;
  }
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, name))
    return failParse(kCompileStartTarget, scanner);
  return kScanToken;
}

// The stack a start or stop of using names, or null: a reference must name a stack, a name is
// looked up from the default stack. With compile, the stack's script must compile too.
Stack* findUsedStack(ObjectRef* object, Expression* name, ScriptValue& context, bool compile) {
  Stack* stack = nullptr;
  if (object) {
    BaseObject* found = Statement::resolveObject(object, context);
    if (found && found->getType() == kStackType) stack = static_cast<Stack*>(found);
  } else if (name && gDefaultStack) {
    if (!name->evaluate(context)) return nullptr;
    const std::string text(context.getText().view());
    stack = gDefaultStack->resolveStackReference(StringRef(text.data(), static_cast<uint32_t>(text.size())));
  }
  if (stack && compile && !stack->parseScript(BaseObject::kParseWhenNeeded)) return nullptr;
  return stack;
}

// Whether the name can be a file's path: not empty, not too long, without a zero byte.
bool mayBePath(StringRef name) {
  return name.length && name.length <= kLongestPath && !std::memchr(name.pointer, 0, name.length);
}

// A new temporary clip (deleted when its playback ends) from the sound file at the path, or else
// from the content the name resolves to: a file reference's bytes (the clip named after the
// reference's last component), or the sound data the name itself holds (no name). Null with the
// outcome in the result when there is no content or it does not load.
AudioClip* loadTemporaryClip(StringRef key) {
  auto* clip = new (std::nothrow) AudioClip();
  if (!clip) {
    setResultText(kCannotLoadSoundText);
    return nullptr;
  }
  bool loaded = false;
  const std::string path = mayBePath(key) ? std::string(key.view()) : std::string();
  if (FileStream* file = path.empty() ? nullptr : FileStream::open(path.c_str(), "rb")) {
    loaded = clip->loadFromFile(key, file);
    (void)file->close();
    delete file;
  } else {
    ScriptValue contents;
    contents.setText(key);
    if (gScriptEngine) gScriptEngine->resolveValueSource(contents);
    // The resolver leaves a reason in the result for a name that is no reference.
    const bool reference = resultIsEmpty();
    const StringRef bytes = contents.getText();
    if (!bytes.length) {
      delete clip;
      setResultText(kNoSoundFoundText);
      return nullptr;
    }
    clearResult();
    if (!reference) {
      loaded = clip->loadFromBytes(StringRef(), bytes.pointer, bytes.length);
    } else if (FileStream* memory = FileStream::openMemory(bytes.pointer, bytes.length)) {
      loaded = clip->loadFromFile(key, memory);
      delete memory;
    }
  }
  if (!loaded) {
    delete clip;
    setResultText(kCannotLoadSoundText);
    return nullptr;
  }
  clip->setDeleteWhenDone();
  return clip;
}

}  // namespace

// --- Play and prepare ------------------------------------------------------------------------

PlayCommand::~PlayCommand() {
  delete name;
  delete tempo;
  delete location;
  delete options;
  delete stack;
}

void PlayCommand::parseOptionWords(Scanner& scanner) {
  auto word = [&scanner](int code) {
    return scanner.expectKeyword(kCategoryPlayOption, 0, code) == kScanToken;
  };
  if (word(kPlayStep)) {
    video = 1;
    if (word(kPlayForward)) stepForward = 1;
    else if (word(kPlayBack)) stepBack = 1;
  }
  if (word(kPlayPause)) pause = 1;
  if (word(kPlayResume)) pause = 0;
  if (word(kPlayStop)) stop = 1;
  if (word(kPlayAudioClip)) audio = 1;
  if (word(kPlayVideoClip)) video = 1;
  if (scanner.expectKeyword(kCategoryShowWord, 0, kShowBackground) == kScanToken) layer = kBackgroundLayer;
  else if (scanner.expectKeyword(kCategoryShowWord, 0, kShowCard) == kScanToken) layer = kCardLayer;
  if (word(kPlayPlayer)) player = 1;
  if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyId) == kScanToken)
    keyKind = kOrdinalById;
}

ScanStatus PlayCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  parseOptionWords(scanner);
  if (stop && !video && !player) {
    audio = 1;
    return kScanToken;
  }
  if (!audio && !video && !player) audio = 1;
  (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectUrl);
  if (!parseOptionalExpression(scanner, name)) {
    if (stepForward || stepBack || stop) return kScanToken;
    return failParse(kCompilePlayName, scanner);
  }
  if (scanner.expectKeyword(kCategoryExpression, kWordOf, 0) == kScanToken &&
      !parseReference(scanner, stack, kReferenceObject))
    return failParse(kCompilePlayStack, scanner);
  if (scanner.expectKeyword(kCategoryPlayOption, 0, kPlayLooping) == kScanToken) looping = 1;
  return parseTrailingClauses(scanner);
}

ScanStatus PlayCommand::parseTrailingClauses(Scanner& scanner) {
  if (video || player) {
    if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAt) == kScanToken &&
        !scanner.parseExpression(kWholeExpression, kCommaJoins, location))
      return failParse(kCompilePlayLocation, scanner);
    if (scanner.expectKeyword(kCategoryPlayOption, 0, kPlayOptions) == kScanToken &&
        !scanner.parseExpression(kWholeExpression, kCommaJoins, options))
      return failParse(kCompilePlayOptions, scanner);
    return kScanToken;
  }
  // The tempo and the notes after it are read and not used.
  if (scanner.expectKeyword(kCategoryPlayOption, 0, kPlayTempo) == kScanToken) {
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, tempo))
      return failParse(kCompilePlayTempo, scanner);
    (void)parseOptionalExpression(scanner, location);
  }
  return kScanToken;
}

ExecStatus PlayCommand::execute(ScriptValue& context) {
  clearResult();
  if (audio) stopCurrentSound();
  if (!name) {
    // The movie controls act on the newest open movie; with none there is nothing to act on.
    if (!audio && !gOpenPlayers.empty()) controlPlayer(gOpenPlayers.front());
    return kExecContinue;
  }
  Stack* searched = gDefaultStack;
  if (stack) {
    BaseObject* object = resolveObject(stack, context);
    searched = object ? object->getStack() : nullptr;
    if (!searched) return failRun(kRuntimePlayName);
  }
  if (!name->evaluate(context)) return failRun(kRuntimePlayName);
  if (context.kind == kValueArray) context.clear();
  const std::string key(context.getText().view());
  const StringRef keyRef(key.data(), static_cast<uint32_t>(key.size()));
  return audio ? playAudioClip(searched, keyRef) : playMovie(searched, keyRef);
}

ExecStatus PlayCommand::playAudioClip(Stack* searched, StringRef key) {
  if (!AudioClip::isSoundAvailable()) {
    setResultText(kNoSoundText);
    return kExecContinue;
  }
  BaseObject* found = nullptr;
  if (searched) {
    found = searched->findByOrdinal(static_cast<int>(keyKind), key, kAudioClipType);
    if (!found) found = searched->findObjectByTypeAndKey(kAudioClipType, key);
  }
  AudioClip* clip = found ? static_cast<AudioClip*>(found) : loadTemporaryClip(key);
  // A sound that is not there or does not load is an outcome in the result; the script goes on.
  if (clip) clip->schedulePlayback(looping != 0);
  return kExecContinue;
}

void PlayCommand::controlPlayer(Player* target) {
  if (pause) {
    (void)target->setPaused(true);
  } else if (stepForward || stepBack) {
    if (stepForward) target->stepForward();
    else target->stepBackward();
  } else if (stop) {
    // Waiting: a temporary player closes here once the play command makes them.
    (void)target->setPaused(true);
  } else if (prepareOnly == kPlay && !target->openAndPlay()) {
    (void)target->closeMovie();
  }
}

ExecStatus PlayCommand::playMovie(Stack* searched, StringRef key) {
  BaseObject* found = nullptr;
  if (player && searched && searched->currentCard)
    found = searched->currentCard->findControl(
        ControlDescriptor{static_cast<int>(keyKind), key, kPlayerType, static_cast<int>(layer)});
  if (found) {
    controlPlayer(static_cast<Player*>(found));
    return kExecContinue;
  }
  // Waiting: the open movies are searched by name and id once the play command makes temporary
  // players; until then a player control is only reached through the player word.
  if (pause || stop || stepForward || stepBack) {
    setResultText(kNoMovieText);
    return kExecContinue;
  }
  // Waiting: a video clip, a movie file or movie data opens in a temporary player once players
  // play movies.
  return executeNotBuilt();
}

// --- Start -----------------------------------------------------------------------------------

StartCommand::~StartCommand() {
  delete object;
  delete name;
}

ScanStatus StartCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (kind == kKindFromWords) {
    kind = parseActivityWord(scanner, kCompileStartNothing, kCompileStartKind);
    if (!kind) return kScanError;
  }
  if (kind == kActivityUsing) return parseUsedStack(scanner, object, name);
  if (kind == kActivityPlayer) scanner.pushBack();
  if (!parseReference(scanner, object, kReferenceObject)) return failParse(kCompileStartTarget, scanner);
  return kScanToken;
}

ExecStatus StartCommand::execute(ScriptValue& context) {
  if (kind == kActivityUsing) {
    Stack* used = findUsedStack(object, name, context, true);
    if (!used) return failRun(kRuntimeStartNoObject);
    // Put in use again, it moves to the end and hears the notice again.
    std::erase(gStacksInUse, used);
    gStacksInUse.push_back(used);
    noteMessagePathChanged();
    const SendStatus status = used->sendMessage(engineMessageText(kMessageStackInUseNotice), nullptr,
                                                kSendSetsTarget | kSendCallerHandles);
    return status == kSendError ? kExecError : kExecContinue;
  }
  BaseObject* target = resolveObject(object, context);
  if (!target) return failRun(kRuntimeStartNoObject);
  if (target->getType() == kPlayerType) {
    (void)static_cast<Player*>(target)->openAndPlay();
    return kExecContinue;
  }
  if (target->getType() != kGroupType) return failRun(kRuntimeStartNotPlayerOrGroup);
  Stack* owner = target->getStack();
  if (!owner) return failRun(kRuntimeStartNoObject);
  if (owner->hasFlagBit18()) return failRun(kRuntimeStartEditingRefused);
  owner->startEditingBackground(static_cast<Group*>(target));
  return kExecContinue;
}

// --- Stop ------------------------------------------------------------------------------------

StopCommand::~StopCommand() {
  delete object;
  delete name;
}

ScanStatus StopCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  kind = parseActivityWord(scanner, kCompileStopNothing, kCompileStopKind);
  if (!kind) return kScanError;
  if (kind == kActivityRecording) return kScanToken;
  if (kind == kActivityUsing) return parseUsedStack(scanner, object, name);
  if (kind == kActivityPlayer) scanner.pushBack();
  if (!parseOptionalReference(scanner, object) && kind != kActivityEditing)
    return failParse(kCompileStopObject, scanner);
  return kScanToken;
}

ExecStatus StopCommand::execute(ScriptValue& context) {
  if (kind == kActivityRecording) {
    stopSoundRecording();
    return kExecContinue;
  }
  if (kind == kActivityUsing) {
    Stack* used = findUsedStack(object, name, context, false);
    if (!used) return failRun(kRuntimeStartNoObject);
    // A stack that was not in use hears the release notice all the same.
    if (std::erase(gStacksInUse, used)) noteMessagePathChanged();
    (void)used->sendMessage(engineMessageText(kMessageStackReleasedNotice), nullptr,
                            kSendSetsTarget);  // a notice
    return kExecContinue;
  }
  BaseObject* target = nullptr;
  if (object) {
    target = resolveObject(object, context);
    if (!target) return failRun(kRuntimeStopNoObject);
  } else if (kind != kActivityEditing) {
    return failRun(kRuntimeStopNoObject);
  }
  switch (kind) {
    case kActivityEditing: {
      if (target && target->getType() != kGroupType) return failRun(kRuntimeStopEditingNotGroup);
      Stack* edited = target ? target->getStack() : gDefaultStack;
      if (edited) edited->stopEditingBackground();
      return kExecContinue;
    }
    case kActivityMoving:
      if (gPlatform) gPlatform->stopMoving(target, false);
      return kExecContinue;
    default:  // player and playing
      if (target->getType() == kPlayerType) {
        // Waiting: a temporary player closes here once the play command makes them.
        (void)static_cast<Player*>(target)->setPaused(true);
        return kExecContinue;
      }
      stopCurrentSound();
      return kExecContinue;
  }
}
