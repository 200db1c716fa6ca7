// The native-free part of the window-system layer: the timed and posted message queue.
#include "platform/Platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "objects/BaseObject.h"
#include "script/Parameter.h"

namespace {
double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Platform::Platform() : clock_(steadySeconds) {}

Platform::~Platform() {
  for (QueuedMessage& message : queue_) deleteParameterList(message.parameters);
}

void Platform::queueTimedMessage(BaseObject* target, StringRef name, double seconds,
                                 Parameter* parameters) {
  QueuedMessage message{now() + (seconds > 0 ? seconds : 0), nextSequence_++, target,
                        std::vector<uint8_t>(name.pointer, name.pointer + name.length),
                        parameters};
  // Keep the queue in due order; equal times keep the order they were queued in.
  auto at = std::upper_bound(queue_.begin(), queue_.end(), message,
                             [](const QueuedMessage& a, const QueuedMessage& b) {
                               return a.due < b.due;
                             });
  queue_.insert(at, std::move(message));
}

void Platform::queueMessage(BaseObject* target, StringRef name, StringRef argument1,
                            StringRef argument2) {
  Parameter* first = nullptr;
  if (argument1.pointer || argument2.pointer) {
    first = new Parameter(argument1);
    if (argument2.pointer) first->next = new Parameter(argument2);
  }
  queueTimedMessage(target, name, 0.0, first);
}

void Platform::cancelMessages(BaseObject* target, StringRef name) {
  std::erase_if(queue_, [&](QueuedMessage& message) {
    if (message.target != target) return false;
    if (name.length != 0 &&
        !StringRef(message.name.data(), static_cast<uint32_t>(message.name.size()))
             .equalsNoCase(name))
      return false;
    deleteParameterList(message.parameters);
    return true;
  });
}

double Platform::secondsUntilNextMessage() const {
  if (queue_.empty()) return -1.0;
  double left = queue_.front().due - now();
  return left > 0 ? left : 0.0;
}

int Platform::deliverDueMessages() {
  int delivered = 0;
  double limit = now();
  // Messages queued while delivering wait for the next round, so a message that re-posts
  // itself with no delay cannot starve the loop.
  uint64_t lastSequence = nextSequence_;
  while (!queue_.empty() && queue_.front().due <= limit) {
    auto it = std::find_if(queue_.begin(), queue_.end(), [&](const QueuedMessage& m) {
      return m.due <= limit && m.sequence < lastSequence;
    });
    if (it == queue_.end()) break;
    QueuedMessage message = std::move(*it);
    queue_.erase(it);
    StringRef name(message.name.data(), static_cast<uint32_t>(message.name.size()));
    message.target->deliverTimedMessage(name, message.parameters);
    ++delivered;
  }
  return delivered;
}

bool Platform::parseRectText(StringRef text, Rect& rect) {
  // Accepts "WIDTHxHEIGHT", "WIDTHxHEIGHT+X+Y" and "+X+Y" (X-style geometry).
  std::string geometry(reinterpret_cast<const char*>(text.pointer), text.length);
  unsigned width = 0, height = 0;
  int x = 0, y = 0, used = 0;
  Rect result = rect;
  if (std::sscanf(geometry.c_str(), "%ux%u%n", &width, &height, &used) == 2) {
    if (width == 0 || height == 0 || width > 65535 || height > 65535) return false;
    result.width = static_cast<uint16_t>(width);
    result.height = static_cast<uint16_t>(height);
    geometry.erase(0, static_cast<size_t>(used));
  }
  if (!geometry.empty()) {
    used = 0;
    if (std::sscanf(geometry.c_str(), "%d%d%n", &x, &y, &used) != 2 ||
        static_cast<size_t>(used) != geometry.size() || (geometry[0] != '+' && geometry[0] != '-'))
      return false;
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return false;
    result.x = static_cast<int16_t>(x);
    result.y = static_cast<int16_t>(y);
  } else if (used == 0) {
    return false;
  }
  rect = result;
  return true;
}

void Platform::afterTurn() {}
