// Keyed arrays of Variants, and element access by key for variables and properties.
#pragma once
#include <cstdint>
#include <string>

#include "values/StringRef.h"
#include "values/Variant.h"

class ScriptValue;

// One element: its key (stored right after the record) and its Variant.
struct ArrayElement {
  ArrayElement* nextInBucket = nullptr;
  ArrayElement* nextInOrder = nullptr;
  ArrayElement* previousInOrder = nullptr;
  uint32_t hash = 0;
  uint32_t keyLength = 0;
  Variant value;

  StringRef key() const { return StringRef(reinterpret_cast<const uint8_t*>(this + 1), keyLength); }
};

// A hash table of elements keyed by byte texts. Keys hash by their ASCII-folded bytes, so one
// table answers both case-sensitive and case-insensitive lookups; a case-insensitive lookup
// that matches several keys differing only in case prefers the exact key. Elements keep the order
// in which they were added, which is the order of iteration and of the key list.
//
// Adding or removing elements invalidates nothing but the removed element; iteration must not
// continue from a removed element.
class ArrayValue {
 public:
  explicit ArrayValue(uint32_t initialBuckets = 8);
  ArrayValue(const ArrayValue&) = delete;
  ArrayValue& operator=(const ArrayValue&) = delete;
  ~ArrayValue() { clear(); }

  // Empties the array and sets the bucket count used when the first element arrives.
  void init(uint32_t initialBuckets);
  // The element with the key; with create set a missing key gets a new empty element (null
  // only when memory ran out); without it, null when missing.
  ArrayElement* lookup(StringRef key, bool caseSensitive, bool create);
  // Removes and frees the element with the key; false when there was none.
  bool remove(StringRef key, bool caseSensitive);
  // Frees every element and its contents; the array is then empty.
  void clear();
  // Copies every element of another array (deeply) into this empty one, in order. False when
  // memory ran out; the elements copied so far stay.
  bool copyFrom(const ArrayValue& source);

  uint32_t count() const { return elementCount; }
  // The element count test done before iterating.
  bool hasElements() const { return elementCount != 0; }
  // Iteration: the first element for null, else the one after `previous`; null at the end.
  ArrayElement* nextElement(const ArrayElement* previous) const {
    return previous ? previous->nextInOrder : firstElement;
  }
  // The keys as lines (line feed between them, none after the last) into the value.
  void listKeys(ScriptValue& value) const;

  // Replaces the contents by the chunks of a text cut at the primary delimiter (a delimiter at
  // the very end adds no empty chunk). Without a secondary delimiter (0) the keys are 1, 2, ...;
  // with one, each chunk is cut at its first secondary delimiter into key and element (a chunk
  // without it is a key with an empty element; a repeated key keeps the last element). False
  // when memory ran out.
  bool split(StringRef text, uint8_t primary, uint8_t secondary, bool caseSensitive);
  // Joins the elements into the value's text: the primary delimiter between elements and,
  // with a secondary delimiter, each element written as key, delimiter, element. When every
  // key is a whole number from 1 up the elements go in numeric order, else in their own order.
  // Numbers are written under the value's number format; nested arrays give the empty text.
  void combine(ScriptValue& value, uint8_t primary, uint8_t secondary) const;
  // Replaces the contents by the columns of a table text: rows cut at the row delimiter (one at
  // the very end adds no row), cells at the column delimiter. Element n (key n) holds the n-th
  // cell of every row, joined by the row delimiter; a row without that cell gives an empty one.
  // False when memory ran out (the contents unchanged).
  bool splitColumns(StringRef text, uint8_t row, uint8_t column, bool caseSensitive);
  // Whether the array can be joined by columns: its keys are 1 to the count and no element is an
  // array.
  bool isTable() const;
  // The inverse of splitColumns, into the value's text: row r joins the r-th lines of the columns
  // in key order with the column delimiter (a column with fewer lines gives empty cells), and the
  // rows are joined by the row delimiter. Only for a table (isTable).
  void combineColumns(ScriptValue& value, uint8_t row, uint8_t column) const;
  // The shape of an array whose keys are integers, or integers joined by commas with as many in
  // every key: one line per dimension with its smallest and largest index joined by a comma
  // ("1,3", line feed, "1,4" for the keys "1,1" to "3,4"), into `text`. Empty for the empty
  // array and for any other keys.
  void describeShape(std::string& text) const;
  // Adds a deep copy of every element of the other array whose key this one lacks (keys compared
  // under the case flag); the elements it has keep their values. False when memory ran out (the
  // elements added so far stay).
  bool unionWith(const ArrayValue& other, bool caseSensitive);
  // Removes every element whose key the other array lacks.
  void intersectWith(const ArrayValue& other, bool caseSensitive);
  // Matrices are arrays keyed "row,column" (decimal numbers from 1, no blanks) that hold every
  // key of a full grid from "1,1", with numbers for elements where arithmetic needs them; the
  // empty array is the matrix without rows.
  // The product of two matrices, built into the empty array `out`: element "i,j" is the sum over
  // k of a's "i,k" times b's "k,j". False when either is no matrix of numbers, the columns of a
  // are not as many as the rows of b, or memory ran out (out is then emptied).
  static bool multiplyMatrices(ArrayValue& out, const ArrayValue& a, const ArrayValue& b);
  // The transposition of a matrix into the empty array `out`: element "j,i" is a deep copy of
  // "i,j". False when the array is no matrix or memory ran out (out is then emptied).
  bool transposeInto(ArrayValue& out) const;
  // Combines every element with an operand by an arithmetic operator code (kOperatorTimes,
  // kOperatorDivide, kOperatorDiv, kOperatorMod, kOperatorPlus, kOperatorMinus, kOperatorWrap: the
  // remainder with the divisor's sign). A number operand
  // applies to every element; an array operand supplies the element with the same key (keys
  // compared under the operand's case setting); nested arrays are combined recursively. Fails
  // (answer 0, the array partly changed) when an element or operand is no number, an operand
  // element is missing, a divisor is 0 or the operator code is unknown.
  int applyArithmetic(const ScriptValue& operand, int operatorCode);

 private:
  ArrayElement* find(StringRef key, uint32_t hash, bool caseSensitive) const;
  void swapContents(ArrayValue& other);
  bool growBuckets(uint32_t newCount);
  void unlink(ArrayElement* element);

  ArrayElement** buckets = nullptr;
  uint32_t bucketCount = 8;
  uint32_t elementCount = 0;
  ArrayElement* firstElement = nullptr;
  ArrayElement* lastElement = nullptr;
};

// Whether the key is decimal digits without a leading zero (at most 9), and its number.
bool isArrayIndexKey(StringRef key, uint32_t& index);

// Reads an element: when the variant is an array holding the key (compared under the value's
// case setting), the element goes into the value as Variant::toScriptValue puts it; otherwise
// the value becomes the empty text with the number 0 (kind 3). Answers 1.
int getArrayElementByKey(Variant& variant, ScriptValue& value, StringRef key, bool copy);
// The element of the key, made when missing; a variant that is no array first becomes an empty
// array (its text is lost). Keys compare under the context's case setting. Answers 1, or 0
// (element null) when memory ran out.
int obtainArrayElement(Variant& variant, const ScriptValue& context, StringRef key, Variant*& element);
// Stores a value into the element of the key (made when missing). An array value is copied
// before the element is made, so storing an array into one of its own elements leaves a copy
// of the array as it was. Answers 1, or 0 when memory ran out.
int setArrayElementByKey(Variant& variant, const ScriptValue& value, StringRef key);
