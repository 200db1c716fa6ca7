// Stack construction, copy, destruction, deletion, substacks, the font table, externals and
// the small registries other classes keep in the stack.
#include "objects/Stack.h"

#include "objects/Group.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "media/AudioClip.h"
#include "media/VideoClip.h"
#include "objects/BusyState.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/MessageState.h"
#include "objects/PopupTracking.h"
#include "objects/RecentCards.h"
#include "objects/ScriptEngine.h"
#include "objects/SharedScripts.h"
#include "objects/StackList.h"
#include "objects/Templates.h"
#include "platform/FontService.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

// Creates, copies, deletes and frees stacks, and keeps the tables that hang on them. A main stack
// owns a ring of substacks, and lookups, saving and release when unused go through that main
// stack. The copy constructor duplicates what a stack owns, while duplicate also places the copy
// and announces it. deleteObject closes a stack and takes it out of its list without freeing it;
// the destructor frees it and clears the global pointers to it. Changes to substacks and externals
// are reported with noteMessagePathChanged, since they alter what a message reaches.
Stack* gTopStack = nullptr;
Stack* gActiveStack = nullptr;
Stack* gMessageBoxStack = nullptr;
Stack* gPointerStack = nullptr;
Stack* gClickStack = nullptr;
Point gClickLocation;

namespace {

// Names of unnamed copies: the time in seconds, then a counter within the same second.
constexpr char kTimeNameFormat[] = "Stack %lld";
constexpr char kTimeCounterNameFormat[] = "Stack %lld %u";
// The notices of a script file that cannot run: one that does not compile (with the line and
// column of its first compile error), and one without handlers.
constexpr char kScriptCompileNotice[] = "%s: script error at line %u, column %u\n";
constexpr char kScriptNoHandlerNotice[] = "%s: the script has no handlers\n";

// How far a new stack lies right of and below the centre of the default stack.
constexpr int16_t kNewStackOffset = 16;

// Starts at a value no current time has, so the first unnamed copy gets the plain name and sets
// the counter.
long long gLastNamingSecond = -1;
unsigned gNamingCounter = 1;

template <class T>
void deleteRing(T*& head) {
  while (head) {
    // The node leaves the ring before it is deleted, so its destructor finds a ring that no longer
    // contains it, and head already names the next one.
    T* node = head;
    node->removeFrom(head);
    delete node;
  }
}

char* copyText(const char* text) { return duplicateCString(text); }

// Copies every clip of the ring into the copy's ring, with the same ids; a copy that cannot be
// made is left out.
template <class T>
void copyClipRing(T* first, T*& ring, Stack* copyOwner) {
  if (!first) return;
  T* clip = first;
  // Steps along the source ring and appends each copy, so the copies keep the order of the
  // originals.
  do {
    if (T* copy = new (std::nothrow) T(*clip)) {
      copy->id = clip->id;
      copy->owner = copyOwner;
      copy->appendTo(ring);
    }
    clip = clip->template nextAs<T>();
  } while (clip != first);
}

}  // namespace

Stack::Stack() {
  id = 1001;
  flags = kDefaultStackFlags;
  stateFlags = kStackUnlocked;
  rect.width = rect.height = static_cast<uint16_t>(32 * kDefaultSizeUnit);
}

