// A stack of scrollbars (a reversed bar, a slider, a progress bar, a group with both bars) reads
// back with its values and writes back byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "../support/StackFileFolder.h"
#include "controls/Scrollbar.h"
#include "objects/Group.h"
#include "objects/Stack.h"

namespace {

using ScrollbarFileTest = StackFileFolderTest;

TEST_F(ScrollbarFileTest, FixtureOfBarsReadsItsValuesAndWritesBackByteForByte) {
  const std::string fixture = XK_SOURCE_DIR "/tests/fixtures/stacks/scrollbars.xk";
  Stack* loaded = nullptr;
  // Both file calls return 0 on success; on failure the result text is printed as the reason.
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(fixture.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  Scrollbar* reversed = nullptr;
  Group* group = nullptr;
  int bars = 0;
  // The controls form a ring, so the loop tests at its end: the first control is visited once and
  // meeting it again stops the walk.
  if (Control* first = loaded->controls) {
    Control* control = first;
    do {
      if (control->getType() == kScrollbarType) {
        ++bars;
        // A control may have no name, and building a string from null is undefined.
        if (control->name && std::string(control->name) == "reversed")
          reversed = static_cast<Scrollbar*>(control);
      }
      if (control->getType() == kGroupType) group = static_cast<Group*>(control);
      control = control->nextAs<Control>();
    } while (control != first);
  }
  // The walk doesn't enter the group, so its two bars are checked separately below.
  EXPECT_EQ(bars, 3);
  ASSERT_NE(reversed, nullptr);
  EXPECT_EQ(reversed->startValue, 100);
  EXPECT_EQ(reversed->endValue, 0);
  // A stored position is a fraction of the range in steps of 1/65535, about 0.0015 for a range of
  // 100, well within this tolerance.
  EXPECT_NEAR(reversed->thumbPosition, 40, 0.01);
  EXPECT_NEAR(reversed->thumbSize, 10, 0.01);
  ASSERT_NE(group, nullptr);
  EXPECT_NE(group->verticalBar, nullptr);
  EXPECT_NE(group->horizontalBar, nullptr);
  // Saving under another path leaves the fixture unchanged for the comparison.
  const std::string copy = path("copy.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(copy.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(copy), readWholeTestFile(fixture));
}

}  // namespace
