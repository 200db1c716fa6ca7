// The screens' rectangles as a script reads them.
#pragma once

class ScriptValue;

// Lists the screens' rectangles (left, top, right, bottom), one per line: every screen with
// allScreens, else only the main screen; their working areas with workArea. Empty without a
// window-system layer.
void listScreenRects(ScriptValue& value, bool workArea, bool allScreens);
