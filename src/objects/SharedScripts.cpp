// The shared-script registry: a hash table of button references, the uses of each, the users'
// script locals, and binding a reference to its button.
#include "objects/SharedScripts.h"

#include <cstdlib>
#include <new>

#include "objects/BaseObject.h"
#include "objects/Control.h"
#include "objects/MessageState.h"
#include "objects/ObjectType.h"
#include "objects/Stack.h"
#include "shell/Allocator.h"
#include "values/Variable.h"

// Lets objects run a button's script through a reference that is looked up late.
// findSharedScriptEntry turns an id and a stack name into an entry of one global hash table and
// hangs a new use on it. bindSharedScript later finds the button and, for the use its user holds,
// has buildChain follow the scripts that button borrows in turn. Uses keep an entry alive;
// removeUse frees it with the last one. A flag bit on bound buttons spares the per-button
// functions a scan of the table, so the code that binds and unbinds must keep that bit right.
SharedLocalsInUse gSharedLocalsInUse;

namespace {

// Must be a power of two: a bucket is picked by masking the hash with size - 1, and doubling and
// halving keep that form.
constexpr uint32_t kMinimumBuckets = 1024;

// The bucket array (a power of two long, never below the minimum once made) and the entries.
struct Registry {
  // Null with a size of 0 until the first findSharedScriptEntry, so a scan before then visits
  // nothing.
  SharedScriptEntry** buckets = nullptr;
  uint32_t size = 0;
  uint32_t count = 0;
};
Registry gRegistry;

bool makeRegistry() {
  if (gRegistry.buckets) return true;
  void* block = allocateMemory(kMinimumBuckets * sizeof(SharedScriptEntry*));
  if (!block) return false;
  gRegistry.buckets = static_cast<SharedScriptEntry**>(block);
  for (uint32_t b = 0; b < kMinimumBuckets; ++b) gRegistry.buckets[b] = nullptr;
  gRegistry.size = kMinimumBuckets;
  return true;
}

// Moves every entry to the bucket of its hash under the new size (already in place).
void rehash(uint32_t fromBuckets, uint32_t newSize) {
  // With 1024 buckets hash 1500 sits in bucket 476 (1500 & 1023); with 2048 it belongs in bucket
  // 1500. When an entry moves, link stays where it is and already points at the successor. Moved
  // entries land at or beyond fromBuckets, so the loop does not meet them again.
  for (uint32_t b = 0; b < fromBuckets; ++b) {
    SharedScriptEntry** link = &gRegistry.buckets[b];
    while (SharedScriptEntry* entry = *link) {
      const uint32_t home = entry->hash & (newSize - 1);
      if (home == b) {
        link = &entry->next;
        continue;
      }
      *link = entry->next;
      entry->next = gRegistry.buckets[home];
      gRegistry.buckets[home] = entry;
    }
  }
}

// Doubles the table; a failed reallocation keeps it as it is, with longer chains.
void growRegistry() {
  const uint32_t newSize = gRegistry.size * 2;
  void* block = std::realloc(gRegistry.buckets, size_t{newSize} * sizeof(SharedScriptEntry*));
  if (!block) return;
  gRegistry.buckets = static_cast<SharedScriptEntry**>(block);
  // The added buckets hold whatever the reallocation left there, and rehash pushes entries onto
  // their heads, so they must be null first.
  for (uint32_t b = gRegistry.size; b < newSize; ++b) gRegistry.buckets[b] = nullptr;
  const uint32_t oldSize = gRegistry.size;
  gRegistry.size = newSize;
  rehash(oldSize, newSize);
}

// Halves the table: the upper half's entries join the lower half first.
void shrinkRegistry() {
  // The reverse of growing: with half at 1024, the entries of bucket 1500 go to bucket 476. This
  // has to come before the reallocation, which cuts the upper buckets off.
  const uint32_t half = gRegistry.size / 2;
  for (uint32_t b = half; b < gRegistry.size; ++b) {
    while (SharedScriptEntry* entry = gRegistry.buckets[b]) {
      gRegistry.buckets[b] = entry->next;
      const uint32_t home = entry->hash & (half - 1);
      entry->next = gRegistry.buckets[home];
      gRegistry.buckets[home] = entry;
    }
  }
  // The size drops even when the reallocation fails; the larger block then stays in use with its
  // upper half ignored.
  gRegistry.size = half;
  if (void* block = std::realloc(gRegistry.buckets, size_t{half} * sizeof(SharedScriptEntry*)))
    gRegistry.buckets = static_cast<SharedScriptEntry**>(block);
}

// The table doubles when it holds as many entries as buckets, so the 1025th entry takes it from
// 1024 to 2048. The bucket is computed after that, because growing changes the mask.
void insertEntry(SharedScriptEntry* entry) {
  if (gRegistry.count == gRegistry.size) growRegistry();
  SharedScriptEntry*& head = gRegistry.buckets[entry->hash & (gRegistry.size - 1)];
  entry->next = head;
  head = entry;
  ++gRegistry.count;
}

bool sameStackName(const char* a, const char* b) {
  if (a == b) return true;
  return a && b && compareCStringsNoCase(a, b) == 0;
}

// Calls the function on every entry of the registry (the function must not remove entries).
template <typename Function>
void forEachEntry(Function function) {
  // The next link is read after the call, so the function may rebind an entry or change its uses,
  // but not free or unlink it.
  for (uint32_t b = 0; b < gRegistry.size; ++b)
    for (SharedScriptEntry* entry = gRegistry.buckets[b]; entry; entry = entry->next) function(entry);
}

// A variable holding the initial value (kept empty when the view is).
Variable* makeLocal(StringRef initialValue) {
  // Answers null when the variable cannot be made; the callers store that null in the slot, so a
  // slot can be empty although its index is in range.
  Variable* variable = new (std::nothrow) Variable(StringRef());
  if (variable && initialValue.length) (void)variable->value.setText(initialValue);
  return variable;
}

// Looks the entry's button up from the user's stack: the stack by name, then the button by id
// with groups searched. Found, it binds the entry; else the entry is blocked.
void bindEntry(SharedScriptEntry* entry, BaseObject* user) {
  // The name is resolved as seen from the user's stack. A user without a stack, an unknown stack
  // and a missing button all fall through as null and block the entry.
  Stack* from = user ? user->getStack() : nullptr;
  Stack* stack = from ? from->resolveStackReference(StringRef::fromCString(entry->getStackName())) : nullptr;
  BaseObject* button = stack ? stack->findObjectById(kButtonType, entry->getObjectId(), true) : nullptr;
  if (button) entry->setObject(button);
  else entry->block();
}

// Clears the button's mark once no entry but `leaving` is bound to it (two stack names may name
// one stack).
void releaseMark(BaseObject* button, const SharedScriptEntry* leaving) {
  // Scans the whole table, since a button has no list of its entries. `leaving` is passed over
  // because its callers still have it bound at this point.
  if (!button) return;
  bool stillBound = false;
  forEachEntry([&](SharedScriptEntry* entry) {
    if (entry != leaving && entry->getObject() == button) stillBound = true;
  });
  if (!stillBound) button->stateFlags &= ~uint32_t{kOwnsSharedScript};
}

}  // namespace

