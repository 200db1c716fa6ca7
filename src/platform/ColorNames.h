// Colour texts: the colour-name table and the numeric forms scripts may write.
#pragma once
#include "platform/Color.h"
#include "values/StringRef.h"

// What a colour text was written as.
enum class ColorTextForm { Invalid, Name, Numbers };

// Reads a colour text into the colour's 16-bit components and sets its flags to 7 (red, green
// and blue given). Accepted, after leading and trailing white space: a name of the colour-name
// table (case and blanks ignored, so "Light Blue" is "lightblue"; "gray0" to "gray100" and
// "grey0" to "grey100" are the grey ramp); three integers 0-255 separated by commas ("255,0,0");
// '#' and 3, 6, 9 or 12 hexadecimal digits ("#f00", "#ff0000"). The pixel value is not touched.
// Answers the form, or Invalid with the colour unchanged.
ColorTextForm parseColorText(StringRef text, Color& color);
