// Texts of 2^31 bytes and more: counts are 64-bit, and a join or insertion whose result would
// pass the 32-bit text length fails with out of memory (error 1) and leaves its text alone.
// The long texts are untouched read-only mappings borrowed as texts: nothing is allocated.
#include <sys/mman.h>

#include "ScriptRunFixture.h"
#include "values/Variant.h"

namespace {

// An anonymous read-only mapping that reserves no memory; its pages are never written.
class UntouchedMapping {
 public:
  // Only address space is taken, so almost 4 GiB can be mapped; a refused mapping leaves base
  // null, which SetUp checks before a test borrows from it.
  explicit UntouchedMapping(uint64_t bytes) : size(bytes) {
    void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    base = at == MAP_FAILED ? nullptr : static_cast<uint8_t*>(at);
  }
  ~UntouchedMapping() {
    if (base) munmap(base, size);
  }
  // The text borrows the mapping and must not outlive it. The cast keeps 32 bits, so length may be
  // at most kLongest: 2^32 would turn into 0.
  StringRef text(uint64_t length) const { return StringRef(base, static_cast<uint32_t>(length)); }

  uint64_t size;
  uint8_t* base = nullptr;
};

// The first length a signed 32-bit count cannot hold, whose maximum is 2147483647.
constexpr uint64_t k2To31 = uint64_t{1} << 31;
// 4294967295, the largest 32-bit length; one more byte would wrap it to 0.
constexpr uint64_t kLongest = (uint64_t{1} << 32) - 1;

class LongTextTest : public ScriptRunTest {
 public:
  void SetUp() override {
    ScriptRunTest::SetUp();
    ASSERT_NE(mapping.base, nullptr);
    big = findOrMakeGlobal(StringRef::fromCString("gBig"));
    ASSERT_NE(big, nullptr);
  }
  void TearDown() override {
    big->value.clear();  // never left borrowing the mapping
    // Done here rather than in the test that lowers the limit, so that it also happens when that
    // test fails.
    setTextLengthLimitForTesting(0);
    ScriptRunTest::TearDown();
  }
  // Hands the text to the script through the global: the body's `global gBig` names the same
  // variable that `big` points to, so no long text passes through the source.
  std::string runWithBig(uint64_t length, const std::string& body) {
    big->value.setTextRef(mapping.text(length));
    return output("on startup\n  global gBig\n" + body + "end startup\n");
  }