// --- Entries -----------------------------------------------------------------------------------

SharedScriptEntry::SharedScriptEntry(uint32_t objectId, char* stackName, uint32_t hash_)
    : hash(hash_), objectId_(objectId), stackName_(stackName) {}

// Frees just the name. Uses must have left and the button's mark must have been released before,
// as removeUse does.
SharedScriptEntry::~SharedScriptEntry() { freeMemory(stackName_); }

void SharedScriptEntry::setObject(BaseObject* object) {
  if (object == object_) return;
  // The old button's mark is judged while object_ still names it; after the assignment below there
  // would be no way to reach it.
  releaseMark(object_, this);
  object_ = object;
  blocked_ = false;
  noteMessagePathChanged();
  if (!object) return;
  object->stateFlags |= kOwnsSharedScript;
  if (Stack* stack = object->getStack()) {
    stack->stackStateFlags |= kStackSharedScriptBound;
    // The owner's type is tested because a stack's owner need not be a stack. Stack::deleteObject
    // reads this bit to decide whether its buttons have entries to unbind.
    if (!(stack->isMainStack() && stack->openCount) && stack->owner && stack->owner->getType() == kStackType)
      static_cast<Stack*>(stack->owner)->stackStateFlags |= kStackSharedScriptBound;
  }
}

