// Tests of Variants, Variables and keyed arrays: moves, stores into themselves, keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

StringRef view(const char* text) { return StringRef::fromCString(text); }
std::string str(StringRef text) { return std::string(text.view()); }

// Reads an element as text ("<missing>" when absent).
std::string element(Variant& variant, const char* key, bool caseSensitive = false) {
  ArrayValue* array = variant.getArray();
  if (!array) return "<no array>";
  ArrayElement* found = array->lookup(view(key), caseSensitive, false);
  if (!found) return "<missing>";
  ScriptValue value;
  found->value.toScriptValue(value, true);
  return value.kind == kValueArray ? "<array>" : str(value.getText());
}

void put(Variant& variant, const char* key, const char* text) {
  ScriptValue value;
  value.setCString(text);
  ASSERT_EQ(setArrayElementByKey(variant, value, view(key)), 1);
}

std::string keys(const Variant& variant) {
  ScriptValue value;
  variant.listKeysOrClear(value);
  return str(value.getText());
}

TEST(VariantTest, ToScriptValueByState) {
  const char borrowed[] = "text";
  Variant empty, text, number, both;
  text.setTextRef(view(borrowed));
  number.setNumber(2.5);
  ASSERT_TRUE(both.setTextAndNumber(view("7"), 7));

  ScriptValue value;
  empty.toScriptValue(value, false);
  EXPECT_EQ(value.kind, kValueTextAndNumber);
  EXPECT_EQ(value.number, 0);
  EXPECT_EQ(value.text.length, 0u);

  text.toScriptValue(value, false);
  EXPECT_EQ(value.kind, kValueText);
  EXPECT_EQ(value.text.pointer, reinterpret_cast<const uint8_t*>(borrowed));  // a view
  text.toScriptValue(value, true);
  EXPECT_TRUE(value.isTextInBuffer());  // a copy
  EXPECT_EQ(str(value.text), "text");

  number.toScriptValue(value, false);
  EXPECT_EQ(value.kind, kValueNumber);
  EXPECT_EQ(str(value.getText()), "2.5");

  both.toScriptValue(value, true);
  EXPECT_EQ(value.kind, kValueTextAndNumber);
  EXPECT_EQ(value.number, 7);
  EXPECT_EQ(str(value.text), "7");

  Variant array;
  put(array, "k", "v");
  array.toScriptValue(value, false);
  EXPECT_EQ(value.array, &array);
  EXPECT_FALSE(value.ownsArray);
  array.toScriptValue(value, true);
  EXPECT_NE(value.array, &array);
  EXPECT_TRUE(value.ownsArray);
  EXPECT_EQ(element(*value.array, "k"), "v");
}

TEST(VariantTest, SetFromScriptValueCopiesTexts) {
  Variant variant;
  ScriptValue value;
  value.setCString("hello");
  ASSERT_EQ(variant.setFromScriptValue(value), 1);
  EXPECT_EQ(variant.state, kValueText);
  EXPECT_NE(variant.text.pointer, value.text.pointer);
  value.setCString("changed");
  EXPECT_EQ(str(variant.text), "hello");

  // Storing a variant's own text back into it: the old bytes are read before they go.
  variant.toScriptValue(value, false);
  ASSERT_EQ(variant.setFromScriptValue(value), 1);
  EXPECT_EQ(str(variant.text), "hello");

  value.setNumber(3);
  variant.setFromScriptValue(value);
  EXPECT_EQ(variant.state, kValueNumber);
  ScriptValue empty;
  variant.setFromScriptValue(empty);
  EXPECT_EQ(variant.state, kValueEmpty);
}

