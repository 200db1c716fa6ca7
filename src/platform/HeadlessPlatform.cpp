// The windowless binding: its answers and its event wait.
#include "platform/HeadlessPlatform.h"

#include <poll.h>

#include <cmath>

#include "print/PrintSettings.h"

HeadlessPlatform::~HeadlessPlatform() = default;

bool HeadlessPlatform::hasFeature(int) { return false; }
void HeadlessPlatform::notify(PlatformNotice) {}
bool HeadlessPlatform::isReady() { return true; }
void HeadlessPlatform::releaseResources(int) {}
void HeadlessPlatform::hideBackdrop(int) {}

void HeadlessPlatform::allocColor(Color& color, int) {
  // 24-bit true colour: the pixel is 0xRRGGBB from the high bytes of the components.
  color.pixel = (static_cast<uint32_t>(color.red >> 8) << 16) |
                (static_cast<uint32_t>(color.green >> 8) << 8) | (color.blue >> 8);
}

void HeadlessPlatform::flush() {}

PrintSettings* HeadlessPlatform::getPrinter() { return new PrintSettings(); }

void HeadlessPlatform::beforeFinalDeletions() {}

bool HeadlessPlatform::wait(double seconds, int, int) {
  if (deliverDueMessages() > 0) return false;
  double sleep = seconds;
  double untilMessage = secondsUntilNextMessage();
  if (untilMessage >= 0 && untilMessage < sleep) sleep = untilMessage;
  if (sleep > 0) {
    // poll() takes milliseconds in an int; long waits are cut into slices.
    double ms = std::ceil(sleep * 1000.0);
    int timeout = ms > 86400000.0 ? 86400000 : static_cast<int>(ms);
    poll(nullptr, 0, timeout);
  }
  deliverDueMessages();
  return false;
}
