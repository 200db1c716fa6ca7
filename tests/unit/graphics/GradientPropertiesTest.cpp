// Tests of script access to gradients: every key read and written, errors, changes, holders.
#include "graphics/GradientProperties.h"

#include <gtest/gtest.h>

#include <string>

#include "GradientTestSupport.h"
#include "graphics/GradientWords.h"
#include "script/ErrorList.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variant.h"

namespace {

StringRef ref(const char* text) { return StringRef::fromCString(text); }

std::string textOf(ScriptValue& value) { return std::string(value.getText().view()); }

class GradientPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gRuntimeErrors;
    gRuntimeErrors = &errors;
  }
  void TearDown() override { gRuntimeErrors = saved; }

  std::string errorText() { return errors.getText().accumulated; }

  // The text a key reads back.
  static std::string read(const Gradient* g, const char* key) {
    ScriptValue value;
    EXPECT_EQ(getGradientProperty(g, value, ref(key)), 1) << key;
    return textOf(value);
  }

  static GradientPtr defaultGradient() {
    Gradient* g = nullptr;
    createDefaultGradient(&g, Rect{10, 20, 100, 50});
    return GradientPtr(g);
  }

  ErrorList errors;
  ErrorList* saved = nullptr;
};

TEST_F(GradientPropertiesTest, ReadEveryKey) {
  auto g = defaultGradient();
  const std::pair<const char*, const char*> keys[] = {
      {"type", "linear"},  {"ramp", "0,0,0,0\n1,255,255,255"},
      {"from", "60,45"},   {"to", "97,45"},
      {"via", "60,63"},    {"quality", "normal"},
      {"mirror", "false"}, {"repeat", "1"},
      {"WRAP", "false"},
  };
  for (const auto& [key, expected] : keys) EXPECT_EQ(read(g.get(), key), expected) << key;

  // Kinds without a name and qualities that draw nothing read as empty.
  g->flags = 12 | 2u << kGradientQualityShift | kGradientMirrorFlag | kGradientWrapFlag;
  EXPECT_EQ(read(g.get(), "type"), "");
  EXPECT_EQ(read(g.get(), "quality"), "");
  EXPECT_EQ(read(g.get(), "mirror"), "true");
  EXPECT_EQ(read(g.get(), "wrap"), "true");
  for (uint32_t kind = 0; kind <= 9; ++kind) {
    g->flags = kind;
    EXPECT_EQ(findGradientKind(ref(read(g.get(), "type").c_str())), static_cast<int>(kind));
  }

  // A null gradient reads as empty, by key and as a whole.
  EXPECT_EQ(read(nullptr, "ramp"), "");
  EXPECT_EQ(read(nullptr, ""), "");
  EXPECT_TRUE(errors.isEmpty());

  ScriptValue value;
  EXPECT_EQ(getGradientProperty(g.get(), value, ref("colour")), 0);
  EXPECT_EQ(errorText(), "664,0,0,colour");
}

TEST_F(GradientPropertiesTest, WriteEveryKey) {
  struct Case {
    const char* key;
    const char* value;
    int result;
    uint8_t changed;
    const char* readBack;  // null: the same as the value
    uint32_t error;
  };
  const Case cases[] = {
      {"type", "Radial", 1, 1, "radial", 0},
      {"type", "linear", 1, 0, nullptr, 0},
      {"type", "off", 1, 1, "none", 0},
      {"type", "blob", 0, 0, "linear", 660},
      {"ramp", "0,255,0,0\n1,0,0,255,128", 1, 1, nullptr, 0},
      {"ramp", "0,0,0,0\n1,255,255,255", 1, 0, nullptr, 0},
      {"ramp", "0,1,2", 0, 1, "0,1,2,0", 661},  // what was read is kept
      {"from", "1,-2", 1, 1, nullptr, 0},
      {"from", "60,45", 1, 0, nullptr, 0},
      {"to", "7", 0, 0, "97,45", 662},
      {"via", "a,b", 0, 0, "60,63", 662},
      {"quality", "GOOD", 1, 1, "good", 0},
      {"quality", "best", 0, 0, "normal", 663},
      {"mirror", "TRUE", 1, 1, "true", 0},
      {"mirror", "false", 1, 0, nullptr, 0},
      {"mirror", "yes", 0, 0, "false", 658},
      {"wrap", "true", 1, 1, nullptr, 0},
      {"wrap", "1", 0, 0, "false", 658},
      {"repeat", "1000", 1, 1, "255", 0},
      {"repeat", "-3", 1, 0, "1", 0},
      {"repeat", "4.4", 1, 1, "4", 0},
      {"repeat", "1", 1, 0, nullptr, 0},
      {"repeat", "many", 0, 0, "1", 233},
  };
  for (const Case& c : cases) {
    auto g = defaultGradient();
    Gradient* holder = g.get();
    errors.clear();
    ScriptValue value;
    value.setCString(c.value);
    uint8_t changed = 0;
    EXPECT_EQ(setGradientProperty(&holder, value, ref(c.key), &changed, Rect{}), c.result)
        << c.key << " " << c.value;
    EXPECT_EQ(holder, g.get());
    EXPECT_EQ(changed, c.changed) << c.key << " " << c.value;
    EXPECT_EQ(read(g.get(), c.key), c.readBack ? c.readBack : c.value) << c.key << " " << c.value;
    EXPECT_EQ(errorText(), c.error ? std::to_string(c.error) + ",0,0," + c.value : "") << c.key;
  }
}