TEST(VariantTest, CopiesAreDeepAndIndependent) {
  Variant original;
  put(original, "a", "1");
  Variant nested;
  put(nested, "x", "deep");
  ScriptValue holder;
  nested.toScriptValue(holder, false);
  ASSERT_EQ(setArrayElementByKey(original, holder, view("inner")), 1);

  Variant copy(original);
  put(copy, "a", "changed");
  Variant* innerCopy = &copy.array->lookup(view("inner"), false, false)->value;
  put(*innerCopy, "x", "changed too");
  EXPECT_EQ(element(original, "a"), "1");
  Variant* inner = &original.array->lookup(view("inner"), false, false)->value;
  EXPECT_EQ(element(*inner, "x"), "deep");

  EXPECT_TRUE(original.assign(original));  // assigning to itself changes nothing
  EXPECT_EQ(keys(original), "a\ninner");

  Variant text;
  text.setText(view("t"));
  text.swap(original);
  EXPECT_TRUE(text.isArray());
  EXPECT_EQ(str(original.text), "t");
}

TEST(VariantTest, AssigningAnElementOverItsOwnArray) {
  Variant outer;
  Variant nested;
  put(nested, "x", "1");
  ScriptValue value;
  nested.toScriptValue(value, false);
  setArrayElementByKey(outer, value, view("inner"));

  // The value borrows the element; storing it into the outer variant frees the old array
  // only after the copy is made.
  getArrayElementByKey(outer, value, view("inner"), false);
  ASSERT_EQ(value.kind, kValueArray);
  ASSERT_EQ(outer.setFromScriptValue(value), 1);
  EXPECT_EQ(keys(outer), "x");
}

TEST(VariantTest, MissingKeysReadAsEmptyTextAndZero) {
  Variant text;
  text.setText(view("not an array"));
  Variant array;
  put(array, "present", "yes");
  for (Variant* variant : {&text, &array}) {
    ScriptValue value;
    value.setCString("old");
    ASSERT_EQ(getArrayElementByKey(*variant, value, view("absent"), false), 1);
    EXPECT_EQ(value.kind, kValueTextAndNumber);
    EXPECT_EQ(value.number, 0);
    EXPECT_EQ(value.text.length, 0u);
  }
}

