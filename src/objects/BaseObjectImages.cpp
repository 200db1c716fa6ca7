// Finding the image an object names by id: shared-script stacks, its own stack, the built-in set.
#include "images/BuiltInImages.h"
#include "images/Image.h"
#include "objects/BaseObject.h"
#include "objects/SharedScripts.h"
#include "objects/Stack.h"

namespace {

Image* imageInStack(Stack* stack, uint32_t imageId) {
  if (!stack) return nullptr;
  BaseObject* found = stack->findObjectById(kImageType, imageId, false);
  return found ? static_cast<Image*>(found) : nullptr;
}

// The stack and, for a main stack, its substacks.
Image* imageInStackFamily(Stack* stack, uint32_t imageId) {
  if (Image* image = imageInStack(stack, imageId)) return image;
  if (!stack) return nullptr;
  if (Stack* sub = stack->substacks) do {
      if (Image* image = imageInStack(sub, imageId)) return image;
      sub = sub->nextAs<Stack>();
    } while (sub != stack->substacks);
  return nullptr;
}

}  // namespace

Image* BaseObject::findImageById(uint32_t imageId) {
  for (BaseObject* object = this; object; object = object->owner) {
    SharedScriptEntry* entry = object->sharedScriptUse ? object->sharedScriptUse->getEntry() : nullptr;
    if (BaseObject* donor = entry ? entry->getObject() : nullptr)
      if (Image* image = imageInStackFamily(donor->getStack(), imageId)) return image;
    if (object->getType() == kStackType) break;
  }
  if (Image* image = imageInStack(getStack(), imageId)) return image;
  return findBuiltInImage(imageId);
}

Image* BaseObject::listenToImage(uint32_t imageId) {
  Image* image = imageId ? findImageById(imageId) : nullptr;
  if (!image) return nullptr;
  image->open();
  (void)image->addListener(this);  // without room the icon shows but hears of no change
  return image;
}

void BaseObject::stopListeningToImage(Image* image) {
  if (!image) return;
  (void)image->removeListener(this);
  image->close();
}

BaseObject* BaseObject::asObject(Image* image) { return image; }