// The blocked mark is left alone, so an entry that was bound is searched for again at the next
// bindSharedScript.
void SharedScriptEntry::unbindAll() {
  releaseMark(object_, this);
  object_ = nullptr;
  noteMessagePathChanged();
  for (SharedScriptUse* use = firstUse_; use; use = use->next) use->freeLocals();
}

// The use must not be in a list already, since both its links are overwritten. The first use of an
// entry becomes head and tail at once.
void SharedScriptEntry::addUse(SharedScriptUse* use) {
  use->prev = nullptr;
  use->next = firstUse_;
  if (firstUse_) firstUse_->prev = use;
  else lastUse_ = use;
  firstUse_ = use;
}

void SharedScriptEntry::removeUse(SharedScriptUse* use) {
  if (use->prev) use->prev->next = use->next;
  else firstUse_ = use->next;
  if (use->next) use->next->prev = use->prev;
  else lastUse_ = use->prev;
  use->next = use->prev = nullptr;
  // The entry goes with its last use. It leaves the table first, because that step reads its hash,
  // and its button's mark is released while object_ is still readable.
  if (firstUse_) return;
  removeSharedScriptEntry(this);
  releaseMark(object_, this);
  noteMessagePathChanged();
  delete this;
}

// --- Uses --------------------------------------------------------------------------------------

SharedScriptUse::~SharedScriptUse() { destroyChildren(); }

// The count matters just when the locals are made; until they are freed or remapped, later calls
// are checked against localCount_. With a count of 3, index 2 is the last valid one and index 3
// answers null.
Variable* SharedScriptUse::getLocal(uint32_t index, uint32_t count, const StringRef* initialValues) {
  if (!locals_ && count) {
    locals_ = static_cast<Variable**>(allocateMemory(count * sizeof(Variable*)));
    if (!locals_) return nullptr;
    localCount_ = count;
    for (uint32_t i = 0; i < count; ++i) locals_[i] = makeLocal(initialValues[i]);
  }
  return index < localCount_ ? locals_[index] : nullptr;
}

void SharedScriptUse::freeLocals() {
  for (uint32_t i = 0; i < localCount_; ++i) delete locals_[i];
  freeMemory(locals_);
  // Clearing pointer and count together is what makes getLocal build the locals afresh from the
  // initial values.
  locals_ = nullptr;
  localCount_ = 0;
}

void SharedScriptUse::remapLocals(const int32_t* newIndex, uint32_t oldCount, uint32_t count,
                                  const StringRef* initialValues) {
  if (!locals_) return;
  // At least one slot is requested, so that a script left without locals is not mistaken for a
  // failed allocation.
  auto** moved = static_cast<Variable**>(allocateMemory((count ? count : 1) * sizeof(Variable*)));
  if (!moved) {
    freeLocals();
    return;
  }
  for (uint32_t i = 0; i < count; ++i) moved[i] = nullptr;
  // Each old variable is either moved or deleted. With newIndex {1, -1, 0} and a count of 3, the
  // first goes to slot 1, the second is deleted, the third goes to slot 0, and slot 2 gets a new
  // variable below. If two old locals name one slot, the earlier keeps it.
  for (uint32_t i = 0; i < localCount_; ++i) {
    const int32_t to = i < oldCount ? newIndex[i] : -1;
    if (to >= 0 && static_cast<uint32_t>(to) < count && !moved[to]) moved[to] = locals_[i];
    else delete locals_[i];
  }
  freeMemory(locals_);
  locals_ = moved;
  localCount_ = count;
  for (uint32_t i = 0; i < count; ++i)
    if (!locals_[i]) locals_[i] = makeLocal(initialValues[i]);
}

void SharedScriptUse::destroyChildren() {
  freeLocals();
  // The child leaves its entry and deletes itself, and its destructor comes back here for its own
  // child, so the chain goes link by link to its end.
  if (child_) child_->destroyChain();
  child_ = nullptr;
}

void SharedScriptUse::destroyChain() {
  // The use must leave the list before it is deleted, as removeUse reads its links. Whoever held a
  // pointer to this use has to clear it, as buildChain does with child_.
  entry_->removeUse(this);
  delete this;
}