TEST(VariantTest, WritingAnElementOfATextMakesAnArray) {
  Variant variant;
  variant.setText(view("lost"));
  put(variant, "k", "v");
  ASSERT_TRUE(variant.isArray());
  EXPECT_EQ(variant.array->count(), 1u);
  EXPECT_EQ(element(variant, "k"), "v");

  // A key that is the variant's own text survives the change to an array.
  Variant self;
  self.setText(view("key"));
  ScriptValue context;
  Variant* made = nullptr;
  ASSERT_EQ(obtainArrayElement(self, context, self.text, made), 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(keys(self), "key");

  // And so does a value that borrows the variant's text.
  Variant source;
  source.setText(view("payload"));
  ScriptValue borrowed;
  source.toScriptValue(borrowed, false);
  ASSERT_EQ(setArrayElementByKey(source, borrowed, view("1")), 1);
  EXPECT_EQ(element(source, "1"), "payload");
}

TEST(VariantTest, StoringAnArrayIntoItsOwnElementKeepsACopy) {
  Variant array;
  put(array, "a", "1");
  put(array, "b", "2");
  ScriptValue value;
  array.toScriptValue(value, false);  // borrows the array itself
  ASSERT_EQ(setArrayElementByKey(array, value, view("self")), 1);

  EXPECT_EQ(keys(array), "a\nb\nself");
  Variant* copy = &array.array->lookup(view("self"), false, false)->value;
  ASSERT_TRUE(copy->isArray());
  EXPECT_EQ(keys(*copy), "a\nb");  // the array as it was before the store

  put(array, "a", "changed");
  EXPECT_EQ(element(*copy, "a"), "1");

  // Storing it again over the element that holds the copy.
  array.toScriptValue(value, false);
  ASSERT_EQ(setArrayElementByKey(array, value, view("self")), 1);
  copy = &array.array->lookup(view("self"), false, false)->value;
  EXPECT_EQ(keys(*copy), "a\nb\nself");
}

TEST(VariantTest, ReadingAnElementOfAnOwnedArrayCopiesIt) {
  Variant source;
  Variant nested;
  put(nested, "x", "1");
  ScriptValue holder;
  nested.toScriptValue(holder, false);
  setArrayElementByKey(source, holder, view("inner"));
  put(source, "t", "text");

  ScriptValue value;
  source.toScriptValue(value, true);  // the value owns a copy
  ASSERT_TRUE(value.ownsArray);
  Variant* owned = value.array;
  getArrayElementByKey(*owned, value, view("inner"), false);  // frees `owned` on the way
  ASSERT_EQ(value.kind, kValueArray);
  EXPECT_TRUE(value.ownsArray);
  EXPECT_EQ(keys(*value.array), "x");

  source.toScriptValue(value, true);
  getArrayElementByKey(*value.array, value, view("t"), false);
  value.clear();  // the owned array goes; the text must not point into it any more
  EXPECT_EQ(value.text.length, 0u);
  source.toScriptValue(value, true);
  getArrayElementByKey(*value.array, value, view("t"), false);
  EXPECT_TRUE(value.isTextInBuffer());
  EXPECT_EQ(str(value.text), "text");
}

TEST(VariantTest, KeysAndCaseSensitivity) {
  Variant array;
  ScriptValue value;
  value.setCString("first");
  setArrayElementByKey(array, value, view("Name"));
  value.setCString("second");
  setArrayElementByKey(array, value, view("NAME"));  // the same element without case
  EXPECT_EQ(array.array->count(), 1u);
  EXPECT_EQ(element(array, "name"), "second");

  value.caseSensitive = 1;
  value.setCString("third");
  setArrayElementByKey(array, value, view("NAME"));
  EXPECT_EQ(array.array->count(), 2u);
  EXPECT_EQ(element(array, "Name", true), "second");
  EXPECT_EQ(element(array, "NAME", true), "third");
  EXPECT_EQ(element(array, "name", true), "<missing>");
  EXPECT_EQ(element(array, "NAME", false), "third");  // the exact key is preferred

  ScriptValue reader;
  reader.caseSensitive = 1;
  getArrayElementByKey(array, reader, view("name"), false);
  EXPECT_EQ(reader.text.length, 0u);
}

TEST(VariableTest, TextsAndStores) {
  Variable variable(view("v"));
  // The text is copied: a result text made in a buffer that goes away stays readable.
  std::string made = "cannot open movie " + std::to_string(12345);
  variable.setText(view(made.c_str()));
  made.assign(made.size(), 'X');
  EXPECT_EQ(variable.value.state, kValueText);
  EXPECT_EQ(str(variable.value.text), "cannot open movie 12345");
  variable.setText(view(""));
  EXPECT_EQ(variable.value.state, kValueEmpty);  // empty, not an empty text
  variable.setTextRef(view(""));
  EXPECT_EQ(variable.value.state, kValueText);

  ScriptValue value;
  value.setCString("stored");
  EXPECT_EQ(variable.storeValue(value, 0), 1);
  EXPECT_EQ(str(variable.value.text), "stored");
  variable.clear();
  EXPECT_EQ(variable.value.state, kValueEmpty);

  char name[] = "temporary";
  Variable* owned = new Variable(view(name));
  ASSERT_TRUE(owned->ownName());
  name[0] = 'X';
  EXPECT_EQ(str(owned->name), "temporary");
  owned->value.setText(view("contents"));
  owned->destroy(1);
}

TEST(ArrayValueTest, ManyKeysIterationAndRemoval) {
  ArrayValue array(8);
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    names.push_back("key" + std::to_string(i));
    ArrayElement* made = array.lookup(view(names.back().c_str()), false, true);
    ASSERT_NE(made, nullptr);
    made->value.setNumber(i);
  }
  EXPECT_EQ(array.count(), 1000u);
  for (int i = 0; i < 1000; i += 97) {
    ArrayElement* found = array.lookup(view(names[i].c_str()), false, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->value.number, i);
  }
  int visited = 0;
  for (ArrayElement* e = array.nextElement(nullptr); e; e = array.nextElement(e)) {
    EXPECT_EQ(str(e->key()), names[visited]);  // in the order they were added
    ++visited;
  }
  EXPECT_EQ(visited, 1000);

  EXPECT_TRUE(array.remove(view("KEY5"), false));
  EXPECT_FALSE(array.remove(view("key5"), false));
  EXPECT_EQ(array.lookup(view("key5"), false, false), nullptr);
  EXPECT_EQ(array.count(), 999u);
  array.clear();
  EXPECT_FALSE(array.hasElements());
  EXPECT_EQ(array.nextElement(nullptr), nullptr);
  EXPECT_NE(array.lookup(view(""), false, true), nullptr);  // the empty key is a key
  EXPECT_EQ(array.count(), 1u);
}

