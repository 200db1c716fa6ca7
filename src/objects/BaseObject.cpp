// Construction, destruction and the waiting message operations of the base object.
#include "objects/BaseObject.h"

#include <cstdlib>

#include "platform/Platform.h"
#include "script/Parameter.h"

BaseObject::BaseObject() = default;

BaseObject::~BaseObject() {
  if (gPlatform) gPlatform->cancelMessages(this, StringRef());
  std::free(name);
}

Card* BaseObject::getCard(uint32_t) { return nullptr; }

int BaseObject::sendMessage(StringRef, Parameter*, int, int) { return kSendNotHandled; }

void BaseObject::deliverTimedMessage(StringRef name, Parameter* parameters) {
  sendMessage(name, parameters, 1, 0);
  deleteParameterList(parameters);
}