// Makes a separate stack with its own texts, controls, cards and clips. Substacks, the file path
// and loaded externals are not taken over; just the list of external files is.
Stack::Stack(const Stack& other) : BaseObject(other) {
  id = other.id;
  if (!name) {
    long long now = static_cast<long long>(std::time(nullptr));
    char buffer[48];
    // Three unnamed copies made in second 500 are called "Stack 500", "Stack 500 2" and "Stack 500
    // 3"; the next second starts again without a counter.
    if (now != gLastNamingSecond) {
      gLastNamingSecond = now;
      gNamingCounter = 1;
      std::snprintf(buffer, sizeof buffer, kTimeNameFormat, now);
    } else {
      std::snprintf(buffer, sizeof buffer, kTimeCounterNameFormat, now, ++gNamingCounter);
    }
    setName(StringRef::fromCString(buffer));
  }
  title = copyText(other.title);
  minWidth = other.minWidth;
  minHeight = other.minHeight;
  maxWidth = other.maxWidth;
  maxHeight = other.maxHeight;
  windowShapeId = other.windowShapeId;
  externalFiles = copyText(other.externalFiles);
  passwordSalt = copyText(other.passwordSalt);
  passwordDigest = copyText(other.passwordDigest);
  decorations = other.decorations;
  menuItemOffset = other.menuItemOffset;
  menuGroupName = copyText(other.menuGroupName);
  isMenuStack = other.isMenuStack;
  // Entries are added in table order, so they keep their indexes as long as each can be added and
  // no two are alike. The opened font is carried over rather than opened again.
  for (uint16_t i = 0; i < other.fontCount; ++i) {
    const FontEntry& entry = other.fontTable[i];
    uint16_t index = findOrAddFont(entry.name, entry.size, entry.style);
    // findOrAddFont answers the unchanged count when it fails, and that index has no entry to
    // write to.
    if (index < fontCount) fontTable[index].font = entry.font;
  }
  if (other.fileReferenceCount) {
    fileReferences =
        static_cast<FileReference*>(allocateMemory(other.fileReferenceCount * sizeof(FileReference)));
    if (fileReferences) {
      // The count is set only once the block exists, because freeFileReferences and the loop below
      // rely on it.
      fileReferenceCount = other.fileReferenceCount;
      for (uint16_t i = 0; i < fileReferenceCount; ++i) {
        fileReferences[i].name = copyText(other.fileReferences[i].name);
        fileReferences[i].path = copyText(other.fileReferences[i].path);
      }
    }
  }
  if (other.linkColors) {
    linkColors = new (std::nothrow) LinkColors(*other.linkColors);
    // Copying the structure leaves its name pointers equal to the source's. Each gets a text of
    // its own here, since freeLinkColors frees the names of both stacks.
    if (linkColors)
      for (char*& colorName : linkColors->names) colorName = copyText(colorName);
  }
  appliedBlendLevel = other.blendLevel;

  // Controls and clips are cloned with their ids, a group's children with theirs; a clone that
  // fails is left out, and so is a control that is never saved (a temporary player of the play
  // command), with its cards' entries.
  std::vector<uint32_t> leftOut;
  if (Control* first = other.controls) {
    Control* control = first;
    do {
      if (!control->isSaved()) {
        leftOut.push_back(control->id);
        // The step must come before the continue: in a do loop that jumps to the test at the
        // bottom, and the same control would be looked at again.
        control = control->nextAs<Control>();
        continue;
      }
      BaseObject* copy = control->getType() == kGroupType
                             ? static_cast<Group*>(control)->cloneInto(false, 0, true)
                             : control->clone(false, 0);
      if (copy) {
        // Keeping the ids is what lets the card entries copied below still name the right
        // controls.
        copy->id = control->id;
        copy->owner = this;
        static_cast<Control*>(copy)->appendTo(controls);
      }
      control = control->nextAs<Control>();
    } while (control != first);
  }
  // Cards follow the controls because their entries refer to controls by id. Entries of left-out
  // controls are dropped before the states are collected.
  if (Card* first = other.cards) {
    Card* card = first;
    do {
      auto* copy = static_cast<Card*>(card->clone(false, 0));
      if (copy) {
        copy->id = card->id;
        copy->owner = this;
        copy->appendTo(cards);
        for (const uint32_t id : leftOut) copy->dropEntryOf(id);
        copy->collectControlStates(card);
        copy->remapControls(nullptr);
      }
      card = card->nextAs<Card>();
    } while (card != first);
  }
  copyClipRing(other.audioClips, audioClips, this);
  copyClipRing(other.videoClips, videoClips, this);
  // The copy shows its first card, whichever card the source was on; without cards this is null.
  currentCard = cards;
}