TEST(ArrayValueTest, KeyListing) {
  Variant variant;
  EXPECT_EQ(keys(variant), "");
  put(variant, "b", "1");
  put(variant, "a", "2");
  put(variant, "c", "3");
  EXPECT_EQ(keys(variant), "b\na\nc");
  ScriptValue value;
  value.setCString("previous");
  Variant text;
  text.setText(view("x"));
  text.listKeysOrClear(value);
  EXPECT_EQ(value.text.length, 0u);
  EXPECT_EQ(value.kind, kValueText);
}

TEST(ArrayValueTest, SplitAndCombine) {
  struct Case {
    const char* text;
    uint8_t primary, secondary;
    const char* keys;
    const char* combined;
  } cases[] = {
      {"a,b,c", ',', 0, "1\n2\n3", "a,b,c"},     {"a,b,", ',', 0, "1\n2", "a,b"},
      {"a,,b", ',', 0, "1\n2\n3", "a,,b"},       {"x:1,y:2", ',', ':', "x\ny", "x:1,y:2"},
      {"x:1,x:2,z", ',', ':', "x\nz", "x:2,z:"}, {"", ',', 0, "", ""},
  };
  for (const Case& c : cases) {
    Variant variant;
    ASSERT_TRUE(variant.makeArray());
    ASSERT_TRUE(variant.array->split(view(c.text), c.primary, c.secondary, false)) << c.text;
    EXPECT_EQ(keys(variant), c.keys) << c.text;
    ScriptValue out;
    variant.array->combine(out, c.primary, c.secondary);
    EXPECT_EQ(str(out.text), c.combined) << c.text;
  }

  // Whole-number keys combine in numeric order; numbers use the value's number format.
  Variant numbered;
  put(numbered, "10", "ten");
  put(numbered, "2", "two");
  ScriptValue number;
  number.setNumber(1.0 / 3);
  setArrayElementByKey(numbered, number, view("1"));
  ScriptValue out;
  out.numberFormatDecimals = 2;
  out.numberFormatWidth = 4;
  numbered.array->combine(out, ';', 0);
  EXPECT_EQ(str(out.text), "0.33;two;ten");
}

TEST(ArrayValueTest, ElementWiseArithmetic) {
  struct Case {
    int code;
    double operand;
    double a, b;  // expected elements
  } cases[] = {
      {10, 1, -6, 3}, {11, 1, -8, 1}, {6, 2, -14, 4}, {7, 2, -3.5, 1},
      {8, 2, -3, 1},  {9, 2, -1, 0},  {27, 2, 1, 0},
  };
  for (const Case& c : cases) {
    Variant variant;
    put(variant, "a", "-7");
    put(variant, "b", "2");
    ScriptValue operand;
    operand.setNumber(c.operand);
    ASSERT_EQ(variant.applyArrayArithmetic(operand, c.code), 1) << c.code;
    EXPECT_EQ(variant.array->lookup(view("a"), false, false)->value.number, c.a) << c.code;
    EXPECT_EQ(variant.array->lookup(view("b"), false, false)->value.number, c.b) << c.code;
  }

  Variant left, right;
  put(left, "x", "1");
  put(left, "y", "2");
  put(right, "X", "10");
  put(right, "y", "20");
  ScriptValue operand;
  right.toScriptValue(operand, false);
  ASSERT_EQ(left.applyArrayArithmetic(operand, 10), 1);
  EXPECT_EQ(element(left, "x"), "11");
  EXPECT_EQ(element(left, "y"), "22");

  // Failures leave the array as it was.
  ScriptValue zero;
  zero.setNumber(0);
  EXPECT_EQ(left.applyArrayArithmetic(zero, 7), 0);
  put(left, "z", "word");
  ScriptValue one;
  one.setNumber(1);
  EXPECT_EQ(left.applyArrayArithmetic(one, 10), 0);
  EXPECT_EQ(element(left, "x"), "11");
  EXPECT_EQ(left.applyArrayArithmetic(operand, 10), 0);  // right has no "z"

  Variant text;
  text.setText(view("no array"));
  EXPECT_EQ(text.applyArrayArithmetic(one, 10), 1);
  EXPECT_EQ(text.state, kValueText);
  EXPECT_EQ(text.text.length, 0u);
}

}  // namespace

