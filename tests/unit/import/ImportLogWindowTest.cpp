// The import log shown with a user interface: the log stack's field holds the log and its window
// opens in mode 3; the stack is made once and shown again.
#include <gtest/gtest.h>

#include <string>

#include "../objects/MessageWorld.h"
#include "import/ImportLog.h"
#include "import/ImportLogWindow.h"
#include "script/VocabularyCodes.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

namespace {

std::string fieldText(Stack* stack) {
  Control* control = stack->controls;
  if (!control || control->getType() != kFieldType) return "(no field)";
  ScriptValue value;
  (void)control->getProperty(0, kPropertyText, value, StringRef(), false);
  StringRef text = value.getText();
  return std::string(reinterpret_cast<const char*>(text.pointer), text.length);
}

class ImportLogWindowTest : public MessageTest {};

}  // namespace

TEST_F(ImportLogWindowTest, TheLogStackShowsTheLogInModeThree) {
  const uint8_t savedMode = gNoUserInterface;
  gNoUserInterface = 0;
  gImportLog = "Importing one\nresource vers 1 \"\" not used\n";
  Stack* log = showImportLog(nullptr);
  ASSERT_NE(log, nullptr);
  EXPECT_STREQ(log->name, kImportLogStackName);
  EXPECT_EQ(log->getWindowMode(), uint32_t{kWindowModeStyle1});
  EXPECT_EQ(fieldText(log), "Importing one\nresource vers 1 \"\" not used");

  gImportLog = "Importing two\nblock of unknown type ABCD (20 bytes) skipped\n";
  EXPECT_EQ(showImportLog(nullptr), log);
  EXPECT_EQ(fieldText(log), "Importing two\nblock of unknown type ABCD (20 bytes) skipped");
  gImportLog.clear();
  EXPECT_EQ(showImportLog(nullptr), nullptr);
  gNoUserInterface = savedMode;
}
