// HyperCard icon ids find the built-in icons of the table, and ids outside it the fallback icon.
#include <gtest/gtest.h>

#include "../objects/MessageWorld.h"
#include "images/BuiltInImages.h"
#include "images/Image.h"
#include "import/HyperCardIconTable.h"
#include "import/ImportedMedia.h"
#include "import/ImportedStackBuilder.h"

class HyperCardIconTableTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    ASSERT_TRUE(makeBuiltInImageStack(*platform));
  }
  void TearDown() override {
    freeBuiltInImageStack();
    MessageTest::TearDown();
  }

  // Whether the built-in image with that id is a 32 x 32 icon with a mask.
  static bool isIcon(uint32_t id) {
    const Image* image = findBuiltInImage(id);
    return image && image->pixelWidth == 32 && image->pixelHeight == 32 && image->maskBitmap;
  }
};

TEST_F(HyperCardIconTableTest, EveryMappedIdFindsAThirtyTwoPixelIconOfItsOwn) {
  uint32_t previous = 0;
  for (const HyperCardIconPair& pair : hyperCardIconPairs()) {
    EXPECT_LT(previous, pair.hyperCardId) << "sorted and once each";
    previous = pair.hyperCardId;
    EXPECT_EQ(builtInIconFor(pair.hyperCardId), pair.builtInId);
    EXPECT_NE(pair.builtInId, kImportedFallbackIcon) << pair.hyperCardId;
    EXPECT_TRUE(isIcon(pair.builtInId)) << pair.hyperCardId;
  }
  EXPECT_EQ(builtInIconFor(30504), 357u);
}

TEST_F(HyperCardIconTableTest, UnmappedIdsGiveTheFallbackIcon) {
  for (uint32_t id : {1u, 30503u, 30505u, 65535u, 1000000u})
    EXPECT_EQ(builtInIconFor(id), kImportedFallbackIcon);
  EXPECT_TRUE(isIcon(kImportedFallbackIcon));
  EXPECT_EQ(findBuiltInImage(lastIconImage() + 1), nullptr);
}
