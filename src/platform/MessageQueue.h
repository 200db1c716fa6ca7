// The queue of timed and posted messages that the event wait delivers.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/MessageReceiver.h"
#include "values/StringRef.h"

class Parameter;

// How a message came into the queue. Scheduled messages (the idle tick and other repeats) are
// kept once per object and name; timed and posted messages are kept as often as they come.
// Engine messages are messages the engine posts itself, often with data from outside (error
// notices, socket data, movie cue texts): they are delivered like posted messages but never
// run as statement text when nothing handles them.
enum class QueuedKind : uint8_t { Timed, Posted, Scheduled, Engine };

// Messages in due-time order; messages due at the same time keep the order they came in.
// A due message is taken out of the queue before its receiver's deliverTimedMessage runs, so the
// target may queue, cancel or wait (re-entering delivery) freely.
class MessageQueue {
 public:
  MessageQueue() = default;
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // Queues a copy of the name with the parameters (taken over) for the target at the due time.
  // Answers the message's id (never 0). A scheduled message whose object already has one of
  // that name pending is dropped (its parameters freed) and the pending one's id is answered.
  // A null target queues nothing and answers 0.
  uint32_t add(MessageReceiver* target, StringRef name, double due, Parameter* parameters, QueuedKind kind);
  // Drops the target's messages of that name (ASCII case ignored), or all of them for an empty
  // name. Answers how many went.
  int cancel(const MessageReceiver* target, StringRef name);
  // Drops the message with the id; false when none is pending (0 never is).
  bool cancelById(uint32_t id);
  // Delivers, in order, every message due at `now` that was queued before this call began;
  // messages queued meanwhile wait for the next call, so a message that queues itself again
  // cannot hold the caller forever. Answers the number delivered.
  int deliverDue(double now);

  // How the message being delivered now came into the queue (Timed when none is).
  QueuedKind deliveringKind() const { return deliveringKind_; }

  bool isEmpty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  // The due time of the first message; only meaningful when the queue is not empty.
  double firstDue() const { return entries_.front().due; }
  // Whether the target has a message of that name pending.
  bool isPending(const MessageReceiver* target, StringRef name) const;
  // Frees every message undelivered.
  void clear();

 private:
  struct Entry {
    double due;
    uint64_t sequence;
    uint32_t id;
    QueuedKind kind;
    MessageReceiver* target;
    std::vector<uint8_t> name;
    Parameter* parameters;  // owned until delivered
  };
  static bool nameMatches(const Entry& entry, StringRef name);

  std::vector<Entry> entries_;
  uint64_t nextSequence_ = 0;
  uint32_t nextId_ = 1;
  QueuedKind deliveringKind_ = QueuedKind::Timed;
};
