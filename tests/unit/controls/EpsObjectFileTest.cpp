// A stack holding an EPS object of three pages reads back with its document and writes back
// byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "../support/StackFileFolder.h"
#include "controls/EpsObject.h"
#include "objects/Stack.h"

namespace {

using EpsObjectFileTest = StackFileFolderTest;

// Opens the checked-in stack, finds its EPS object, compares the fields that came from the record,
// then saves the stack and compares the two files as a whole.
TEST_F(EpsObjectFileTest, FixtureReadsItsDocumentAndWritesBackByteForByte) {
  const std::string fixture = XK_SOURCE_DIR "/tests/fixtures/stacks/eps.xk";
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(fixture.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  EpsObject* eps = nullptr;
  // The controls form a ring, so the walk ends on reaching the first one again. With no controls,
  // or none of this type, eps stays null and the ASSERT below stops the test.
  if (Control* first = loaded->controls) {
    Control* control = first;
    do {
      if (control->getType() == kEpsObjectType) eps = static_cast<EpsObject*>(control);
      control = control->nextAs<Control>();
    } while (control != first);
  }
  ASSERT_NE(eps, nullptr);
  EXPECT_EQ(std::string(eps->name), "figure");
  EXPECT_EQ(eps->boxWidth, 144);  // from the trailer
  EXPECT_EQ(eps->boxHeight, 72);
  EXPECT_EQ(eps->pageCount, 3);
  EXPECT_EQ(eps->currentPage, 2);
  EXPECT_EQ(eps->rotation, 90);
  EXPECT_STREQ(eps->psProlog, "/in {72 mul} def");
  // Only the first 18 characters are compared, enough to tell that the document's text came along.
  EXPECT_EQ(std::string(eps->psText, 18), "%!PS-Adobe-3.0 EPS");
  // Saving goes to a separate path, so the fixture stays as it was for the comparison.
  const std::string copy = path("copy.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(copy.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(copy), readWholeTestFile(fixture));
}

}  // namespace