SharedScriptUse* SharedScriptUse::cloneChain(BaseObject* user) const {
  SharedScriptUse* childCopy = nullptr;
  // The deepest link is copied first. A failure further up therefore has just one finished partial
  // chain to destroy, and that chain has already joined its entries.
  if (child_ && !(childCopy = child_->cloneChain(user))) return nullptr;
  auto* copy = new (std::nothrow) SharedScriptUse(entry_, user);
  if (!copy) {
    if (childCopy) childCopy->destroyChain();
    return nullptr;
  }
  copy->child_ = childCopy;
  entry_->addUse(copy);
  return copy;
}

bool SharedScriptUse::buildChain() {
  // Walks the chain and compares each link's child with what the link's button borrows now. A
  // child that still fits is kept with its locals, so a repeated call changes only what differs.
  for (SharedScriptUse* link = this;; link = link->child_) {
    BaseObject* button = link->entry_->getObject();
    SharedScriptEntry* following =
        button && button->sharedScriptUse ? button->sharedScriptUse->getEntry() : nullptr;
    // The reference is resolved from the button that holds it, not from the user, so a stack name
    // means what it means to that button.
    if (following && !following->getObject() && !following->isBlocked()) bindEntry(following, button);
    // A button already in the chain ends it: the user itself, or an entry met before.
    if (following && following->getObject() == user_) following = nullptr;
    // Compares with the links from this one down to `link`. If B borrows from C and C from B, the
    // chain B, C stops there instead of running on without end.
    for (SharedScriptUse* u = this; following && u != link->child_; u = u->child_)
      if (u->entry_ == following) following = nullptr;
    if (link->child_ && link->child_->entry_ != following) {
      // The button borrows another script now (or none): the old links go.
      link->child_->destroyChain();
      link->child_ = nullptr;
      noteMessagePathChanged();
    }
    if (!following) return true;
    if (!link->child_) {
      auto* child = new (std::nothrow) SharedScriptUse(following, user_);
      if (!child) {
        // Frees the links made so far and also this use's own locals, but leaves the use in its
        // entry.
        destroyChildren();
        return false;
      }
      following->addUse(child);
      link->child_ = child;
      noteMessagePathChanged();
    }
  }
}

// --- The registry ------------------------------------------------------------------------------

