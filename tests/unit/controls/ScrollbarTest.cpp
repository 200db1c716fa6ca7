// Scrollbars: the value kept within a reversed or plain range, the range texts, the record over
// a reversed range, keys and held clicks with their messages, degenerate geometry, and the bars
// a group shows.
#include <cmath>
#include <memory>
#include <string>

#include "../objects/PointerWorld.h"
#include "controls/Scrollbar.h"
#include "script/EngineMessages.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "values/ScriptValue.h"

namespace {

class ScrollbarTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    bar = place<Scrollbar>(Rect{10, 10, 200, 20});
    bar->open();
  }
  void TearDown() override {
    gPressedScrollbarPart = kPartNone;
    PointerTest::TearDown();
  }
  int set(BaseObject* object, int code, const char* text) {
    ScriptValue value(nullptr, nullptr, nullptr);
    value.setCString(text);
    return object->setProperty(0, code, value, StringRef(), StringRef(), false);
  }
  int set(int code, const char* text) { return set(bar, code, text); }
  std::string get(int code) {
    ScriptValue value(nullptr, nullptr, nullptr);
    EXPECT_EQ(bar->getProperty(0, code, value, StringRef(), false), 1);
    return std::string(value.getText().view());
  }

  Scrollbar* bar = nullptr;
};

TEST_F(ScrollbarTest, TheValueStaysWithinAReversedRangeLessTheThumb) {
  ASSERT_EQ(set(kPropertyStartValue, "100"), 1);
  ASSERT_EQ(set(kPropertyEndValue, "0"), 1);
  ASSERT_EQ(set(kPropertyThumbSize, "10"), 1);
  struct Case {
    const char* wanted;
    const char* stored;
  };
  for (Case c : {Case{"150", "100"}, Case{"-20", "10"}, Case{"50", "50"}}) {
    ASSERT_EQ(set(kPropertyThumbPosition, c.wanted), 1);
    EXPECT_EQ(get(kPropertyThumbPosition), c.stored) << c.wanted;
  }
  // Steps take the sign of the range.
  ASSERT_EQ(set(kPropertyLineIncrement, "3"), 1);
  EXPECT_EQ(bar->lineIncrement, -3);
  // A thumb larger than the range is cut to it at the next change.
  bar->thumbSize = 500;
  ASSERT_EQ(set(kPropertyThumbPosition, "40"), 1);
  EXPECT_EQ(bar->thumbSize, 100);
}

TEST_F(ScrollbarTest, TheDefaultRangeDropsItsTextsAndOtherRangesKeepThem) {
  EXPECT_EQ(get(kPropertyStartValue), "0");
  EXPECT_EQ(get(kPropertyEndValue), "65535");
  ASSERT_EQ(set(kPropertyStartValue, "-50"), 1);
  EXPECT_TRUE(bar->flags & kScrollbarRangeStored);
  EXPECT_EQ(get(kPropertyStartValue), "-50");
  ASSERT_EQ(set(kPropertyStartValue, "0"), 1);
  EXPECT_FALSE(bar->flags & kScrollbarRangeStored);
  EXPECT_EQ(bar->startText, nullptr);
  EXPECT_EQ(bar->endText, nullptr);
  ASSERT_EQ(set(kPropertyEndValue, "10"), 1);
  ASSERT_EQ(set(kPropertyEndValue, ""), 1);  // the empty text resets the range
  EXPECT_EQ(bar->endValue, kScrollbarScale);
  EXPECT_FALSE(bar->flags & kScrollbarRangeStored);
}

TEST_F(ScrollbarTest, StylesAndTheShownValueAndBadValues) {
  EXPECT_EQ(get(kPropertyStyle), "scrollbar");
  EXPECT_EQ(get(kPropertyOrientation), "horizontal");
  ASSERT_EQ(set(kPropertyShowValue, "true"), 1);
  EXPECT_EQ(get(kPropertyShowValue), "false");  // only a slider shows its value
  ASSERT_EQ(set(kPropertyStyle, "Slider"), 1);
  ASSERT_EQ(set(kPropertyShowValue, "true"), 1);
  EXPECT_EQ(get(kPropertyShowValue), "true");
  ASSERT_EQ(set(kPropertyStyle, "progress"), 1);
  EXPECT_EQ(get(kPropertyStyle), "progress");
  EXPECT_EQ(get(kPropertyShowValue), "false");
  struct Case {
    int code;
    const char* text;
    const char* error;
  };
  for (Case c : {Case{kPropertyThumbPosition, "far", "354"}, Case{kPropertyStartValue, "low", "354"},
                 Case{kPropertyShowValue, "maybe", "352"}, Case{kPropertyNumberFormat, "x.y", "354"}}) {
    gRuntimeErrors->clear();
    const double before = bar->thumbPosition;
    EXPECT_EQ(set(c.code, c.text), 0) << c.text;
    EXPECT_EQ(runtimeErrors().rfind(c.error, 0), 0u) << runtimeErrors();
    EXPECT_EQ(bar->thumbPosition, before);
  }
  ASSERT_EQ(set(kPropertyNumberFormat, "0.00"), 1);
  ASSERT_EQ(set(kPropertyThumbPosition, "12.5"), 1);
  EXPECT_EQ(get(kPropertyThumbPosition), "12.50");
}

