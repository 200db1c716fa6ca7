// The screens' rectangles as a script reads them.
#include "platform/ScreenRects.h"

#include <string>

#include "platform/Platform.h"
#include "values/ScriptValue.h"

// Joins the platform's screen records into one text for a script value, which is set to an empty
// text when there is no platform.
void listScreenRects(ScriptValue& value, bool workArea, bool allScreens) {
  std::string text;
  if (gPlatform)
    for (const ScreenRecord& screen : gPlatform->getScreens()) {
      const Rect& r = workArea ? screen.workArea : screen.rect;
      if (!text.empty()) text += '\n';
      // Right and bottom are the origin plus the size: x 1920 with width 1280 gives right 3200.
      text += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.x + r.width) + "," +
              std::to_string(r.y + r.height);
      // The first record is taken as the main screen, so getScreens() has to list that one first.
      if (!allScreens) break;
    }
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}
