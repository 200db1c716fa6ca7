// Screen snapshots under Xvfb: an image takes the pixels of a screen area through the window
// system (XGetImage), at the area's size, and an empty area gives none.
#include "X11TestSupport.h"
#include "images/Image.h"

namespace x11test {
namespace {

using X11SnapshotTest = X11GlobalPlatformTest;

TEST_F(X11SnapshotTest, AScreenAreaBecomesAnImageOfItsSize) {
  Image image;
  ASSERT_TRUE(image.setFromSnapshot(Rect{10, 20, 33, 17}, nullptr));
  EXPECT_EQ(image.pixelWidth, 33);
  EXPECT_EQ(image.pixelHeight, 17);
  EXPECT_EQ(image.rect.width, 33);
  Pixmap pixels = nullptr, mask = nullptr;
  const Bitmap *maskBits = nullptr, *alpha = nullptr;
  ASSERT_TRUE(image.getDecodedPicture(pixels, mask, maskBits, alpha));
  EXPECT_EQ(pixels->bits.width, 33);
  EXPECT_EQ(maskBits, nullptr);
  image.releaseDecodedBuffers();

  Image none;
  EXPECT_FALSE(none.setFromSnapshot(Rect{0, 0, 0, 5}, nullptr));
  EXPECT_TRUE(none.hasNoData());
}

}  // namespace
}  // namespace x11test
