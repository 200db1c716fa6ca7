// Keyed arrays: hashing, lookup, iteration order, key lists, split and combine, arithmetic.
#include "values/ArrayValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <utility>

#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// FNV-1a over the folded bytes, so that keys differing only in case share a bucket.
uint32_t hashKey(StringRef key) {
  // The hash starts from a fixed basis, so the empty key is a valid key with a hash of its own.
  // Multiplication wraps at 32 bits. The folding has to agree with sameFolded: find skips elements
  // with another hash, so keys equal but for case must hash alike.
  uint32_t hash = 2166136261u;
  for (uint32_t i = 0; i < key.length; ++i) {
    hash ^= foldCaseChar(key.pointer[i]);
    hash *= 16777619u;
  }
  return hash;
}

// The length test for zero keeps memcmp away from an empty view, whose pointer may be null.
bool sameBytes(StringRef a, StringRef b) {
  return a.length == b.length && (a.length == 0 || std::memcmp(a.pointer, b.pointer, a.length) == 0);
}

bool sameFolded(StringRef a, StringRef b) {
  return a.length == b.length && compareNoCase(a.pointer, b.pointer, a.length) == 0;
}

// Record and key share one allocation, with the key bytes directly behind the record where
// ArrayElement::key() looks for them. The key is thus copied, and the caller's bytes may go away
// afterwards. The element is not linked anywhere yet; lookup does that.
ArrayElement* newElement(StringRef key, uint32_t hash) {
  void* block = allocateMemory(static_cast<uint32_t>(sizeof(ArrayElement)) + key.length);
  if (!block) return nullptr;
  ArrayElement* element = new (block) ArrayElement;
  element->hash = hash;
  element->keyLength = key.length;
  copyBytes(element + 1, key.pointer, key.length);
  return element;
}

// The element was built by placement new in raw memory, so its destructor runs explicitly,
// releasing the Variant, before the block is returned. It must be unlinked first, or the whole
// list be given up as in clear.
void freeElement(ArrayElement* element) {
  element->~ArrayElement();
  freeMemory(element);
}

// The size is computed in 64 bits because the allocator takes a 32-bit one; a table too large for
// that counts as out of memory.
ArrayElement** newBucketTable(uint32_t count) {
  uint64_t size = uint64_t{count} * sizeof(ArrayElement*);
  if (size > UINT32_MAX) return nullptr;
  auto table = static_cast<ArrayElement**>(allocateMemory(static_cast<uint32_t>(size)));
  if (table) std::fill(table, table + count, nullptr);
  return table;
}

// The number of an element for arithmetic: texts are parsed (empty is 0); arrays have none.
bool elementNumber(const Variant& value, uint8_t parseFlags, double& out) {
  switch (value.state) {
    case kValueNumber:
    case kValueTextAndNumber: out = value.number; return true;
    case kValueText:
      if (value.text.length == 0) {
        out = 0;
        return true;
      }
      return parseNumberText(value.text, out, parseFlags);
    case kValueArray: return false;
    default: out = 0; return true;
  }
}

// The counterpart of elementNumber for a ScriptValue: the same rules, but a text is parsed under
// the operand's own flags.
bool operandNumber(const ScriptValue& operand, double& out) {
  switch (operand.kind) {
    case kValueNumber:
    case kValueTextAndNumber: out = operand.number; return true;
    case kValueText:
      if (operand.text.length == 0) {
        out = 0;
        return true;
      }
      return parseNumberText(operand.text, out, operand.numberParseFlags);
    case kValueArray: return false;
    default: out = 0; return true;
  }
}

