// The grab command under the pointer: a control that grabs itself while pressed follows the
// pointer until the release, keeping the offset at which it was pressed; unpressed, it stays.
#include "../objects/PointerWorld.h"

namespace {

class GrabCommandTest : public PointerTest {};

TEST_F(GrabCommandTest, APressedControlFollowsThePointerUntilTheRelease) {
  Button* button = place(Rect{10, 10, 40, 20}, "on mouseDown\n  grab me\nend mouseDown\n");
  EXPECT_EQ(output([&] {
              press(15, 12);
              move(60, 50);
              move(105, 92);
              release();
              move(200, 200);
            }),
            "");
  // The click focused the button: its rectangle holds the focus border.
  const int border = button->getFocusBorderWidth();
  EXPECT_EQ(button->rect.x + border, 100);
  EXPECT_EQ(button->rect.y + border, 90);
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(GrabCommandTest, AControlThatIsNotPressedStays) {
  Button* pressed = place(Rect{10, 10, 40, 20}, "on mouseDown\n  grab button 2\nend mouseDown\n");
  Button* other = place(Rect{100, 100, 40, 20});
  press(15, 12);
  move(60, 50);
  release();
  EXPECT_EQ(other->rect.x, 100);
  EXPECT_EQ(pressed->rect.x + pressed->getFocusBorderWidth(), 10);
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace
