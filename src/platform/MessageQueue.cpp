// Ordering, cancelling and delivering queued messages.
#include "platform/MessageQueue.h"

#include <algorithm>

#include "script/Parameter.h"

// Keeps entries sorted by due time: add finds the place, and deliverDue looks from the front. The
// queue owns a parameter list from the moment add is called; dropping a message frees its list,
// and delivery hands it to the receiver. Ids serve cancelling, while sequence numbers tell
// deliverDue which messages were there when it began.
MessageQueue::~MessageQueue() { clear(); }

bool MessageQueue::nameMatches(const Entry& entry, StringRef name) {
  return StringRef(entry.name.data(), static_cast<uint32_t>(entry.name.size())).equalsNoCase(name);
}

uint32_t MessageQueue::add(MessageReceiver* target, StringRef name, double due, Parameter* parameters,
                           QueuedKind kind) {
  if (!target) {
    deleteParameterList(parameters);
    return 0;
  }
  if (kind == QueuedKind::Scheduled) {
    for (const Entry& entry : entries_) {
      // Timed, posted and engine entries of the same name do not count here, and the pending entry
      // keeps its earlier due time.
      if (entry.kind == QueuedKind::Scheduled && entry.target == target && nameMatches(entry, name)) {
        deleteParameterList(parameters);
        return entry.id;
      }
    }
  }
  uint32_t id = nextId_++;
  // When the counter wraps, 0 is skipped because it means that nothing was queued.
  if (nextId_ == 0) nextId_ = 1;
  Entry entry{due,       nextSequence_++, id,
              kind,      target,          std::vector<uint8_t>(name.pointer, name.pointer + name.length),
              parameters};
  // upper_bound lands behind equal times: with dues 1, 2, 2, 3 a new 2 goes in at index 3.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), due,
                             [](double time, const Entry& e) { return time < e.due; });
  entries_.insert(at, std::move(entry));
  return id;
}

int MessageQueue::cancel(const MessageReceiver* target, StringRef name) {
  size_t before = entries_.size();
  std::erase_if(entries_, [&](Entry& entry) {
    if (entry.target != target || (name.length != 0 && !nameMatches(entry, name))) return false;
    deleteParameterList(entry.parameters);
    return true;
  });
  return static_cast<int>(before - entries_.size());
}

bool MessageQueue::cancelById(uint32_t id) {
  if (id == 0) return false;
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) return false;
  deleteParameterList(it->parameters);
  entries_.erase(it);
  return true;
}

int MessageQueue::deliverDue(double now) {
  int delivered = 0;
  uint64_t limit = nextSequence_;
  for (;;) {
    // The search starts afresh each round, since the receiver may have changed entries_ and left
    // old iterators invalid.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.due <= now && e.sequence < limit; });
    // Entries are in due order, so once the first one is not due nothing further is.
    if (it == entries_.end() || it->due > now) break;
    // The local entry keeps the name's bytes alive while the receiver reads them.
    Entry entry = std::move(*it);
    entries_.erase(it);
    StringRef name(entry.name.data(), static_cast<uint32_t>(entry.name.size()));
    // Kept on the stack so that a nested delivery puts back the outer message's kind.
    QueuedKind outerKind = deliveringKind_;
    deliveringKind_ = entry.kind;
    entry.target->deliverTimedMessage(name, entry.parameters);
    deliveringKind_ = outerKind;
    ++delivered;
  }
  return delivered;
}

bool MessageQueue::isPending(const MessageReceiver* target, StringRef name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.target == target && nameMatches(e, name); });
}

void MessageQueue::clear() {
  std::vector<Entry> entries;
  entries.swap(entries_);
  for (Entry& entry : entries) deleteParameterList(entry.parameters);
}
