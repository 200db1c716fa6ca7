// The shared-script registry: one entry per button whose script other objects borrow, and one
// use per borrowing object (and per link of a chain of borrowed scripts).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "values/StringRef.h"

class BaseObject;
class Script;
class Stack;
class SharedScriptUse;
class Variable;

// One button reference, keyed by the button's id and its stack's name (compared without regard
// to case). It lives while it has uses: the last removeUse takes it out of the registry and
// frees it. Bound once the button is found; blocked when it could not be, so that later uses do
// not search again until setObject binds it.
class SharedScriptEntry {
 public:
  // Takes ownership of the name (a block of allocateMemory).
  SharedScriptEntry(uint32_t objectId, char* stackName, uint32_t hash);
  ~SharedScriptEntry();
  SharedScriptEntry(const SharedScriptEntry&) = delete;
  SharedScriptEntry& operator=(const SharedScriptEntry&) = delete;

  uint32_t getObjectId() const { return objectId_; }
  const char* getStackName() const { return stackName_; }
  BaseObject* getObject() const { return object_; }
  bool isBlocked() const { return blocked_; }
  SharedScriptUse* firstUse() const { return firstUse_; }

  // Binds the entry to the button (the same button again changes nothing): clears the blocked
  // mark, marks the button as a shared script's and its stack (and that stack's owner when it is
  // not an open main stack) as holding one, and counts the message path up.
  void setObject(BaseObject* object);
  void block() { blocked_ = true; }
  // Unbinds the entry and frees the script locals of every use; entry and uses stay.
  void unbindAll();
  // The use goes to the head of the use list.
  void addUse(SharedScriptUse* use);
  // Unlinks the use; the last one takes the entry out of the registry and frees it (so the
  // entry must not be touched afterwards when it had one use).
  void removeUse(SharedScriptUse* use);

  SharedScriptEntry* next = nullptr;  // the next entry of the bucket
  uint32_t hash = 0;
  // Set when the donor's compiled script went: at its next compile the users' locals follow.
  bool scriptDropped = false;

 private:
  uint32_t objectId_ = 0;
  char* stackName_ = nullptr;
  BaseObject* object_ = nullptr;
  bool blocked_ = false;
  SharedScriptUse* firstUse_ = nullptr;
  SharedScriptUse* lastUse_ = nullptr;
};

// One object's use of an entry, with that object's own copies of the shared script's locals.
// A use owns its child: the use, for the same object, of the shared button's own shared script.
class SharedScriptUse {
 public:
  SharedScriptUse(SharedScriptEntry* entry, BaseObject* user) : entry_(entry), user_(user) {}
  ~SharedScriptUse();  // frees the locals and the child chain; the caller has left the entry
  SharedScriptUse(const SharedScriptUse&) = delete;
  SharedScriptUse& operator=(const SharedScriptUse&) = delete;

  SharedScriptEntry* getEntry() const { return entry_; }
  BaseObject* getUser() const { return user_; }
  SharedScriptUse* getChild() const { return child_; }
  uint32_t getLocalCount() const { return localCount_; }

  // This user's copy of script local `index` of the shared script. On first use one variable is
  // made per script local, holding its initial value (the `count` views of `initialValues`; an
  // empty view leaves the variable empty). Null when the index is out of range or memory ran out.
  Variable* getLocal(uint32_t index, uint32_t count, const StringRef* initialValues);
  // Frees every local; they are made again on first use.
  void freeLocals();
  // After a recompile: old local i moves to newIndex[i] (-1: dropped), the other new slots get
  // their initial values. Without locals nothing happens; when memory runs out the locals are
  // freed instead.
  void remapLocals(const int32_t* newIndex, uint32_t oldCount, uint32_t count,
                   const StringRef* initialValues);

  // Leaves the entry and deletes this use with its chain.
  void destroyChain();
  // Frees the locals and the child chain, keeping the use.
  void destroyChildren();
  // A copy of the chain for another user: same entries, no locals, each link joining its
  // entry's uses. Null when memory ran out (nothing is left behind).
  SharedScriptUse* cloneChain(BaseObject* user) const;
  // Links the child uses down the chain while the buttons are bound and borrow a script in turn.
  // A button already in the chain (the user, or an entry met before) ends it there. False when
  // memory ran out (what was made is freed).
  bool buildChain();

  SharedScriptUse* next = nullptr;  // the entry's use list
  SharedScriptUse* prev = nullptr;

 private:
  SharedScriptEntry* entry_;
  BaseObject* user_;
  SharedScriptUse* child_ = nullptr;
  uint32_t localCount_ = 0;
  Variable** locals_ = nullptr;
};

// The one-at-a-time hash of the key: the id's bytes least significant first, the stack name and
// then the second name (when given) each case-folded with its ending zero, every byte taken as
// signed.
uint32_t hashSharedScriptKey(uint32_t objectId, const char* stackName, const char* secondName);
// A new use of the user for the entry of (objectId, stackName), the entry made when missing.
// Null when memory ran out (a new entry is not kept).
SharedScriptUse* findSharedScriptEntry(BaseObject* user, uint32_t objectId, const char* stackName);
// Takes the entry out of its bucket, halving the table when it is sparse.
void removeSharedScriptEntry(SharedScriptEntry* entry);

// The entry bound to the button, or null.
SharedScriptEntry* sharedScriptEntryOf(const BaseObject* button);
// The entry bound to the button is unbound and its uses' locals freed (the button goes).
void forgetSharedScriptObject(BaseObject* button);
// Every entry bound to a button of the stack is unbound (the stack goes or is renamed).
void forgetSharedScriptsOfStack(Stack* stack);
// Applied to every use of the button's entry after its script was recompiled.
void remapSharedScriptLocals(BaseObject* button, const int32_t* newIndex, uint32_t oldCount, uint32_t count,
                             const StringRef* initialValues);
void freeSharedScriptLocals(BaseObject* button);
// The donor's compiled script goes (its text changed): its users' locals are remapped or freed
// when it compiles again.
void noteDonorScriptDropped(BaseObject* button);
// Whether the donor's script went since it last compiled; clears the mark.
bool takeDonorScriptDropped(BaseObject* button);

// While a borrowed script's handler runs: that script and the use whose locals its script
// locals stand for. Both null while an object's own script runs.
struct SharedLocalsInUse {
  const Script* script = nullptr;
  SharedScriptUse* use = nullptr;
};
extern SharedLocalsInUse gSharedLocalsInUse;

// The button the use's entry names: bound already, or looked up now from the user's stack (the
// stack by name, the button by id, groups searched), binding the entry and, for the use the user
// holds, building the chain; a button not found blocks the entry. Null when unbound.
BaseObject* bindSharedScript(SharedScriptUse* use);

// The registry's size and entry count, for tests and diagnostics.
uint32_t sharedScriptBucketCount();
uint32_t sharedScriptEntryCount();