  // As long as the longest text, so every borrowed text starts at the same base, whatever its
  // length.
  UntouchedMapping mapping{kLongest};
  Variable* big = nullptr;
};

TEST_F(LongTextTest, CountsOfCharactersPast2To31AreExact) {
  EXPECT_EQ(runWithBig(k2To31, "  put the number of chars of gBig\n"), "2147483648\n");
  EXPECT_EQ(runWithBig(kLongest, "  put the number of chars of gBig\n"), "4294967295\n");
  // Dropping the first and the last character leaves 4294967295 - 2.
  EXPECT_EQ(runWithBig(kLongest, "  put the number of chars of char 2 to -2 of gBig\n"), "4294967293\n");
  EXPECT_EQ(errors(), "");
}

TEST_F(LongTextTest, JoinsAndInsertionsPast2To32FailWithOutOfMemory) {
  ScriptValue value;
  const StringRef half = mapping.text(k2To31);
  const StringRef longest = mapping.text(kLongest);
  struct Case {
    const char* name;
    StringRef start;
    bool (*apply)(ScriptValue&);
  };
  // Each result passes the limit: 2^31 + 2^31 is 2^32, and one separator or fill byte after
  // kLongest gives 2^32 too. The count of 2^63 has only zeros in its low 32 bits, so cutting it to
  // 32 bits would make it look like an insertion of nothing.
  for (const Case& c : std::initializer_list<Case>{
           {"appendText 2^31 + 2^31", half,
            [](ScriptValue& v) { return v.appendText(v.text, kAppendNoSeparator, true); }},
           {"appendText with a separator", longest,
            [](ScriptValue& v) { return v.appendText(StringRef(), kAppendLineFeed, false); }},
           {"replaceRange before", longest,
            [](ScriptValue& v) { return v.replaceRange(StringRef::fromCString("x"), 0, 0); }},
           {"insertFilled", longest, [](ScriptValue& v) { return v.insertFilled(0, '\n', 1); }},
           {"insertFilled of 2^63", half,
            [](ScriptValue& v) { return v.insertFilled(0, '\n', uint64_t{1} << 63); }},
           {"appendFilled", longest, [](ScriptValue& v) { return v.appendFilled(' ', 1) != nullptr; }},
       }) {
    runtimeErrors.clear();
    value.text = c.start;
    value.kind = kValueText;
    EXPECT_FALSE(c.apply(value)) << c.name;
    EXPECT_EQ(errors(), "1,0,0") << c.name;
    // The same pointer and length show that the failed call neither copied nor shortened the text.
    EXPECT_EQ(value.text.pointer, c.start.pointer) << c.name;
    EXPECT_EQ(value.text.length, c.start.length) << c.name;
  }
  value.text = gEmptyText;
}

TEST_F(LongTextTest, PuttingALongVariableAfterOrBeforeItselfFailsAndKeepsIt) {
  for (const char* put :
       {"  put gBig after gBig\n", "  put gBig before gBig\n", "  put \"x\" after gBig\n"}) {
    runtimeErrors.clear();
    // Joined to itself, 2^31 already reaches 2^32; a single "x" needs the longest text to go over,
    // since 2^31 + 1 would still fit.
    const uint64_t length = std::string(put).find("\"x\"") != std::string::npos ? kLongest : k2To31;
    runWithBig(length, put);
    // Only the first error is compared; what the failing statement reports after it is left open.
    EXPECT_EQ(errors().substr(0, 6), "1,0,0\n") << put;
    EXPECT_EQ(big->value.text.pointer, mapping.base) << put;
    EXPECT_EQ(big->value.text.length, length) << put;
  }
}

// With the longest text lowered, joins of ordinary variables show the same failure.
TEST_F(LongTextTest, JoinsPastTheLongestTextFailInScripts) {
  setTextLengthLimitForTesting(1000);
  struct Case {
    const char* statement;
    const char* firstErrors;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"  put x & x into y\n", "1,0,0\n465,"},
           {"  put x && x into y\n", "1,0,0\n465,"},
           {"  put x after x\n", "1,0,0\n466,"},
           {"  put x before x\n", "1,0,0\n466,"},
           {"  put y & x after x\n", "1,0,0\n85,"},
           {"  put x after char 3 of x\n", "1,0,0\n466,"},
           {"  put y & x after char 3 of x\n", "1,0,0\n85,"},
           {"  put \"z\" into line 1000 of x\n", "1,0,0\n68,"},
       }) {
    runtimeErrors.clear();
    const std::string shown = output(
        "on startup\n  put empty into x\n  repeat 600 times\n    put \"a\" after x\n"
        "  end repeat\n  put empty into y\n" +
        std::string(c.statement) + "  put the number of chars of x\nend startup\n");
    // The failure ends the handler before its last put, so nothing is printed.
    EXPECT_EQ(shown, "") << c.statement;
    EXPECT_EQ(errors().substr(0, std::string(c.firstErrors).size()), c.firstErrors) << c.statement;
  }
  // Under the same limit a short join still works: 2 characters plus the 4 of x & x make 6.
  runtimeErrors.clear();
  EXPECT_EQ(output("on startup\n  put \"ab\" into x\n  put x & x after x\n  put the number of chars of "
                   "x\nend startup\n"),
            "6\n");
  EXPECT_EQ(errors(), "");
}

}  // namespace