Stack* Stack::duplicate() {
  // Ends background editing first, so that the copy is taken of the stack in its normal state.
  stopEditingBackground();
  Stack* copy = new (std::nothrow) Stack(*this);
  if (!copy) return nullptr;
  if (gApplication) {
    // The owner is asked for before the copy joins the list. If there was no stack to own it and
    // adding it set no owner either, the application becomes the owner.
    copy->owner = gApplication->getStacks();
    gApplication->addStack(copy);
    if (!copy->owner) copy->owner = gApplication;
  }
  // The template keeps a place a script gave it; any other copy comes up over the default stack.
  const bool placedTemplate = this == gTemplateStack && (rect.x != 0 || rect.y != 0);
  if (!placedTemplate && gDefaultStack && gDefaultStack != copy) {
    copy->placeAgainst(gDefaultStack->rect, kPlaceCentredAcross, kPlaceCentredDown);
    copy->rect.x = static_cast<int16_t>(copy->rect.x + kNewStackOffset);
    copy->rect.y = static_cast<int16_t>(copy->rect.y + kNewStackOffset);
  }
  (void)copy->sendMessage(engineMessageText(kMessageStackCreated), nullptr, kSendSetsTarget);  // a notice
  return copy;
}

// Tears the stack down from the outside in: it is closed and its clients told while its contents
// still exist, then cards, controls and clips go, then the global pointers to it. Several steps
// below depend on this order.
Stack::~Stack() {
  // Without this flag releaseIfUnused turns away, so closing the stack here cannot queue it for
  // another release.
  flags &= ~uint32_t{kStackReleaseWhenClosed};
  stateFlags |= kStackBeingDeleted;
  forgetMenuStack(this);
  while (openCount > 0) close();
  forgetSoundOwnerStack(this);  // also when it was never open
  releaseShared();
  // Last client first; a client that leaves meanwhile is already past.
  while (menuClientCount) menuClients[--menuClientCount]->menuStackGone(this);
  freeMemory(menuClients);
  menuClients = nullptr;
  menuClientCount = 0;
  bool hadSubstacks = substacks != nullptr;
  // A substack is out of the ring when its destructor runs, so isMainStack answers true for it
  // there and its closing concerns just itself, not this stack.
  deleteRing(substacks);
  if (hadSubstacks) {
    ++openCount;
    BaseObject::close();
  }
  freeMemory(shortcutButtons);
  shortcutButtons = nullptr;  // controls deleted below may still unregister
  shortcutCount = 0;
  freeMemory(passwordSalt);
  freeMemory(passwordDigest);
  freeMemory(title);
  freeMemory(shownTitle);
  if (NativeWindow* native = static_cast<NativeWindow*>(window); native && gPlatform) {
    destroyWindow();
    // A window the stack adopted was not made for it, so the platform is not asked to destroy that
    // one.
    if (!(stateFlags & kStackWindowAdopted)) gPlatform->destroyWindow(native);
    window = nullptr;
  }
  // Cards go first: closing a card closes the controls its entries name.
  if (gRecentCards) gRecentCards->removeStack(this);
  if (gPushedCards) gPushedCards->removeStack(this);
  currentCard = nullptr;
  deleteRing(cards);
  controlsChanged();
  deleteRing(controls);
  deleteRing(audioClips);
  deleteRing(videoClips);
  freeMemory(externalFiles);
  freeFontTable();
  std::erase(gStacksInUse, this);
  // A stack deleted while queued or listed as open must not be reached through the lists.
  if (gStacksToRelease) gStacksToRelease->remove(this);
  if (gOpenStacks) gOpenStacks->remove(this);
  if (gApplication && gApplication->eventGrabber == this) gApplication->eventGrabber = nullptr;
  if (gActiveStack == this) gActiveStack = nullptr;
  if (gPointerStack == this) gPointerStack = nullptr;
  if (gClickStack == this) gClickStack = nullptr;
  if (gBusyStack == this) gBusyStack = nullptr;
  // The order of these tests matters: the home stack falls back to the top stack and the default
  // stack to the home stack. If this stack was all three, the top pointer is null by the time home
  // takes it over, and default then becomes null too.
  if (gTopStack == this) gTopStack = nullptr;
  if (gMessageBoxStack == this) gMessageBoxStack = nullptr;
  if (gHomeStack == this) gHomeStack = gTopStack;
  if (gDefaultStack == this) gDefaultStack = gHomeStack;
  freeFileReferences();
  freeLinkColors();
  freeMemory(filePath);
  freeMemory(menuGroupName);
  unloadExternals();
}

