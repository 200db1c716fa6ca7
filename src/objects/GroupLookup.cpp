// Finding and counting the controls of a group and of the groups nested in it.
#include <random>

#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "values/NumberText.h"

namespace {

// A search for any control must count the groups themselves as well as what they hold.
bool countsAsGroup(int type) { return type == kGroupType || type == kAnyControlType; }

// A zero-based random ordinal below n (0 for n = 0).
uint32_t randomBelow(uint32_t n) {
  static std::minstd_rand engine(std::random_device{}());
  // Must come before n - 1, which would wrap round to the largest unsigned value for n = 0.
  if (n == 0) return 0;
  return std::uniform_int_distribution<uint32_t>(0, n - 1u)(engine);
}

// Calls the function on each child in layer order until it gives a non-null answer.
template <typename Function>
BaseObject* firstOfChildren(Control* children, Function&& function) {
  if (!children) return nullptr;
  Control* child = children;
  do {
    if (BaseObject* found = function(child)) return found;
    child = child->nextAs<Control>();
  } while (child != children);
  return nullptr;
}

}  // namespace

// The counter is shared by the whole walk, and each match on the way takes one from it. A group
// comes before its own children. Looking for groups with counter 2 in a group holding two plain
// groups, this one leaves 1, the first nested one leaves 0 and the second is returned.
BaseObject* Group::findByNumber(int type, uint32_t& counter) {
  if (countsAsGroup(type)) {
    if (counter == 0) return this;
    --counter;
  }
  return firstOfChildren(children, [&](Control* child) { return child->findByNumber(type, counter); });
}

BaseObject* Group::findByName(int type, StringRef key) {
  if (countsAsGroup(type) && BaseObject::findByName(kGroupType, key)) return this;
  return firstOfChildren(children, [&](Control* child) { return child->findByName(type, key); });
}

BaseObject* Group::findById(int type, uint32_t key, bool alsoAlternate) {
  if (countsAsGroup(type) && (id == key || (alsoAlternate && alternateId != 0 && alternateId == key)))
    return this;
  // Without alternate ids, only a search for an image goes down into the children. Use
  // findByIdDeep to look through nested groups for other types.
  if (!alsoAlternate && type != kImageType) return nullptr;
  return firstOfChildren(children, [&](Control* child) { return child->findById(type, key, alsoAlternate); });
}

BaseObject* Group::findByIdDeep(int type, uint32_t key) {
  if (countsAsGroup(type) && id == key) return this;
  return firstOfChildren(children, [&](Control* child) {
    // Nested groups are entered through this method, because their findById would stop at the
    // group itself.
    return child->getType() == kGroupType ? static_cast<Group*>(child)->findByIdDeep(type, key)
                                          : child->findById(type, key, false);
  });
}

// Adds to the counter until the target is reached and then returns true, which stops the walk in
// every enclosing group. A null target matches nothing, so the whole tree is counted.
bool Group::countUpTo(int type, BaseObject* target, uint32_t& counter) {
  if (type == kCardType) {
    Stack* stack = getStack();
    if (stack) {
      // Cards aren't children of a group, so the stack counts them, limited to this group while
      // the scope is set.
      stack->setCountScope(this);
      stack->countObjects(kCardType, kAnyLayer, target, counter);
      stack->clearCountScope();
    }
    return true;
  }
  if (countsAsGroup(type)) ++counter;
  if (target == this) return true;
  return firstOfChildren(children, [&](Control* child) -> BaseObject* {
           return child->countUpTo(type, target, counter) ? child : nullptr;
         }) != nullptr;
}

BaseObject* Group::findChildByReference(const ControlDescriptor& descriptor) {
  const int type = descriptor.type;
  if (type < kGroupType || !children) return nullptr;
  // Each call counts down its own copy of the number, starting at the children, so the group never
  // finds itself.
  auto byNumber = [&](uint32_t counter) {
    return firstOfChildren(children, [&](Control* child) { return child->findByNumber(type, counter); });
  };
  const int kind = descriptor.kind;
  if (kind >= kOrdinalFirst && kind <= kOrdinalTenth)
    return byNumber(static_cast<uint32_t>(kind - kOrdinalFirst));
  if (kind == kOrdinalLast || kind == kOrdinalMiddle || kind == kOrdinalAny) {
    uint32_t count = 0;
    countUpTo(type, nullptr, count);
    if (type == kGroupType) --count;  // the group counted itself
    if (count == 0) return nullptr;
    // Ordinals start at zero: of 5 controls the middle is 2, the third one, and of 4 it is also 2.
    return byNumber(kind == kOrdinalLast     ? count - 1
                    : kind == kOrdinalMiddle ? count / 2
                                             : randomBelow(count));
  }
  if (kind == kOrdinalById) {
    int32_t wanted = 0;
    if (!parseInt32(descriptor.text, wanted)) return nullptr;
    return firstOfChildren(
        children, [&](Control* child) { return child->findById(type, static_cast<uint32_t>(wanted), true); });
  }
  if (kind == kOrdinalByNameOrNumber) {
    uint32_t number = 0;
    // Text that reads as a number is never tried as a name. Numbers start at 1, so "3" looks for
    // ordinal 2 and "0" finds nothing.
    if (parseUInt32(descriptor.text, number)) return number ? byNumber(number - 1) : nullptr;
    return firstOfChildren(children,
                           [&](Control* child) { return child->findByName(type, descriptor.text); });
  }
  return nullptr;
}