// Applies one operator to two numbers. False stops applyArithmetic before the element is written.
bool combineNumbers(int operatorCode, double left, double right, double& out) {
  switch (operatorCode) {
    case kOperatorTimes: out = left * right; break;
    case kOperatorPlus: out = left + right; break;
    case kOperatorMinus: out = left - right; break;
    case kOperatorDivide:
      if (right == 0) return false;
      out = left / right;
      break;
    case kOperatorDiv:
      if (right == 0) return false;
      // Truncation is toward zero: -7 div 2 gives -3, not -4.
      out = std::trunc(left / right);
      break;
    case kOperatorMod:
      if (right == 0) return false;
      out = std::fmod(left, right);
      break;
    case kOperatorWrap:
      if (right == 0) return false;
      out = std::fmod(left, right);
      // fmod takes the sign of the dividend, so a nonzero remainder of the other sign is moved by
      // one divisor: -7 wrap 3 goes from -1 to 2, and 7 wrap -3 from 1 to -2. A remainder of 0
      // stays, since adding would yield the divisor itself.
      if (out != 0 && (out < 0) != (right < 0)) out += right;
      break;
    default: return false;
  }
  // An infinite or undefined result from two finite numbers is a failure, such as an overflowing
  // product; if an input was already not finite, the result passes through.
  return std::isfinite(out) || !std::isfinite(left) || !std::isfinite(right);
}

}  // namespace

bool isArrayIndexKey(StringRef key, uint32_t& index) {
  // Nine digits reach 999999999 at most, so the sum below cannot overflow 32 bits. Refusing a
  // leading zero gives each number exactly one spelling and excludes "0" itself; isTable and
  // matrixShape count on that when they compare counts. On failure index is left untouched.
  if (key.length == 0 || key.length > 9 || key.pointer[0] == '0') return false;
  uint32_t value = 0;
  for (uint32_t i = 0; i < key.length; ++i) {
    if (!isAsciiDigit(key.pointer[i])) return false;
    value = value * 10 + (key.pointer[i] - '0');
  }
  index = value;
  return true;
}

// At least one bucket, because the hash is taken modulo this count. The table itself is allocated
// only when the first element arrives.
ArrayValue::ArrayValue(uint32_t initialBuckets) : bucketCount(std::max(initialBuckets, 1u)) {}

void ArrayValue::init(uint32_t initialBuckets) {
  clear();
  bucketCount = std::max(initialBuckets, 1u);
}

void ArrayValue::clear() {
  ArrayElement* element = firstElement;
  // The members are reset before anything is freed, so the array already reads as empty while its
  // elements are destroyed. bucketCount survives and sizes the next table.
  firstElement = lastElement = nullptr;
  elementCount = 0;
  while (element) {
    ArrayElement* next = element->nextInOrder;
    freeElement(element);
    element = next;
  }
  freeMemory(buckets);
  buckets = nullptr;
}

// Walks one chain. An exact match ends the search at once, while a match by folding is only
// remembered, since an exact one may follow. New elements go to the head of a chain, so among
// several folded matches the latest added wins: with "Ab" and then "AB" stored, "ab" finds "AB".
ArrayElement* ArrayValue::find(StringRef key, uint32_t hash, bool caseSensitive) const {
  if (!buckets) return nullptr;
  ArrayElement* folded = nullptr;
  for (ArrayElement* element = buckets[hash % bucketCount]; element; element = element->nextInBucket) {
    if (element->hash != hash) continue;
    if (sameBytes(element->key(), key)) return element;
    if (!caseSensitive && !folded && sameFolded(element->key(), key)) folded = element;
  }
  return folded;
}

bool ArrayValue::growBuckets(uint32_t newCount) {
  ArrayElement** table = newBucketTable(newCount);
  if (!table) return false;
  // The walk follows the insertion order, not the old chains, because nextInBucket is overwritten
  // on the way. Elements stay where they are, so pointers to them remain valid, and a failed
  // allocation above leaves the old table in use.
  for (ArrayElement* element = firstElement; element; element = element->nextInOrder) {
    ArrayElement*& slot = table[element->hash % newCount];
    element->nextInBucket = slot;
    slot = element;
  }
  freeMemory(buckets);
  buckets = table;
  bucketCount = newCount;
  return true;
}