// Frees the names and the table but closes no platform font, as copies of this stack can hold the
// same opened fonts.
void Stack::freeFontTable() {
  for (uint16_t i = fontCount; i-- > 0;) freeMemory(fontTable[i].name);
  freeMemory(fontTable);
  fontTable = nullptr;
  fontCount = 0;
}

void Stack::freeFileReferences() {
  // Counts down with a test before the decrement, since an unsigned index cannot go below zero:
  // with a count of 2 it visits 1, then 0.
  for (uint16_t i = fileReferenceCount; i-- > 0;) {
    freeMemory(fileReferences[i].name);
    freeMemory(fileReferences[i].path);
  }
  freeMemory(fileReferences);
  fileReferences = nullptr;
  fileReferenceCount = 0;
}

void Stack::freeLinkColors() {
  if (!linkColors) return;
  for (char* colorName : linkColors->names) freeMemory(colorName);
  delete linkColors;
  linkColors = nullptr;
}

// An owner that is a stack is not proof of being a substack: duplicate gives a copy the
// application's stack as owner without putting it among that stack's substacks. So the ring itself
// is searched.
bool Stack::isMainStack() const {
  const BaseObject* holder = owner;
  if (!holder || holder->getType() != kStackType) return true;
  const Stack* first = static_cast<const Stack*>(holder)->substacks;
  if (!first) return true;
  const Stack* s = first;
  do {
    if (s == this) return false;
    s = s->nextAs<Stack>();
  } while (s != first);
  return true;
}

// The cast holds because isMainStack answers false only when the owner is a stack.
Stack* Stack::getMainStack() { return isMainStack() ? this : static_cast<Stack*>(owner); }

// The substack must have left its former ring before, as setSubstacks sees to; here it is just
// given its new owner and appended.
void Stack::addSubstack(Stack* substack) {
  noteMessagePathChanged();
  substack->owner = this;
  substack->appendTo(substacks);
}

BaseObject* Stack::findByName(int type, StringRef key) {
  if (type != kStackType) return nullptr;
  if (nameEquals(key)) return this;
  StringRef path = StringRef::fromCString(filePath);
  // A stack can also be named by its whole file path, with exact case. The length test keeps an
  // empty key from matching a stack without a file.
  return path.length && path.view() == key.view() ? this : nullptr;
}

BaseObject* Stack::findById(int type, uint32_t key, bool alsoAlternate) {
  if (type != kStackType) return nullptr;
  // An alternate id of 0 means there is none, so it cannot match a key of 0.
  return id == key || (alsoAlternate && alternateId && alternateId == key) ? this : nullptr;
}

Stack* Stack::findStackByName(StringRef key) {
  if (findByName(kStackType, key)) return this;
  uint64_t number = 0;
  // Ten digits are enough for the largest 32-bit number and cannot overflow the 64-bit sum. A
  // larger value such as 9999999999 is treated as a name.
  bool isNumber = key.length > 0 && key.length <= 10;
  for (uint32_t i = 0; isNumber && i < key.length; ++i) {
    if (!isAsciiDigit(key.pointer[i])) isNumber = false;
    else number = number * 10 + static_cast<uint64_t>(key.pointer[i] - '0');
  }
  if (number > UINT32_MAX) isNumber = false;
  // A number given to a substack counts through that substack's own ring; a name is looked for
  // among the substacks of the main stack.
  Stack* searched = (isNumber && !isMainStack()) ? this : getMainStack();
  if (!searched->substacks) return nullptr;
  if (isNumber) {
    if (number == 0) return nullptr;
    Stack* s = searched->substacks;
    // Numbers start at 1. With substacks A, B and C, 2 takes one step to B, while 4 takes three
    // steps, arrives at A again and answers null.
    for (uint64_t i = 1; i < number; ++i) {
      s = s->nextAs<Stack>();
      if (s == searched->substacks) return nullptr;
    }
    return s;
  }
  Stack* s = searched->substacks;
  do {
    if (s->findByName(kStackType, key)) return s;
    s = s->nextAs<Stack>();
  } while (s != searched->substacks);
  return nullptr;
}

