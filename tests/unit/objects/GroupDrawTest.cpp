// The order in which a group draws: its layer and background, its children clipped to the
// content, its scrollbars, then its frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardTestSupport.h"
#include "objects/Group.h"

namespace {

TEST(GroupDrawTest, DrawsBackgroundThenVisibleChildrenClippedToTheContentThenTheFrame) {
  Group group;
  group.flags |= kFillsBackground | kGroupLockPosition;
  group.rect = Rect{10, 10, 100, 50};
  auto* inside = new FocusButton();
  inside->rect = Rect{20, 20, 10, 10};
  auto* across = new FocusButton();
  across->rect = Rect{100, 40, 30, 30};  // reaches out of the group: drawn clipped
  auto* hidden = new FocusButton();
  hidden->rect = Rect{40, 20, 10, 10};
  hidden->flags &= ~kVisible;
  for (FocusButton* child : {inside, across, hidden}) group.addChild(child);
  group.open();
  CallLogContext context;
  const Rect clip{0, 0, 200, 200};
  group.draw(&context, clip, false);
  std::vector<std::string> fills;
  for (const std::string& call : context.calls)
    if (call.rfind("fill", 0) == 0 || call.rfind("clip", 0) == 0 || call.rfind("beginLayer", 0) == 0 ||
        call == "endLayer")
      fills.push_back(call);
  EXPECT_EQ(fills, (std::vector<std::string>{"beginLayer", "fill 10,10,100,50", "clip 20,20,10,10",
                                             "fill 20,20,10,10", "clip 100,40,10,20", "fill 100,40,30,30",
                                             "clip 0,0,200,200", "endLayer"}));
  group.close();
}

}  // namespace