ArrayElement* ArrayValue::lookup(StringRef key, bool caseSensitive, bool create) {
  uint32_t hash = hashKey(key);
  if (ArrayElement* found = find(key, hash, caseSensitive)) return found;
  if (!create) return nullptr;
  if (!buckets) {
    buckets = newBucketTable(bucketCount);
    if (!buckets) return nullptr;
  }
  // Keep chains short; a failed growth only makes them longer.
  if (elementCount >= bucketCount * 2 && bucketCount < (1u << 30)) growBuckets(bucketCount * 2);
  // Made before any link changes, so running out of memory leaves the existing elements and their
  // order intact.
  ArrayElement* element = newElement(key, hash);
  if (!element) return nullptr;
  // The bucket is chosen only now, since growth may have changed bucketCount. Starting with 8
  // buckets, the 17th key finds 16 elements and doubles the table first.
  ArrayElement*& slot = buckets[hash % bucketCount];
  element->nextInBucket = slot;
  slot = element;
  element->previousInOrder = lastElement;
  if (lastElement) lastElement->nextInOrder = element;
  else firstElement = element;
  lastElement = element;
  ++elementCount;
  return element;
}

// Takes the element out of its chain and out of the order list without freeing it. It must belong
// to this array.
void ArrayValue::unlink(ArrayElement* element) {
  // Following the address of each link, not the element, lets the head of the chain and a later
  // place be handled alike.
  for (ArrayElement** link = &buckets[element->hash % bucketCount]; *link; link = &(*link)->nextInBucket) {
    if (*link == element) {
      *link = element->nextInBucket;
      break;
    }
  }
  if (element->previousInOrder) element->previousInOrder->nextInOrder = element->nextInOrder;
  else firstElement = element->nextInOrder;
  if (element->nextInOrder) element->nextInOrder->previousInOrder = element->previousInOrder;
  else lastElement = element->previousInOrder;
  --elementCount;
}

// The key may be a view of the element's own key, as in intersectWith: it is not read again once
// the element is freed.
bool ArrayValue::remove(StringRef key, bool caseSensitive) {
  ArrayElement* element = find(key, hashKey(key), caseSensitive);
  if (!element) return false;
  unlink(element);
  freeElement(element);
  return true;
}

bool ArrayValue::copyFrom(const ArrayValue& source) {
  // Without a table yet, a large source passes on its bucket count, which spares repeated growth:
  // 100 elements exceed the 16 that 8 buckets hold before growing.
  if (!buckets && source.elementCount > bucketCount * 2) bucketCount = source.bucketCount;
  for (ArrayElement* from = source.firstElement; from; from = from->nextInOrder) {
    // Keys are matched exactly here, so source keys differing only in case stay separate elements.
    ArrayElement* to = lookup(from->key(), true, true);
    if (!to || !to->value.assign(from->value)) return false;
  }
  return true;
}

// Exchanges the whole contents without allocating, so it cannot fail. split and splitColumns build
// a local array and swap at the end; its destructor then frees the old elements.
void ArrayValue::swapContents(ArrayValue& other) {
  std::swap(buckets, other.buckets);
  std::swap(bucketCount, other.bucketCount);
  std::swap(elementCount, other.elementCount);
  std::swap(firstElement, other.firstElement);
  std::swap(lastElement, other.lastElement);
}

void ArrayValue::listKeys(ScriptValue& value) const {
  if (elementCount == 0) {
    value.clear();
    return;
  }
  // One line feed fewer than there are keys: "a" and "bc" need 1 + 3 = 4 bytes.
  uint64_t total = elementCount - 1;
  for (ArrayElement* element = firstElement; element; element = element->nextInOrder)
    total += element->keyLength;
  if (total > UINT32_MAX) {
    value.clear();
    return;
  }
  // The total is 0 when the only key is the empty one; nothing is reserved then.
  uint8_t* out = total ? value.reserve(static_cast<uint32_t>(total)) : value.buffer;
  if (total && !out) {
    value.clear();
    return;
  }
  uint8_t* p = out;
  for (ArrayElement* element = firstElement; element; element = element->nextInOrder) {
    if (element != firstElement) *p++ = '\n';
    p = copyAndAdvance(p, element->key().pointer, static_cast<int32_t>(element->keyLength));
  }
  value.text = out ? StringRef(out, static_cast<uint32_t>(total)) : gEmptyText;
  value.kind = kValueText;
}