namespace {

template <class T, class Function>
void forEachInRing(T* first, Function function) {
  if (!first) return;
  T* item = first;
  do {
    // The next item is read after the call, so the function must leave the item in its ring.
    function(item);
    item = item->template nextAs<T>();
  } while (item != first);
}

}  // namespace

void Stack::finishLoad() {
  (void)resolveSharedScript();
  // The results are passed over, so a reference that cannot be resolved does not keep the rest of
  // the stack from being finished.
  forEachInRing(cards, [](Card* card) { (void)card->resolveSharedScript(); });
  forEachInRing(controls, [](Control* control) { (void)control->resolveSharedScript(); });
  forEachInRing(substacks, [](Stack* substack) { substack->finishLoad(); });
}

bool Stack::deleteObjectAllowed() const {
  // Refuses while a script of this stack runs and for a stack without owner; the stack at the head
  // of the application's list cannot be deleted either.
  if (!owner || runningCount != 0) return false;
  return !(gApplication && gApplication->stacks == this);
}

bool Stack::deleteObject() {
  if (!deleteObjectAllowed()) return false;
  if (openCount) {
    // Set before closing, so that the flag is there when close() runs.
    flags |= kStackDestroyWindowOnClose;
    close();
  }
  // The message goes out while the stack is still in its list, so a handler can still reach it in
  // the usual way.
  if (Card* card = currentCard ? currentCard : cards)
    // a notice
    (void)card->sendMessage(engineMessageText(kMessageStackDeleting), nullptr, kSendSetsTarget);
  // This must be asked before the stack is unlinked, because a substack taken out of the ring
  // counts as a main stack.
  if (isMainStack()) {
    if (gApplication) gApplication->removeStack(this);
  } else {
    removeFrom(static_cast<Stack*>(owner)->substacks);
  }
  if (gHomeStack == this) gHomeStack = gTopStack;
  if (gDefaultStack == this) gDefaultStack = gHomeStack;
  // The entries are unbound while the stack's buttons still exist. The flag spares the scan of the
  // registry for stacks that lend no script.
  if (stackStateFlags & kStackSharedScriptBound) forgetSharedScriptsOfStack(this);
  return true;
}

// Judges the main stack together with its substacks: one open member is enough to keep them all.
// The main stack is only queued here; freeing it is left to whoever works the queue.
void Stack::releaseIfUnused() {
  Stack* main = getMainStack();
  if (main->openCount || (gApplication && gApplication->stacks == main) ||
      !(main->flags & kStackReleaseWhenClosed))
    return;
  if (Stack* first = main->substacks) {
    Stack* s = first;
    do {
      if (s->openCount) return;
      s = s->nextAs<Stack>();
    } while (s != first);
  }
  if (gStacksToRelease) {
    // Removing it before adding leaves one place in the queue, at the end, however often this is
    // called.
    gStacksToRelease->remove(main);
    gStacksToRelease->add(main);
  }
}

void Stack::realizeShared() {
  // Opens the base part without counting the stack as open: the decrement below takes the opening
  // out of the count again. releaseShared is the counterpart and raises the count first, for the
  // base close to take back.
  BaseObject::open();
  if (linkColors && gPlatform)
    for (Color& color : linkColors->colors) gPlatform->allocColor(color, 0);
  --openCount;
}

void Stack::releaseShared() {
  ++openCount;
  BaseObject::close();
  // Waiting: link colours are given back once the window-system layer keeps colours.
}

