// Regular-expression matching and replacing: members and destructors.
#include "functions/PatternFunctions.h"

XK_FUNCTION_NOT_BUILT(PatternMatchFunction)

PatternReplaceFunction::~PatternReplaceFunction() {
  delete subject;
  delete pattern;
  delete replacement;
}

XK_FUNCTION_NOT_BUILT(PatternReplaceFunction)