// The record of the bar read back into a new one; a record of the next object follows it.
std::unique_ptr<Scrollbar> roundTrip(Scrollbar& source, std::string& bytes) {
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  EXPECT_EQ(source.save(out.get(), 0), 0);
  bytes.assign(reinterpret_cast<const char*>(out->bytes()), out->size());
  EXPECT_EQ(writeByte(kButtonTag, out.get()), 0);
  std::unique_ptr<FileStream> in(FileStream::openMemory(out->bytes(), static_cast<uint32_t>(out->size())));
  uint8_t tag = 0;
  EXPECT_EQ(readByte(tag, in.get()), 0);
  EXPECT_EQ(tag, kScrollbarTag);
  auto loaded = std::make_unique<Scrollbar>();
  EXPECT_EQ(loaded->load(in.get(), "2.7"), 0);
  EXPECT_EQ(readByte(tag, in.get()), 0);
  EXPECT_EQ(tag, kButtonTag);
  return loaded;
}

TEST_F(ScrollbarTest, AReversedBarSavesAndReloadsItsValuesAndSavesAgainTheSame) {
  ASSERT_EQ(set(kPropertyStartValue, "1000"), 1);
  ASSERT_EQ(set(kPropertyEndValue, "0"), 1);
  ASSERT_EQ(set(kPropertyThumbSize, "100"), 1);
  ASSERT_EQ(set(kPropertyLineIncrement, "10"), 1);
  ASSERT_EQ(set(kPropertyPageIncrement, "50"), 1);
  ASSERT_EQ(set(kPropertyThumbPosition, "400"), 1);
  ASSERT_EQ(set(kPropertyNumberFormat, "0.0"), 1);
  std::string first, second;
  std::unique_ptr<Scrollbar> loaded = roundTrip(*bar, first);
  EXPECT_EQ(loaded->startValue, 1000);
  EXPECT_EQ(loaded->endValue, 0);
  // Stored at 1/65535 of the range: equal within that grain.
  EXPECT_NEAR(loaded->thumbPosition, 400, 0.02);
  EXPECT_NEAR(loaded->thumbSize, 100, 0.02);
  EXPECT_NEAR(loaded->lineIncrement, -10, 0.02);
  EXPECT_NEAR(loaded->pageIncrement, -50, 0.02);
  EXPECT_EQ(loaded->formatDecimals, 1);
  roundTrip(*loaded, second);
  EXPECT_EQ(second, first);
}

TEST_F(ScrollbarTest, StoredMagnitudesAreClampedInsteadOfWrapping) {
  // A value and a step beyond the range, set behind the setters' backs as an owner might.
  ASSERT_EQ(set(kPropertyEndValue, "100"), 1);
  bar->thumbSize = 200000;
  bar->lineIncrement = 70000;
  std::string bytes;
  std::unique_ptr<Scrollbar> loaded = roundTrip(*bar, bytes);
  EXPECT_EQ(loaded->thumbSize, 100);  // 65535 of the scale: the whole range
  EXPECT_EQ(loaded->lineIncrement, 100);
  bar->thumbPosition = -5;  // below the start
  loaded = roundTrip(*bar, bytes);
  EXPECT_EQ(loaded->thumbPosition, 0);
}

TEST_F(ScrollbarTest, ZeroRangesAndBarsWithoutRoomDivideByNothing) {
  for (uint32_t kind : {0u, kScrollbarSlider, kScrollbarProgress}) {
    bar->flags = (bar->flags & ~(kScrollbarSlider | kScrollbarProgress)) | kind;
    for (Rect r : {Rect{10, 10, 200, 20}, Rect{10, 10, 40, 200}, Rect{10, 10, 0, 0}, Rect{10, 10, 41, 20}}) {
      bar->setRect(r);
      bar->startValue = bar->endValue = 5;
      const Rect thumb = bar->getThumbRect(5);
      EXPECT_LE(thumb.width, 200);
      // A drag over a bar whose travel is 0 leaves the value where it was.
      bar->stateFlags |= kScrollbarDragging;
      bar->mouseMove(static_cast<int16_t>(r.x + 30), static_cast<int16_t>(r.y + 5));
      bar->stateFlags &= ~kScrollbarDragging;
      EXPECT_TRUE(std::isfinite(bar->thumbPosition));
    }
  }
  // A vertical slider showing its value in a rect with no width.
  bar->flags = (bar->flags & ~kScrollbarProgress) | kScrollbarSlider | kScrollbarShowsValue;
  bar->setRect(Rect{0, 0, 0, 50});
  EXPECT_EQ(bar->trackThickness, 0);
}