uint32_t hashSharedScriptKey(uint32_t objectId, const char* stackName, const char* secondName) {
  uint32_t h = 0;
  // Bytes count as signed: 0xE9 is added as -23, which wraps around in the unsigned sum. Taking
  // them as unsigned would change the hash of names with such characters.
  auto mix = [&h](int8_t byte) {
    h += static_cast<uint32_t>(static_cast<int32_t>(byte));
    h += h << 10;
    h ^= h >> 6;
  };
  // Shifting instead of reading memory gives the same order on any machine: id 1001 is mixed as
  // 0xE9, 0x03, 0, 0.
  for (int i = 0; i < 4; ++i) mix(static_cast<int8_t>((objectId >> (8 * i)) & 0xFF));
  // Names match without regard to case, so they hash folded.
  auto mixText = [&mix](const char* text) {
    if (text)
      for (const char* p = text; *p; ++p) mix(static_cast<int8_t>(foldCaseChar(static_cast<uint8_t>(*p))));
    // The closing zero keeps two names apart: "ab" with "c" does not feed the same bytes as "a"
    // with "bc". A null text hashes like an empty one.
    mix(0);
  };
  mixText(stackName);
  if (secondName) mixText(secondName);
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

SharedScriptUse* findSharedScriptEntry(BaseObject* user, uint32_t objectId, const char* stackName) {
  if (!makeRegistry()) return nullptr;
  const uint32_t h = hashSharedScriptKey(objectId, stackName, nullptr);
  SharedScriptEntry* entry = gRegistry.buckets[h & (gRegistry.size - 1)];
  // The stored hash is compared first, which rules out most other entries of the bucket before the
  // slower comparison of names.
  while (entry && !(entry->hash == h && entry->getObjectId() == objectId &&
                    sameStackName(entry->getStackName(), stackName)))
    entry = entry->next;
  bool made = false;
  if (!entry) {
    // The entry frees its name, so it needs a copy of its own. Until the entry exists, a failure
    // has to free that copy by hand.
    char* name = duplicateCString(stackName ? stackName : "");
    if (!name) return nullptr;
    entry = new (std::nothrow) SharedScriptEntry(objectId, name, h);
    if (!entry) {
      freeMemory(name);
      return nullptr;
    }
    made = true;
  }
  auto* use = new (std::nothrow) SharedScriptUse(entry, user);
  if (!use) {
    if (made) delete entry;
    return nullptr;
  }
  // The new entry enters the table only after its use was made, so a failure above leaves the
  // registry as it was and no entry without uses gets in.
  if (made) insertEntry(entry);
  entry->addUse(use);
  return use;
}

void removeSharedScriptEntry(SharedScriptEntry* entry) {
  if (!gRegistry.buckets) return;
  SharedScriptEntry** link = &gRegistry.buckets[entry->hash & (gRegistry.size - 1)];
  while (*link && *link != entry) link = &(*link)->next;
  if (!*link) return;
  *link = entry->next;
  entry->next = nullptr;
  --gRegistry.count;
  // Halves when fewer than 5 entries per 16 buckets remain: at 2048 buckets 640 entries stay
  // (10240 / 2048 is 5) and 639 shrink it. The halved table is then about five eighths full, well
  // away from growing again.
  if (gRegistry.size > kMinimumBuckets && (uint64_t{gRegistry.count} * 16) / gRegistry.size < 5)
    shrinkRegistry();
}

SharedScriptEntry* sharedScriptEntryOf(const BaseObject* button) {
  SharedScriptEntry* found = nullptr;
  if (button && (button->stateFlags & kOwnsSharedScript))
    forEachEntry([&](SharedScriptEntry* entry) {
      if (entry->getObject() == button) found = entry;
    });
  return found;
}

void forgetSharedScriptObject(BaseObject* button) {
  if (!button || !(button->stateFlags & kOwnsSharedScript)) return;
  forEachEntry([&](SharedScriptEntry* entry) {
    if (entry->getObject() == button) entry->unbindAll();
  });
}

void forgetSharedScriptsOfStack(Stack* stack) {
  // Reads the stack of each bound button, so it must run while those buttons still exist.
  forEachEntry([&](SharedScriptEntry* entry) {
    if (entry->getObject() && entry->getObject()->getStack() == stack) entry->unbindAll();
  });
  stack->stackStateFlags &= ~uint32_t{kStackSharedScriptBound};
}

void remapSharedScriptLocals(BaseObject* button, const int32_t* newIndex, uint32_t oldCount, uint32_t count,
                             const StringRef* initialValues) {
  if (!button || !(button->stateFlags & kOwnsSharedScript)) return;
  forEachEntry([&](SharedScriptEntry* entry) {
    if (entry->getObject() == button)
      for (SharedScriptUse* use = entry->firstUse(); use; use = use->next)
        use->remapLocals(newIndex, oldCount, count, initialValues);
  });
}

void freeSharedScriptLocals(BaseObject* button) {
  if (!button || !(button->stateFlags & kOwnsSharedScript)) return;
  // Each user gets its locals again, with the initial values, at its next getLocal.
  forEachEntry([&](SharedScriptEntry* entry) {
    if (entry->getObject() == button)
      for (SharedScriptUse* use = entry->firstUse(); use; use = use->next) use->freeLocals();
  });
}

void noteDonorScriptDropped(BaseObject* button) {
  if (!button || !(button->stateFlags & kOwnsSharedScript)) return;
  forEachEntry([&](SharedScriptEntry* entry) {
    if (entry->getObject() == button) entry->scriptDropped = true;
  });
}

bool takeDonorScriptDropped(BaseObject* button) {
  bool found = false;
  if (button && (button->stateFlags & kOwnsSharedScript))
    forEachEntry([&](SharedScriptEntry* entry) {
      if (entry->getObject() != button || !entry->scriptDropped) return;
      entry->scriptDropped = false;
      found = true;
    });
  return found;
}

BaseObject* bindSharedScript(SharedScriptUse* use) {
  if (!use) return nullptr;
  SharedScriptEntry* entry = use->getEntry();
  if (!entry->getObject() && !entry->isBlocked()) bindEntry(entry, use->getUser());
  // Only a use the user holds heads a chain; the links below it are built from there.
  if (entry->getObject() && use->getUser() && use->getUser()->sharedScriptUse == use) (void)use->buildChain();
  return entry->getObject();
}

uint32_t sharedScriptBucketCount() { return gRegistry.size; }
uint32_t sharedScriptEntryCount() { return gRegistry.count; }
