// What the message queue delivers to: the queue knows its targets only through this interface.
#pragma once
#include "values/StringRef.h"

class Parameter;

// A target of timed and posted messages (every object of a document is one). The queue never
// deletes a receiver: a receiver going away drops its pending messages first
// (Platform::cancelMessages with an empty name).
class MessageReceiver {
 public:
  // Called when a message queued for the receiver falls due; takes over the parameters.
  virtual void deliverTimedMessage(StringRef name, Parameter* parameters) = 0;

 protected:
  ~MessageReceiver() = default;
};