TEST_F(ScrollbarTest, KeysSendTheirMessagesThenTheChangeWhenUnhandled) {
  setScript(bar,
            "on scrollbarLineInc v\n  put \"line\" && v\nend scrollbarLineInc\n"
            "on scrollbarDrag v\n  put \"drag\" && v\nend scrollbarDrag\n");
  ASSERT_EQ(set(kPropertyStartValue, "-50"), 1);
  ASSERT_EQ(set(kPropertyEndValue, "50"), 1);
  ASSERT_EQ(set(kPropertyThumbSize, "10"), 1);
  ASSERT_EQ(set(kPropertyLineIncrement, "5"), 1);
  std::string out = output([&] {
    EXPECT_TRUE(bar->keyDown("", 0xFF53));  // Right: its own handler
    EXPECT_TRUE(bar->keyDown("", 0xFF51));  // Left: no handler, so the change
    EXPECT_TRUE(bar->keyDown("", 0xFF50));  // Home: 0, not the start
    EXPECT_TRUE(bar->keyDown("", 0xFF57));  // End: the end less the thumb
  });
  EXPECT_EQ(out, "line -45\ndrag -50\ndrag 0\ndrag 40\n");
  EXPECT_FALSE(bar->keyDown("a", 'a'));
}

TEST_F(ScrollbarTest, AHeldPageClickStopsOnceTheThumbPassesThePointer) {
  gProportionalThumbs = 1;
  ASSERT_EQ(set(kPropertyEndValue, "1000"), 1);
  ASSERT_EQ(set(kPropertyThumbSize, "100"), 1);
  ASSERT_EQ(set(kPropertyLineIncrement, "10"), 1);
  ASSERT_EQ(set(kPropertyPageIncrement, "110"), 1);
  // The track runs from x 30 to 190; the pointer holds at x 150 (value 750).
  setScript(bar, "on scrollbarPageInc v\n  put v\nend scrollbarPageInc\n");
  std::string out = output([&] {
    press(150, 20);
    EXPECT_EQ(gPressedScrollbarPart, kPartPageForward);
    for (int i = 0; i < 20 && gPressedScrollbarPart != kPartNone; ++i)
      bar->deliverTimedMessage(engineMessageText(kMessageRepeatTick), nullptr);
  });
  EXPECT_EQ(out, "100\n200\n300\n400\n500\n600\n700\n");
  EXPECT_EQ(gPressedScrollbarPart, kPartNone);
  EXPECT_TRUE(bar->stateFlags & kPressed);  // the button is still held
  // A repeat that finds no button down is a release.
  hold(0);
  gPressedScrollbarPart = kPartPageForward;
  (void)output([&] { bar->deliverTimedMessage(engineMessageText(kMessageRepeatTick), nullptr); });
  EXPECT_FALSE(bar->stateFlags & kPressed);
}

TEST_F(ScrollbarTest, AGroupsVerticalBarScrollsItsChildren) {
  Group* group = place<Group>(Rect{50, 50, 100, 100});
  group->flags |= uint32_t{kGroupFixedBounds} | kGroupLockPosition;
  group->contentBounds = Rect{50, 50, 100, 250};
  Button* child = new Button();
  child->id = stack->newObjectId();
  child->rect = Rect{60, 60, 40, 200};
  ASSERT_TRUE(group->addChild(child));
  group->rect = Rect{50, 50, 100, 100};
  group->open();
  ASSERT_EQ(set(group, kPropertyVScrollbar, "true"), 1);
  Scrollbar* vertical = group->verticalBar;
  ASSERT_NE(vertical, nullptr);
  EXPECT_FALSE(vertical->isHorizontal());
  ASSERT_EQ(set(group, kPropertyVScroll, "30"), 1);
  EXPECT_EQ(child->rect.y, 30);
  EXPECT_EQ(vertical->getThumbPosition(), 30);
  // The bar's own line step moves the children too.
  gPressedScrollbarPart = kPartLineForward;
  hold(1);
  vertical->stateFlags |= kPressed;
  vertical->deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
  EXPECT_EQ(child->rect.y, 30 - static_cast<int>(vertical->lineIncrement));
  group->close();
}

}  // namespace