bool ArrayValue::split(StringRef text, uint8_t primary, uint8_t secondary, bool caseSensitive) {
  // Built aside: the text may belong to one of this array's own elements.
  ArrayValue built(bucketCount);
  const uint8_t* p = text.pointer;
  const uint8_t* end = p ? p + text.length : p;
  uint32_t index = 0;
  while (p < end) {
    auto stop = static_cast<const uint8_t*>(std::memchr(p, primary, static_cast<size_t>(end - p)));
    if (!stop) stop = end;
    StringRef chunk(p, static_cast<uint32_t>(stop - p));
    StringRef key, element = chunk;
    char digits[16];
    if (secondary) {
      auto cut =
          chunk.length ? static_cast<const uint8_t*>(std::memchr(p, secondary, chunk.length)) : nullptr;
      key = cut ? StringRef(p, static_cast<uint32_t>(cut - p)) : chunk;
      // Only the first secondary delimiter cuts: with "=" the chunk "a=b=c" gives key "a" and
      // element "b=c".
      element = cut ? StringRef(cut + 1, static_cast<uint32_t>(stop - cut - 1)) : StringRef();
    } else {
      auto written = std::to_chars(digits, digits + sizeof digits, ++index);
      key = StringRef(digits, static_cast<uint32_t>(written.ptr - digits));
    }
    ArrayElement* slot = built.lookup(key, caseSensitive, true);
    // On failure the partly built array is dropped and this one keeps its contents. A repeated key
    // overwrites the element but keeps its first place in the order.
    if (!slot || !slot->value.setText(element)) return false;
    if (stop == end) break;
    p = stop + 1;
  }
  swapContents(built);
  return true;
}

void ArrayValue::combine(ScriptValue& value, uint8_t primary, uint8_t secondary) const {
  ArrayElement** order = nullptr;
  if (elementCount) {
    uint64_t size = uint64_t{elementCount} * sizeof(ArrayElement*);
    order = size <= UINT32_MAX ? static_cast<ArrayElement**>(allocateMemory(static_cast<uint32_t>(size)))
                               : nullptr;
    if (!order) {
      value.clear();
      return;
    }
  }
  // Stays true only while every key so far is an index key; a single other key keeps insertion
  // order for the whole array.
  bool numeric = true;
  uint32_t n = 0;
  for (ArrayElement* element = firstElement; element; element = element->nextInOrder) {
    uint32_t index;
    numeric = numeric && isArrayIndexKey(element->key(), index);
    order[n++] = element;
  }
  if (numeric) {
    // Compares numbers, not texts, so "10" follows "9".
    std::stable_sort(order, order + n, [](const ArrayElement* a, const ArrayElement* b) {
      uint32_t x = 0, y = 0;
      isArrayIndexKey(a->key(), x);
      isArrayIndexKey(b->key(), y);
      return x < y;
    });
  }
  // Built in a scratch value with the same settings: the value may hold this very array.
  ScriptValue out(value);
  ScriptValue scratch(value);
  out.clear();
  for (uint32_t i = 0; i < n; ++i) {
    StringRef elementText;
    // A nested array leaves the text empty, yet its key and delimiters are still written below.
    if (order[i]->value.state != kValueArray) {
      order[i]->value.toScriptValue(scratch, false);
      elementText = scratch.getText();
    }
    if (i != 0) out.appendFilled(primary, 1);
    if (secondary) {
      out.appendText(order[i]->key(), kAppendNoSeparator, true);
      out.appendFilled(secondary, 1);
    }
    out.appendText(elementText, kAppendNoSeparator, true);
  }
  freeMemory(order);
  value.setText(out.getText());
}