TEST_F(GradientPropertiesTest, WriteSideEffects) {
  auto g = defaultGradient();
  Gradient* holder = g.get();
  uint8_t changed = 0;
  ScriptValue value;

  // A point marks the cache slots; a number value is formatted first.
  g->cache[0] = g->cache[1] = 3;
  value.setCString("5,6");
  ASSERT_EQ(setGradientProperty(&holder, value, ref("to"), &changed, Rect{}), 1);
  EXPECT_EQ(g->cache[0], kGradientCacheUnset);
  EXPECT_EQ(g->cache[1], kGradientCacheUnset);
  value.setNumber(3);
  ASSERT_EQ(setGradientProperty(&holder, value, ref("repeat"), &changed, Rect{}), 1);
  EXPECT_EQ(g->repeat, 3);

  // Bits 8-31 of the flags are left alone.
  g->flags |= 0x12345600u;
  value.setCString("spiral");
  ASSERT_EQ(setGradientProperty(&holder, value, ref("type"), &changed, Rect{}), 1);
  EXPECT_EQ(g->flags, 0x12345600u | kGradientSpiral);

  value.setCString("radial");
  EXPECT_EQ(setGradientProperty(&holder, value, ref("shape"), &changed, Rect{}), 0);
  EXPECT_EQ(errorText(), "664,0,0,shape");
}

TEST_F(GradientPropertiesTest, HolderWithoutAGradient) {
  const Rect box{10, 20, 100, 50};
  Gradient* holder = nullptr;
  uint8_t changed = 0;
  ScriptValue value;

  // Settings that change nothing on the default, or fail, keep no gradient.
  value.setCString("linear");
  EXPECT_EQ(setGradientProperty(&holder, value, ref("type"), &changed, box), 1);
  value.setCString("0,1");
  EXPECT_EQ(setGradientProperty(&holder, value, ref("ramp"), &changed, box), 0);
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(changed, 0);

  // A change keeps the default gradient made for the box.
  value.setCString("true");
  EXPECT_EQ(setGradientProperty(&holder, value, ref("mirror"), &changed, box), 1);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(holder->mirror());
  EXPECT_EQ(holder->primary.x, 97);

  // A value that is no array removes the gradient.
  changed = 0;
  value.setCString("");
  EXPECT_EQ(setGradientProperty(&holder, value, StringRef(), &changed, box), 1);
  EXPECT_EQ(holder, nullptr);
  EXPECT_EQ(changed, 1);
}

TEST_F(GradientPropertiesTest, WholeGradientAsAnArray) {
  auto source = makeGradient(kGradientConical, {1, 2}, {3, 4}, {5, 6},
                             {{0, 0xFF010203u}, {32767, 0x80FFFFFFu}}, 1, 9, true, false);
  ScriptValue whole;
  ASSERT_EQ(getGradientProperty(source.get(), whole, StringRef()), 1);
  ASSERT_EQ(whole.kind, kValueArray);
  EXPECT_EQ(whole.getArray()->getArray()->count(), 9u);

  // Setting the array onto a holder without a gradient recreates the same gradient.
  Gradient* holder = nullptr;
  uint8_t changed = 0;
  ASSERT_EQ(setGradientProperty(&holder, whole, StringRef(), &changed, Rect{0, 0, 8, 8}), 1);
  ASSERT_NE(holder, nullptr);
  GradientPtr copy(holder);
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(errors.isEmpty());
  for (uint32_t k = 0; k < kGradientKeyCount; ++k) {
    const std::string word(gradientKeyWord(k).view());
    EXPECT_EQ(read(copy.get(), word.c_str()), read(source.get(), word.c_str())) << word;
  }

  // Setting it again changes nothing.
  changed = 0;
  ASSERT_EQ(setGradientProperty(&holder, whole, StringRef(), &changed, Rect{}), 1);
  EXPECT_EQ(changed, 0);

  // Missing elements are empty: their keys fail and record their errors, from the last key
  // to the first, while the others are set; the answer is still 1.
  Variant partial;
  ASSERT_TRUE(partial.makeArray());
  ScriptValue element;
  element.setCString("radial");
  setArrayElementByKey(partial, element, ref("type"));
  element.setCString("3,3");
  setArrayElementByKey(partial, element, ref("From"));
  element.setCString("");
  setArrayElementByKey(partial, element, ref("ramp"));
  ScriptValue arrayValue;
  arrayValue.setArray(&partial, false);
  changed = 0;
  ASSERT_EQ(setGradientProperty(&holder, arrayValue, StringRef(), &changed, Rect{}), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(holder->kind(), uint32_t{kGradientRadial});
  EXPECT_EQ(holder->origin.x, 3);
  EXPECT_EQ(holder->stopCount, 0);
  EXPECT_EQ(holder->primary.x, 3);  // unchanged
  EXPECT_EQ(errorText(), "658,0,0\n233,0,0\n658,0,0\n663,0,0\n662,0,0\n662,0,0");

  // An array value that holds no array.
  errors.clear();
  Variant text;
  text.setText(ref("radial"));
  arrayValue.setArray(&text, false);
  EXPECT_EQ(setGradientProperty(&holder, arrayValue, StringRef(), &changed, Rect{}), 0);
  EXPECT_EQ(errorText(), "664,0,0");
}

}  // namespace