// Rebuilds the ring in the order of the names. With substacks A and B, the text "B" and "C" on two
// lines keeps B, adds a copy of C if the application finds one, and deletes A. A name that is not
// found does not stop the others; the last such name is reported and the answer is 0.
int Stack::setSubstacks(StringRef names) {
  Stack* setAside = substacks;
  substacks = nullptr;
  noteMessagePathChanged();
  std::string failedName;
  bool failed = false;
  uint32_t start = 0;
  while (start < names.length) {
    uint32_t end = start;
    while (end < names.length && names.pointer[end] != '\n') ++end;
    StringRef line(names.pointer + start, end - start);
    start = end + 1;
    if (!line.length) continue;
    Stack* kept = nullptr;
    if (Stack* first = setAside) {
      Stack* s = first;
      do {
        if (s->nameEquals(line)) {
          kept = s;
          break;
        }
        s = s->nextAs<Stack>();
      } while (s != first);
    }
    std::string formerMain;
    if (kept) {
      // A kept substack must leave the old ring, since what remains there is deleted at the end.
      kept->removeFrom(setAside);
      formerMain = name ? name : "";
    } else if (Stack* found = gApplication ? gApplication->findStack(line) : nullptr) {
      Stack* main = found->getMainStack();
      // The name is copied into a string, so it stays valid for the message whatever happens to
      // the former main stack.
      formerMain = main->name ? main->name : "";
      // A stack found elsewhere is copied, so the original stays where it is.
      kept = new (std::nothrow) Stack(*found);
    }
    if (!kept) {
      failedName.assign(line.chars(), line.length);
      failed = true;
      continue;
    }
    addSubstack(kept);
    const StringRef ownName = StringRef::fromCString(name);
    // a notice
    (void)kept->sendMessageWithTwoTexts(
        engineMessageText(kMessageMainStackChanged),
        StringRef(formerMain.data(), static_cast<uint32_t>(formerMain.size())), ownName);
  }
  // Waits until all lines are read, because a later line may still ask for one of the stacks set
  // aside.
  deleteRing(setAside);
  if (gOpenStacks) gOpenStacks->redrawAll(1);
  if (failed) {
    if (gRuntimeErrors)
      gRuntimeErrors->record(kRuntimeNoSuchSubstack, 0, 0,
                             StringRef(failedName.data(), static_cast<uint32_t>(failedName.size())));
    return 0;
  }
  return 1;
}

// Answers the index of a matching entry or of a new one at the end: with three entries a new font
// gets index 3. On failure it answers the unchanged count, an index beyond the table, which
// getFontSpec turns into the application font.
uint16_t Stack::findOrAddFont(const char* fontName, uint16_t size, uint16_t style) {
  for (uint16_t i = 0; i < fontCount; ++i) {
    const FontEntry& entry = fontTable[i];
    bool sameName =
        (!entry.name && !fontName) || (entry.name && fontName && std::strcmp(entry.name, fontName) == 0);
    if (sameName && entry.size == size && entry.style == style) return i;
  }
  FontEntry* grown = static_cast<FontEntry*>(allocateMemory((fontCount + 1u) * sizeof(FontEntry)));
  // The count is 16 bits wide, so a table of 65535 entries is full; one more would wrap the count
  // to 0. The block may already exist then and is freed.
  if (!grown || fontCount == 0xFFFF) {
    freeMemory(grown);
    return fontCount;
  }
  copyBytes(grown, fontTable, fontCount * sizeof(FontEntry));
  // The font is left null and opened at the first getFontEntry. The older entries moved over with
  // their name pointers, so just the old array is freed below.
  grown[fontCount] = FontEntry{nullptr, copyText(fontName), size, style};
  freeMemory(fontTable);
  fontTable = grown;
  return fontCount++;
}

void Stack::getFontSpec(uint16_t index, const char*& fontName, uint16_t& size, uint16_t& style) const {
  if (index < fontCount) {
    fontName = fontTable[index].name;
    size = fontTable[index].size;
    style = fontTable[index].style;
  } else {
    fontName = kApplicationFontName;
    size = kApplicationFontSize;
    style = kPlainTextStyle;
  }
}