int ArrayValue::applyArithmetic(const ScriptValue& operand, int operatorCode) {
  bool arrayOperand = operand.kind == kValueArray;
  ArrayValue* other = arrayOperand && operand.array ? operand.array->getArray() : nullptr;
  double right = 0;
  // An array operand must really supply an array, and any other operand must read as a number,
  // before an element is touched.
  if (arrayOperand ? !other : !operandNumber(operand, right)) return 0;
  for (ArrayElement* element = firstElement; element; element = element->nextInOrder) {
    const Variant* counterpart = nullptr;
    if (other) {
      ArrayElement* match = other->lookup(element->key(), operand.caseSensitive, false);
      if (!match) return 0;
      counterpart = &match->value;
    }
    if (element->value.state == kValueArray) {
      // The copy carries the operand's case setting and parse flags into the recursion. With a
      // plain number operand it is used as it is; otherwise the counterpart replaces its content,
      // either an array or a single number for all nested elements.
      ScriptValue nested(operand);
      if (counterpart) {
        if (counterpart->state == kValueArray) nested.setArray(const_cast<Variant*>(counterpart), false);
        else if (!elementNumber(*counterpart, operand.numberParseFlags, right)) return 0;
        else nested.setNumber(right);
      }
      if (!element->value.array->applyArithmetic(nested, operatorCode)) return 0;
      continue;
    }
    // A counterpart that is an array has no number, so pairing it with a plain element fails here.
    if (counterpart && !elementNumber(*counterpart, operand.numberParseFlags, right)) return 0;
    double left, result;
    if (!elementNumber(element->value, operand.numberParseFlags, left)) return 0;
    if (!combineNumbers(operatorCode, left, right, result)) return 0;
    // Written in place, so a text that read as a number becomes a number, and a later failure does
    // not restore it.
    element->value.setNumber(result);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Keyed access

int getArrayElementByKey(Variant& variant, ScriptValue& value, StringRef key, bool copy) {
  if (ArrayValue* array = variant.getArray()) {
    if (ArrayElement* element = array->lookup(key, value.caseSensitive, false)) {
      return element->value.toScriptValue(value, copy);
    }
  }
  // A missing key and a variant that is no array answer alike, and nothing is created.
  value.text = value.buffer ? StringRef(value.buffer, 0) : gEmptyText;
  value.number = 0;
  value.kind = kValueTextAndNumber;
  return 1;
}

int obtainArrayElement(Variant& variant, const ScriptValue& context, StringRef key, Variant*& element) {
  element = nullptr;
  uint8_t* keyCopy = nullptr;
  if (!variant.isArray()) {
    // The key may be the variant's own text, which turning it into an array releases.
    if (viewOverlaps(key, variant.text.pointer, variant.text.length) ||
        viewOverlaps(key, variant.ownedBytes, variant.ownedSize)) {
      // The copy is made before makeArray, while the variant's bytes still exist; from here on key
      // views the copy.
      keyCopy = static_cast<uint8_t*>(allocateMemory(key.length));
      if (!keyCopy) return 0;
      copyBytes(keyCopy, key.pointer, key.length);
      key = StringRef(keyCopy, key.length);
    }
    if (!variant.makeArray(8)) {
      freeMemory(keyCopy);
      return 0;
    }
  }
  ArrayElement* found = variant.array->lookup(key, context.caseSensitive, true);
  // Released on success and failure alike; a new element holds its own copy of the key.
  freeMemory(keyCopy);
  if (!found) return 0;
  element = &found->value;
  return 1;
}

int setArrayElementByKey(Variant& variant, const ScriptValue& value, StringRef key) {
  // The value is copied before the array changes shape: it may be this array, one of its
  // elements, or a text borrowed from the variant.
  Variant staged;
  // Failing here leaves the variant untouched. A failure in the next step may come after it has
  // already become an array.
  if (!staged.setFromScriptValue(value)) return 0;
  Variant* element;
  if (!obtainArrayElement(variant, value, key, element)) return 0;
  // The swap cannot run short of memory halfway: the new content moves in, and the old leaves with
  // staged when the function returns.
  element->swap(staged);
  return 1;
}
