// Fonts and their sizes and styles: members and destructors.
#include "functions/FontFunctions.h"

FontCharsetFunction::~FontCharsetFunction() { delete fontName; }

XK_FUNCTION_NOT_BUILT(FontCharsetFunction)

FontListFunction::~FontListFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(FontListFunction)

FontDetailsFunction::~FontDetailsFunction() { delete fontName; }

XK_FUNCTION_NOT_BUILT(FontDetailsFunction)

FontDetailsAtSizeFunction::~FontDetailsAtSizeFunction() {
  delete fontName;
  delete size;
}

XK_FUNCTION_NOT_BUILT(FontDetailsAtSizeFunction)