// The chunk cursor serves only the Variant's own text as it was: every store forgets it, an
// append keeps where chunks begin but not their count, a copy has none and a swap takes it along.
TEST(VariantTest, ChunkCursorsFollowTheirText) {
  // A cursor that knows chunk 2 at byte 4 and a count of 3.
  auto keep = [](Variant& variant) {
    ChunkCursor* cursor = variant.chunkCursorFor(variant.text, 61, '\n');
    ASSERT_NE(cursor, nullptr);
    cursor->index = 2;
    cursor->offset = 4;
    cursor->count = 3;
  };
  // The chunk the cursor knows for the text now (-1 for a fresh one, -2 for none).
  auto known = [](Variant& variant, uint8_t unit = 61, uint8_t delimiter = '\n',
                  StringRef view = StringRef()) {
    ChunkCursor* cursor = variant.chunkCursorFor(view.pointer ? view : variant.text, unit, delimiter);
    return cursor ? cursor->index : -2;
  };
  Variant text;
  ASSERT_TRUE(text.setText(view("a\nb\nc")));
  keep(text);
  EXPECT_EQ(known(text), 2);
  EXPECT_EQ(text.chunkCursorFor(text.text, 61, '\n')->count, 3);
  EXPECT_EQ(known(text, 61, '\n', StringRef(text.text.pointer, 3)), -2);  // not the whole text
  EXPECT_EQ(known(text, 62), -1);                                         // another unit
  keep(text);
  EXPECT_EQ(known(text, 61, ','), -1);  // another delimiter
  keep(text);

  Variant copy(text);
  EXPECT_EQ(known(copy), -1);

  ASSERT_TRUE(text.appendOwnedText(view("\nd")));
  ASSERT_EQ(known(text), 2);
  EXPECT_EQ(text.chunkCursorFor(text.text, 61, '\n')->count, -1);

  Variant other;
  other.setNumber(1);
  text.swap(other);
  EXPECT_EQ(known(other), 2);
  EXPECT_EQ(known(text), -2);  // a number has no text of its own

  ASSERT_TRUE(other.setText(view("a\nb\nc\nd")));  // the same length, in the same buffer
  EXPECT_EQ(known(other), -1);
  keep(other);
  other.setNumber(5);
  EXPECT_EQ(known(other), -2);

  Variant borrowed;
  borrowed.setTextRef(view("a\nb\nc"));
  EXPECT_EQ(known(borrowed), -2);
}

// A text that fits the owned buffer is copied into it; one that lies in it, or would leave most
// of it unused, gets a buffer of its own.
TEST(VariantTest, StoringATextReusesAFittingBuffer) {
  Variant variant;
  ASSERT_TRUE(variant.setText(view("abcdefgh")));
  const uint8_t* buffer = variant.text.pointer;
  ASSERT_TRUE(variant.setText(view("xyz1234")));
  EXPECT_EQ(variant.text.pointer, buffer);
  EXPECT_EQ(str(variant.text), "xyz1234");
  ASSERT_TRUE(variant.setText(StringRef(variant.text.pointer + 3, 4)));  // its own bytes
  EXPECT_EQ(str(variant.text), "1234");
  Variant large;
  ASSERT_TRUE(large.setText(view("0123456789012345678901234567890123456789012345678901234567890123456789")));
  const uint8_t* big = large.text.pointer;
  ASSERT_TRUE(large.setText(view("ab")));
  EXPECT_NE(large.text.pointer, big);
  EXPECT_EQ(str(large.text), "ab");
}
