// Playing sounds and movies, and starting and stopping activities: players, group editing,
// object motion, sound recording and stacks in use.
#include "commands/MediaCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "commands/ResultText.h"
#include "media/AudioClip.h"
#include "media/Player.h"
#include "media/VideoClip.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/ObjectType.h"
#include "objects/ScriptEngine.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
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
constexpr char kNoMovieFoundText[] = "no movie found";
// The longest name that is tried as a sound file's path, and as a movie file's.
constexpr uint32_t kLongestPath = 4096;
constexpr uint32_t kLongestMoviePath = 259;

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

// Whether the name is the path of an existing file that a movie can be played from.
bool isMovieFilePath(StringRef name) {
  if (!name.length || name.length > kLongestMoviePath || std::memchr(name.pointer, 0, name.length))
    return false;
  const std::string path(name.view());
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), R_OK) == 0;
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
    // The movie controls act on the newest open movie; with none they tell so.
    if (audio) return kExecContinue;
    if (gOpenPlayers.empty()) setResultText(kNoMovieText);
    else controlPlayer(gOpenPlayers.front());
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
  return audio ? playAudioClip(searched, keyRef) : playMovie(searched, keyRef, context);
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
    if (target->isTemporary) (void)target->closeMovie();
    else (void)target->setPaused(true);
  } else if (prepareOnly == kPlay && !target->openAndPlay()) {
    (void)target->closeMovie();
  }
}

ExecStatus PlayCommand::playMovie(Stack* searched, StringRef key, ScriptValue& context) {
  Player* found = nullptr;
  if (player && searched && searched->currentCard) {
    BaseObject* control = searched->currentCard->findControl(
        ControlDescriptor{static_cast<int>(keyKind), key, kPlayerType, static_cast<int>(layer)});
    if (control && control->getType() == kPlayerType) found = static_cast<Player*>(control);
  }
  if (!found && video) {
    found = findOpenPlayer(key, keyKind == kOrdinalById);
    if (found && prepareOnly == kPlay && !(found->flags & kVisible)) {
      found->flags |= kVisible;
      found->redrawRect(found->rect, false);
    }
  }
  if (found) {
    controlPlayer(found);
    return kExecContinue;
  }
  if (pause || stop || stepForward || stepBack) {
    setResultText(kNoMovieText);
    return kExecContinue;
  }
  return playInTemporaryPlayer(searched, key, context);
}

ExecStatus PlayCommand::playInTemporaryPlayer(Stack* searched, StringRef key, ScriptValue& context) {
  // The position and the options first, so that a failure leaves no file behind.
  Rect place{0, 0, 1, 1};
  Card* card = gDefaultStack ? gDefaultStack->currentCard : nullptr;
  if (!card && searched) card = searched->currentCard;
  if (!card) {
    setResultText(kNoMovieText);
    return kExecContinue;
  }
  if (location) {
    if (!location->evaluate(context)) return failRun(kRuntimePlayLocation);
    if (!parsePoint(context.getText(), place.x, place.y)) {
      const std::string text(context.getText().view());
      ScriptValue::recordError(kRuntimePlayLocation, line, column,
                               StringRef(text.data(), static_cast<uint32_t>(text.size())));
      return kExecError;
    }
  } else {
    place.x = static_cast<int16_t>(card->rect.width / 2);
    place.y = static_cast<int16_t>(card->rect.height / 2);
  }
  // The options have no meaning to the movie layer: evaluated, then not used.
  if (options && !options->evaluate(context)) return failRun(kRuntimePlayOptions);

  // The movie: a clip of the stack, a file, or data the name resolves to.
  const VideoClip* model = gTemplateVideoClip;
  const char* clipName = nullptr;
  std::string path;
  bool temporaryFile = true;
  const char* failure = nullptr;
  BaseObject* clip = nullptr;
  if (searched) {
    clip = searched->findByOrdinal(static_cast<int>(keyKind), key, kVideoClipType);
    if (!clip) clip = searched->findObjectByTypeAndKey(kVideoClipType, key);
  }
  if (clip && clip->getType() == kVideoClipType) {
    model = static_cast<const VideoClip*>(clip);
    clipName = model->name;
    path = videoClipTempFile(*model, failure);
  } else if (isMovieFilePath(key)) {
    // A file plays where it is, and its player is found by the name it was given.
    path = std::string(key.view());
    clipName = path.c_str();
    temporaryFile = false;
  } else {
    ScriptValue contents;
    contents.setText(key);
    if (gScriptEngine) gScriptEngine->resolveValueSource(contents);
    clearResult();
    const StringRef bytes = contents.getText();
    if (!bytes.length) {
      setResultText(kNoMovieFoundText);
      return kExecContinue;
    }
    path = writeMovieTempFile(bytes.pointer, bytes.length, failure);
  }
  if (path.empty()) {
    setResultText(failure);
    return kExecContinue;
  }

  Player* temporary =
      gTemplatePlayer ? new (std::nothrow) Player(*gTemplatePlayer) : new (std::nothrow) Player();
  if (!temporary) {
    if (temporaryFile) (void)unlink(path.c_str());
    setResultText(kNoMovieText);
    return kExecContinue;
  }
  temporary->flags &= ~uint32_t{kDrawsBorder};
  temporary->setSource(clipName, path.c_str(), temporaryFile);
  if (prepareOnly == kPrepareOnly) temporary->flags &= ~uint32_t{kVisible};
  temporary->rect = place;
  temporary->rate = model ? model->rate : 1.0;
  const uint32_t keepsWindows = model ? model->flags & kClipKeepsWindowsOnClose : 0;
  temporary->flags =
      (temporary->flags & ~kPlayerKeepsWindowsOnClose) | (keepsWindows ? kPlayerKeepsWindowsOnClose : 0);
  if (looping) temporary->flags |= kPlayerLooping;
  temporary->placeTemporary(card);
  // A movie that does not open or play takes its player (and its file) away; the reason stays in
  // the result and the script goes on.
  const bool opened = prepareOnly == kPrepareOnly ? temporary->openMovie() : temporary->openAndPlay();
  if (!opened) temporary->parkTemporary();
  return kExecContinue;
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
        auto* stopped = static_cast<Player*>(target);
        if (stopped->isTemporary) (void)stopped->closeMovie();
        else (void)stopped->setPaused(true);
        return kExecContinue;
      }
      stopCurrentSound();
      return kExecContinue;
  }
}