PlatformFont* Stack::getFontEntry(uint16_t index, const char*& fontName, uint16_t& size, uint16_t& style) {
  getFontSpec(index, fontName, size, style);
  if (!gPlatform) return nullptr;
  const char* faceName = fontName ? fontName : kApplicationFontName;
  // An index beyond the table has no entry to keep the font in, so the platform is asked again at
  // each call.
  if (index >= fontCount) return gPlatform->openFont(StringRef::fromCString(faceName), size, style);
  FontEntry& entry = fontTable[index];
  // The opened font is kept in the entry. If opening fails it stays null, and the next call tries
  // again.
  if (!entry.font)
    entry.font = gPlatform->openFont(StringRef::fromCString(faceName), entry.size, entry.style);
  return static_cast<PlatformFont*>(entry.font);
}

int Stack::loadExternals() {
  // Having nothing to load and being loaded already both count as success; the one failure
  // answered is the refusal in restricted mode.
  if (!externalFiles || !externalFiles[0] || externals) return 1;
  if (gRestrictedMode) {
    // Loading native code is reaching the system: refused in restricted mode.
    if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeRestricted, 0, 0);
    return 0;
  }
  const StringRef files = StringRef::fromCString(externalFiles);
  // Room for one library per line, an upper limit: "a", an empty line and "b" reserve three slots
  // and fill two at most.
  uint32_t lines = 1;
  for (uint32_t i = 0; i < files.length; ++i) lines += files.pointer[i] == '\n';
  externals = static_cast<ExternalsLibrary**>(allocateMemory(lines * uint32_t{sizeof(ExternalsLibrary*)}));
  if (!externals) return 1;
  // The test includes the end of the text, so a last line without a line feed is read too. After a
  // trailing line feed this gives an empty path, which is skipped.
  for (uint32_t start = 0; start <= files.length;) {
    uint32_t end = start;
    while (end < files.length && files.pointer[end] != '\n') ++end;
    const StringRef path(files.pointer + start, end - start);
    if (path.length)
      if (ExternalsLibrary* library = gScriptEngine->loadExternal(path)) externals[externalCount++] = library;
    start = end + 1;
  }
  if (!externalCount) {
    // With nothing loaded the array goes again, so a later call does not take the externals for
    // loaded and tries once more.
    freeMemory(externals);
    externals = nullptr;
  }
  // What a message reaches has changed.
  noteMessagePathChanged();
  return 1;
}

void Stack::unloadExternals() {
  noteMessagePathChanged();
  for (uint32_t i = 0; i < externalCount; ++i) gScriptEngine->deleteExternal(externals[i]);
  freeMemory(externals);
  externals = nullptr;
  externalCount = 0;
}

SendStatus Stack::callExternals(int kind, StringRef message, Parameter* parameters) {
  for (uint32_t i = 0; i < externalCount; ++i) {
    const SendStatus status = gScriptEngine->callExternal(externals[i], this, kind, message, parameters);
    // The first library that answers anything but not handled ends the search, so the order of the
    // file list decides between libraries that know the same message.
    if (status != kSendNotHandled) return status;
  }
  return kSendNotHandled;
}

void Stack::listExternals(int kind, ScriptValue& value) const {
  value.clear();
  bool first = true;
  for (uint32_t i = 0; i < externalCount; ++i) {
    // Kind 0 lists the libraries themselves; for other kinds the engine adds the names it finds
    // inside each library.
    if (kind == 0) {
      value.appendText(gScriptEngine->getExternalName(externals[i]), kAppendLineFeed, first);
      first = false;
    } else {
      gScriptEngine->listExternalNames(externals[i], kind, value, first);
    }
  }
}

void Stack::setIdleCallback(IdleCallback callback) {
  idleCallback = callback;
  // Marks the idle message as one this stack handles, and the scheduling below starts the first
  // tick. A null callback is scheduled as well, and runIdleCallback then does nothing.
  messageCache |= kHandlesIdleTick;
  if (gPlatform)
    gPlatform->scheduleMessage(this, engineMessageText(kMessageIdleTick), gMessageRepeatInterval);
}

