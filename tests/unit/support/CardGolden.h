// Rendering a stack's current card headless and comparing it with a golden image.
#pragma once
#include <gtest/gtest.h>

#include "GoldenImage.h"

class Stack;

// Paints the whole current card of the stack (Stack::paintCardInto) into a new picture at the
// screen's depth of gPlatform and compares it with tests/golden/<name>.png within `tolerance`
// per channel (see matchesGolden for regenerating goldens).
::testing::AssertionResult cardMatchesGolden(Stack* stack, const char* name,
                                             int tolerance = kGoldenTolerance);
