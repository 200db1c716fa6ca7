// The root class of every object of a document: ring place, id, owner, name, flags, rectangle.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"
#include "objects/ObjectType.h"
#include "platform/Geometry.h"
#include "values/StringRef.h"

class Card;
class Parameter;

// Message-send results.
enum SendStatus : int { kSendError = 0, kSendHandled = 1, kSendPassed = 8, kSendNotHandled = 10 };

// Waiting: the full record (colours, patterns, scripts, property sets), the virtual operations
// and the message path come with the object model; this is the part start-up and the main loop
// need now.
class BaseObject : public ListNode {
 public:
  BaseObject();
  ~BaseObject() override;
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;

  virtual ObjectType getType() const { return kNoObjectType; }
  // The card with the id that this object is on or shows; 0 is the current card.
  // Waiting: answers null until cards exist.
  virtual Card* getCard(uint32_t cardId);
  // Sends a message along the object's message path. Waiting: without the message path no
  // handler can run, so every message is reported as not handled.
  virtual int sendMessage(StringRef name, Parameter* parameters, int setTarget, int callerHandles);
  // Called by the window-system layer when a timed or posted message falls due; takes over
  // the parameters.
  virtual void deliverTimedMessage(StringRef name, Parameter* parameters);

  uint32_t id = 0;
  BaseObject* owner = nullptr;
  char* name = nullptr;  // owned, zero-terminated; null when unnamed
  uint32_t flags = 0x960;
  Rect rect;
};
