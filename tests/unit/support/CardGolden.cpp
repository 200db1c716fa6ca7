// Card rendering for golden-image comparisons.
#include "CardGolden.h"

#include "objects/Card.h"
#include "objects/Stack.h"
#include "platform/Platform.h"

::testing::AssertionResult cardMatchesGolden(Stack* stack, const char* name, int tolerance) {
  if (!gPlatform || !stack || !stack->currentCard)
    return ::testing::AssertionFailure() << "no card to render";
  // The card's own rectangle gives both the picture's size and the area to paint, so the picture
  // holds exactly the card.
  const Rect area = stack->currentCard->rect;
  Pixmap picture = gPlatform->createPixmap(area.width, area.height, 0, 0);
  if (!picture) return ::testing::AssertionFailure() << "no picture of " << area.width << "x" << area.height;
  ::testing::AssertionResult result = ::testing::AssertionFailure() << "the card did not paint";
  // The prepared failure stands unless painting succeeds. The comparison reads the picture's bits,
  // so it must come before the picture is destroyed.
  if (stack->paintCardInto(picture, area)) result = matchesGolden(picture->bits, name, tolerance);
  gPlatform->destroyPixmap(picture);
  return result;
}