void Stack::runIdleCallback() {
  if (idleCallback) idleCallback(this);
}

void Stack::addShortcutButton(Button* button, uint8_t key) {
  auto* grown = static_cast<ShortcutButton*>(allocateMemory((shortcutCount + 1u) * sizeof(ShortcutButton)));
  if (!grown) return;
  copyBytes(grown, shortcutButtons, shortcutCount * sizeof(ShortcutButton));
  // The key is stored folded and findShortcutButton folds what it is asked for, so "S" and "s"
  // find the same button. When two buttons have one key, the one added first is found.
  grown[shortcutCount] = ShortcutButton{foldCaseChar(key), button};
  freeMemory(shortcutButtons);
  shortcutButtons = grown;
  ++shortcutCount;
}

void Stack::removeShortcutButton(Button* button) {
  for (uint16_t i = 0; i < shortcutCount; ++i) {
    if (shortcutButtons[i].button != button) continue;
    // Closes the gap and keeps the order: removing index 1 of 4 moves 4 - 1 - 1 = 2 entries down.
    // The block keeps its size until the next addition.
    moveBytes(shortcutButtons + i, shortcutButtons + i + 1,
              (shortcutCount - i - 1u) * sizeof(ShortcutButton));
    --shortcutCount;
    return;
  }
}

Button* Stack::findShortcutButton(uint8_t key) const {
  uint8_t folded = foldCaseChar(key);
  for (uint16_t i = 0; i < shortcutCount; ++i)
    if (shortcutButtons[i].key == folded) return shortcutButtons[i].button;
  return nullptr;
}

void Stack::addMenuClient(Button* button) {
  auto* grown = static_cast<Button**>(allocateMemory((menuClientCount + 1u) * sizeof(Button*)));
  // Without memory the button is not registered and the list stays as it was.
  if (!grown) return;
  copyBytes(grown, menuClients, menuClientCount * sizeof(Button*));
  grown[menuClientCount] = button;
  freeMemory(menuClients);
  menuClients = grown;
  ++menuClientCount;
}

void Stack::removeMenuClient(Button* button) {
  for (uint16_t i = 0; i < menuClientCount; ++i) {
    if (menuClients[i] != button) continue;
    moveBytes(menuClients + i, menuClients + i + 1, (menuClientCount - i - 1u) * sizeof(Button*));
    // Just the first match is taken out, so a button registered twice needs two removals.
    --menuClientCount;
    return;
  }
}

void Stack::afterEdits() {
  if (currentCard) currentCard->afterEdits();
}

bool Stack::installScript(char* text) {
  adoptScript(text);
  const char* path = gProgramPath ? gProgramPath : "xk";
  if (!parseScript(kParseWhenNeeded) || !compiledScript) {
    uint32_t line = 0;
    uint32_t column = 0;
    if (gCompileErrors) gCompileErrors->getPosition(line, column);
    std::fprintf(stderr, kScriptCompileNotice, path, static_cast<unsigned>(line),
                 static_cast<unsigned>(column));
    return false;
  }
  if (gScriptEngine->hasHandlers(compiledScript)) return true;
  std::fprintf(stderr, kScriptNoHandlerNotice, path);
  return false;
}

bool Stack::applyPlacement(StringRef geometry) {
  if (!gPlatform) return false;
  // The text is read into a copy, so one that cannot be parsed leaves both the rectangle and the
  // placement flag as they were.
  Rect placed = rect;
  if (!gPlatform->parseRectText(geometry, placed)) return false;
  rect = placed;
  stateFlags |= kStackPlacedExplicitly;
  return true;
}

int Stack::requestSave(StringRef path) {
  int r = currentCard
              ? currentCard->sendMessage(engineMessageText(kMessageSaveRequested), nullptr, kSendSetsTarget)
              : kSendNotHandled;
  // Saving goes on only when no handler took the message or one passed it on, so a script can
  // replace the saving by handling it. Without a current card it counts as not handled.
  if ((r == kSendNotHandled || r == kSendPassed) && gApplication)
    gApplication->saveStackFile(getMainStack(), path);
  return 0;
}
