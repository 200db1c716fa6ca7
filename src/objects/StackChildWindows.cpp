// A stack's secondary windows: the child windows inside its window and its icon window.
#include "objects/Stack.h"
#include "platform/Platform.h"

NativeWindow* Stack::createChildWindow(const Rect& area) {
  if (!gPlatform || !window || area.isEmpty()) return nullptr;
  WindowRequest request;
  request.kind = WindowKind::Child;
  request.rect = area;
  request.parent = static_cast<NativeWindow*>(window);
  request.owner = this;
  return gPlatform->createWindow(request);
}

bool Stack::ownsSecondaryWindow(const NativeWindow* native) const {
  if (!native || native == window) return false;
  return native == iconWindow || (native->kind == WindowKind::Child && native->owner == this);
}

int Stack::redrawSecondaryWindow(NativeWindow* native, const Rect& area) {
  if (!gPlatform || !openCount || !ownsSecondaryWindow(native) || area.isEmpty()) return 0;
  if (native == iconWindow) return 0;  // waiting for the icon window (see the header)
  // The card's point under the area: the child's place in the stack window plus the area's.
  const Rect onCard{static_cast<int16_t>(native->rect.x + area.x),
                    static_cast<int16_t>(native->rect.y + area.y), area.width, area.height};
  Pixmap picture = gPlatform->createPixmap(area.width, area.height, 0, 0);
  if (!picture) return 0;
  int status = drawCardInto(picture, onCard, onCard.x, onCard.y, false, onCard);
  if (status)
    gPlatform->copyToWindow(native, picture, Rect{0, 0, area.width, area.height}, area.x, area.y, nullptr, 0);
  gPlatform->destroyPixmap(picture);
  return status;
}
