// The X11 selections: ownership, answers to other programs, and reads with INCR and time-outs.
#include "platform/X11Selections.h"

#include <algorithm>
#include <cstring>

#include "platform/X11Platform.h"
#include "values/Charset.h"

namespace {

// Host text as Latin-1 (the STRING target): characters outside it become '?'.
std::string hostToLatin1(const std::string& host) {
  // Every byte starts as '?', so a character that does not fit needs no branch of its own.
  std::string out(host.size(), '?');
  for (size_t i = 0; i < host.size(); ++i) {
    // Latin-1 holds the code points up to 0xFF: host byte 0xE9 is U+00E9 and keeps its value,
    // while the euro sign, host byte 0x80, is U+20AC and stays '?'.
    uint16_t c = windows1252ToUnicode(static_cast<uint8_t>(host[i]));
    if (c <= 0xFF) out[i] = static_cast<char>(c);
  }
  return out;
}

// A Latin-1 byte is its own Unicode code point, so each byte goes to the host table without
// decoding, and the result is as long as the input.
std::string latin1ToHost(const std::string& latin1) {
  std::string out(latin1.size(), '?');
  for (size_t i = 0; i < latin1.size(); ++i)
    out[i] = static_cast<char>(unicodeToWindows1252(static_cast<uint8_t>(latin1[i])));
  return out;
}

// The predicate of the XIfEvent in serverTime; arg points to the atom of the property to look for.
// Xlib runs it while scanning the event queue, so it must not call Xlib itself.
Bool isTimeStamp(Display*, XEvent* event, XPointer arg) {
  return event->type == PropertyNotify && event->xproperty.atom == *reinterpret_cast<Atom*>(arg) ? True
                                                                                                 : False;
}

// The predicate of waitForTransferEvent. It lets these four types through for any window and
// leaves the sorting to the caller; other events, such as key presses, stay in the queue.
Bool isTransferEvent(Display*, XEvent* event, XPointer) {
  int t = event->type;
  return t == SelectionNotify || t == SelectionRequest || t == SelectionClear || t == PropertyNotify ? True
                                                                                                     : False;
}

}  // namespace

// The platform is kept by reference and its display and window are copied once, so it must outlive
// this object and keep the same utility window.
X11Selections::X11Selections(X11Platform& platform)
    : platform_(platform), display_(platform.display()), window_(platform.utilityWindow()) {}

X11Selections::~X11Selections() {
  // Transfers still going on are cut off here: property changes on the requestors' windows are no
  // longer asked for. The display connection must still be open.
  for (Outgoing& transfer : outgoing_) XSelectInput(display_, transfer.requestor, NoEventMask);
}

Atom X11Selections::selectionAtom(SelectionKind which) {
  return which == SelectionKind::Clipboard ? platform_.atom("CLIPBOARD") : XA_PRIMARY;
}

// The pointer goes into owned_, so it is good only until the next push_back or erase there.
X11Selections::Owned* X11Selections::findOwned(Atom selection) {
  for (Owned& owned : owned_)
    if (owned.selection == selection) return &owned;
  return nullptr;
}

// The order matters: readAtom asks the owner for these targets one after the other. The UTF-8 ones
// stand before STRING because Latin-1 cannot carry all host characters.
std::vector<Atom> X11Selections::targetsFor(TransferFormat format) {
  switch (format) {
    case TransferFormat::Text:
      return {platform_.atom("UTF8_STRING"), platform_.atom("text/plain;charset=utf-8"), XA_STRING,
              platform_.atom("TEXT"), platform_.atom("text/plain")};
    case TransferFormat::Png: return {platform_.atom("image/png")};
    case TransferFormat::Bmp: return {platform_.atom("image/bmp")};
    case TransferFormat::StyledText: return {platform_.atom("application/x-xk-styled-text")};
    case TransferFormat::Pickle: return {platform_.atom("application/x-xk-pickle")};
    case TransferFormat::FileList: return {platform_.atom("text/uri-list")};
    case TransferFormat::Private: return {platform_.atom("application/x-xk-private")};
  }
  return {};
}

// The reverse of targetsFor, found by searching its lists, so a target added there is known here
// at once. A new format must also be added to the list in this loop. On false, format is left as
// it was.
bool X11Selections::formatOf(Atom target, TransferFormat& format) {
  for (TransferFormat f :
       {TransferFormat::Text, TransferFormat::Png, TransferFormat::Bmp, TransferFormat::StyledText,
        TransferFormat::Pickle, TransferFormat::FileList, TransferFormat::Private}) {
    std::vector<Atom> targets = targetsFor(f);
    if (std::find(targets.begin(), targets.end(), target) != targets.end()) {
      format = f;
      return true;
    }
  }
  return false;
}

Time X11Selections::serverTime() {
  // A zero-length append to a property of our own comes back with the server's time.
  Atom property = platform_.atom("_XK_TIME");
  XChangeProperty(display_, window_, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  // This blocks until the event arrives and takes it off the queue. It relies on
  // PropertyChangeMask being selected on the utility window; without it no event would come and
  // the wait would not end.
  XIfEvent(display_, &event, isTimeStamp, reinterpret_cast<XPointer>(&property));
  return event.xproperty.time;
}

// --- Owning -------------------------------------------------------------------------------------

bool X11Selections::own(SelectionKind which, const TransferItems& data) {
  return ownAtom(selectionAtom(which), data);
}

// Also used to replace the data of a selection already held: there is at most one Owned per
// selection, and its data and time are renewed together.
bool X11Selections::ownAtom(Atom selection, const TransferItems& data) {
  Time time = serverTime();
  XSetSelectionOwner(display_, selection, window_, time);
  // XSetSelectionOwner reports nothing back, and the server ignores it when the time is older than
  // the last change of owner, so asking for the owner is the way to learn the outcome.
  if (XGetSelectionOwner(display_, selection) != window_) return false;
  Owned* owned = findOwned(selection);
  if (!owned) {
    owned_.push_back(Owned{selection, {}, time});
    owned = &owned_.back();
  }
  owned->data = data;
  owned->since = time;
  return true;
}

bool X11Selections::owns(SelectionKind which) {
  const Atom selection = selectionAtom(which);
  // The record alone is not enough: it stays until the SelectionClear is handled, and another
  // program may already own the selection by then.
  return findOwned(selection) && XGetSelectionOwner(display_, selection) == window_;
}

void X11Selections::release(SelectionKind which) { releaseAtom(selectionAtom(which)); }

void X11Selections::releaseAtom(Atom selection) {
  Owned* owned = findOwned(selection);
  if (!owned) return;
  // The server is told only while the window is still the owner, so a selection that another
  // program has taken meanwhile is left to it. The record goes in either case.
  if (XGetSelectionOwner(display_, selection) == window_)
    XSetSelectionOwner(display_, selection, None, owned->since);
  // The distance from the start of the vector turns the pointer from findOwned into an index for
  // erase.
  owned_.erase(owned_.begin() + (owned - owned_.data()));
  XFlush(display_);
}

// Translates stored data for one target. Only text is converted, since it is stored as host text;
// other formats go out byte for byte. On false, type is not set, so it must not be read.
bool X11Selections::bytesForTarget(const TransferItems& data, Atom target, std::string& bytes, Atom& type) {
  TransferFormat format;
  if (!formatOf(target, format)) return false;
  const TransferItem* item = data.find(format);
  if (!item) return false;
  type = target;
  if (format != TransferFormat::Text) {
    bytes = item->bytes;
    return true;
  }
  const auto* host = reinterpret_cast<const uint8_t*>(item->bytes.data());
  if (target == XA_STRING || target == platform_.atom("TEXT") || target == platform_.atom("text/plain")) {
    bytes = hostToLatin1(item->bytes);
    // TEXT lets the owner choose the encoding, so the reply must name the real type: the bytes are
    // Latin-1 and go out as STRING.
    if (target == platform_.atom("TEXT")) type = XA_STRING;
  } else {
    bytes = hostToUtf8(host, item->bytes.size());
  }
  return true;
}

// Answers one request from another program: the data is written to a property on the requestor's
// window first, and then a SelectionNotify says where it is. The requestor may read as soon as the
// notice arrives, so this order must stay.
void X11Selections::answerRequest(XSelectionRequestEvent& request) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  // Older clients may send None as the property; the convention is then to use the target atom as
  // the property name.
  Atom property = request.property != None ? request.property : request.target;
  // None means refusal, and it stands unless a branch below has written data. An unknown target, a
  // missing format or a selection not held all end this way.
  reply.xselection.property = None;
  Owned* owned = findOwned(request.selection);
  // A request made for a time before the ownership began was meant for an earlier owner and is
  // refused. CurrentTime carries no time to compare and is accepted.
  if (owned && (request.time == CurrentTime || request.time >= owned->since)) {
    if (request.target == platform_.atom("TARGETS")) {
      std::vector<Atom> targets = {platform_.atom("TARGETS"), platform_.atom("TIMESTAMP")};
      // Offers just the targets of the formats held. With text and PNG stored, the list has the
      // two fixed targets, five for text and one for PNG, eight in all.
      for (const TransferItem& item : owned->data.items)
        for (Atom a : targetsFor(item.format)) targets.push_back(a);
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(targets.data()), static_cast<int>(targets.size()));
      reply.xselection.property = property;
    } else if (request.target == platform_.atom("TIMESTAMP")) {
      // Xlib takes format 32 items as an array of long, even where long has 64 bits, so the time
      // is copied to a long before its address is passed.
      long since = static_cast<long>(owned->since);
      XChangeProperty(display_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&since), 1);
      reply.xselection.property = property;
    } else {
      std::string bytes;
      Atom type;
      if (bytesForTarget(owned->data, request.target, bytes, type)) {
        if (bytes.size() <= kChunkBytes) {
          XChangeProperty(display_, request.requestor, property, type, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
        } else {
          // INCR: announce the size, then send a chunk each time the requestor deletes the property.
          long size = static_cast<long>(bytes.size());
          // Property changes are selected before INCR is announced; the requestor's deletion of
          // the property asks for the first chunk, and it could be missed the other way round.
          XSelectInput(display_, request.requestor, PropertyChangeMask);
          XChangeProperty(display_, request.requestor, property, platform_.atom("INCR"), 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(&size), 1);
          dropStaleOutgoing();
          // The transfer holds its own bytes, so it can go on after the selection has been given
          // up, taken by another program or filled with new data.
          outgoing_.push_back(
              Outgoing{request.requestor, property, type, std::move(bytes), 0, platform_.now()});
        }
        reply.xselection.property = property;
      }
    }
  }
  // Sent for refusals too, since the requestor is waiting for an answer.
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XFlush(display_);
}

// Sends the next chunk after the requestor has deleted the last one. With 150000 bytes the calls
// send 65536, 65536, 18928 and then 0 bytes.
void X11Selections::continueOutgoing(Window requestor, Atom property) {
  for (size_t i = 0; i < outgoing_.size(); ++i) {
    Outgoing& transfer = outgoing_[i];
    if (transfer.requestor != requestor || transfer.property != property) continue;
    size_t left = transfer.bytes.size() - transfer.sent;
    size_t n = std::min(left, kChunkBytes);
    XChangeProperty(display_, requestor, property, transfer.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(transfer.bytes.data() + transfer.sent),
                    static_cast<int>(n));
    transfer.sent += n;
    transfer.lastProgress = platform_.now();
    // Reached one call after the last data was sent: the empty chunk is written even when the size
    // is an exact multiple of kChunkBytes, because it is what marks the end for the requestor.
    if (n == 0) {
      // The zero-length chunk ends the transfer.
      XSelectInput(display_, requestor, NoEventMask);
      outgoing_.erase(outgoing_.begin() + static_cast<long>(i));
    }
    XFlush(display_);
    return;
  }
}

void X11Selections::dropStaleOutgoing() {
  double now = platform_.now();
  // Going backwards keeps the indexes still to be visited right when an entry is erased.
  for (size_t i = outgoing_.size(); i-- > 0;)
    if (now - outgoing_[i].lastProgress > platform_.transferTimeout()) {
      XSelectInput(display_, outgoing_[i].requestor, NoEventMask);
      outgoing_.erase(outgoing_.begin() + static_cast<long>(i));
    }
}

bool X11Selections::handleEvent(XEvent& event) {
  switch (event.type) {
    case SelectionRequest: answerRequest(event.xselectionrequest); return true;
    case SelectionClear: {
      // Another program has taken the selection, so the stored data is dropped. The record may
      // already be gone after releaseAtom.
      Owned* owned = findOwned(event.xselectionclear.selection);
      if (owned) owned_.erase(owned_.begin() + (owned - owned_.data()));
      return true;
    }
    case SelectionNotify: return true;  // the answer to a read that has ended
    case PropertyNotify:
      // A deletion is the requestor's signal to go on; a new value is not, and on a requestor's
      // window it is often our own chunk just written.
      if (event.xproperty.state != PropertyDelete) return event.xproperty.window == window_;
      for (const Outgoing& transfer : outgoing_)
        if (transfer.requestor == event.xproperty.window && transfer.property == event.xproperty.atom) {
          // The return right after this call is needed: continueOutgoing may erase from outgoing_,
          // which would break the loop over it.
          continueOutgoing(event.xproperty.window, event.xproperty.atom);
          return true;
        }
      return event.xproperty.window == window_;
    default: return false;
  }
}

// --- Reading ------------------------------------------------------------------------------------

bool X11Selections::read(SelectionKind which, TransferFormat format, std::string& bytes) {
  return readAtom(selectionAtom(which), format, CurrentTime, bytes);
}

bool X11Selections::readAtom(Atom selection, TransferFormat format, Time time, std::string& bytes) {
  bytes.clear();
  // The program's own selection is answered without the server.
  if (Owned* owned = findOwned(selection); owned && XGetSelectionOwner(display_, selection) == window_) {
    const TransferItem* item = owned->data.find(format);
    if (!item) return false;
    // The stored bytes are already host text or raw data, so they need none of the conversions
    // further down.
    bytes = item->bytes;
    return true;
  }
  if (XGetSelectionOwner(display_, selection) == None) return false;
  // The conversion is asked for with a real server time, so that the owner can compare it with the
  // start of its ownership.
  if (time == CurrentTime) time = serverTime();
  for (Atom target : targetsFor(format)) {
    Atom type = None;
    // A refusal or an unfitting type moves on to the next target, while a time-out ends the read;
    // otherwise a silent owner would cost one time-out per target, five for text.
    if (!convert(selection, target, time, bytes, type)) {
      bytes.clear();
      if (type == platform_.atom("_XK_TIMEOUT")) return false;  // a silent owner is not asked again
      continue;
    }
    if (format != TransferFormat::Text) return true;
    // The type that came back decides the decoding, not the target asked for, as the owner may
    // answer a text target with another text type. The remaining types, STRING and text/plain, are
    // read as Latin-1.
    if (type == platform_.atom("UTF8_STRING") || type == platform_.atom("text/plain;charset=utf-8") ||
        type == platform_.atom("TEXT")) {
      bytes = utf8ToHost(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    } else {
      bytes = latin1ToHost(bytes);
    }
    return true;
  }
  return false;
}

bool X11Selections::waitForTransferEvent(XEvent& event, Atom property, bool chunk) {
  // The deadline is set anew on each call, so in an INCR read it limits the silence before each
  // chunk and not the whole transfer.
  double deadline = platform_.now() + platform_.transferTimeout();
  for (;;) {
    while (XCheckIfEvent(display_, &event, isTransferEvent, nullptr)) {
      if (event.type == SelectionNotify && event.xselection.requestor == window_) {
        if (!chunk) return true;
        continue;  // the answer to an earlier read
      }
      if (event.type == PropertyNotify && event.xproperty.window == window_ &&
          event.xproperty.atom == property) {
        // Only a new value is a chunk; our own deletion of the property also raises a
        // PropertyNotify. While the answer is awaited (chunk false), changes of the property are
        // swallowed, including the one made by writing the INCR announcement.
        if (chunk && event.xproperty.state == PropertyNewValue) return true;
        continue;
      }
      platform_.handleEvent(event);  // other programs' requests go on meanwhile
    }
    double left = deadline - platform_.now();
    if (left <= 0) return false;
    // The wait is asked for in pieces of at most 0.05, and the queue and the deadline are looked
    // at again after each.
    platform_.waitForConnection(std::min(left, 0.05));
  }
}

bool X11Selections::takeProperty(Atom property, std::string& bytes, Atom& type) {
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // The size first, then the whole at once.
  if (XGetWindowProperty(display_, window_, property, 0, 0, False, AnyPropertyType, &type, &format, &items,
                         &after, &data) != Success)
    return false;
  if (data) XFree(data);
  data = nullptr;
  if (type == None) return false;
  if (after > kMaxTransferBytes || (format != 8 && type != platform_.atom("INCR"))) {
    XDeleteProperty(display_, window_, property);
    return false;
  }
  // The length counts 32-bit units, so it is rounded up: 10 bytes need (10 + 3) / 4 = 3 units. The
  // server deletes the property only when nothing is left unread, and that deletion tells an INCR
  // owner to send the next chunk.
  if (XGetWindowProperty(display_, window_, property, 0, static_cast<long>((after + 3) / 4), True,
                         AnyPropertyType, &type, &format, &items, &after, &data) != Success)
    return false;
  bool good = data != nullptr && after == 0;
  if (good && format == 8) bytes.assign(reinterpret_cast<char*>(data), items);
  // INCR's size is a lower bound, and some owners leave it out.
  else if (good && format == 32) bytes = items ? std::to_string(reinterpret_cast<long*>(data)[0]) : "0";
  else good = false;
  if (data) XFree(data);
  return good;
}

bool X11Selections::convert(Atom selection, Atom target, Time time, std::string& bytes, Atom& type) {
  Atom property = platform_.atom("_XK_TRANSFER");
  // Clears what an earlier read may have left, so that old data is not taken for this answer.
  XDeleteProperty(display_, window_, property);
  XConvertSelection(display_, selection, target, property, window_, time);
  XFlush(display_);
  XEvent event;
  if (!waitForTransferEvent(event, property, false)) {
    // The private atom in type lets readAtom tell a silent owner from a refusal, where type stays
    // None.
    type = platform_.atom("_XK_TIMEOUT");
    return false;
  }
  if (event.type != SelectionNotify || event.xselection.property == None) return false;
  std::string first;
  if (!takeProperty(property, first, type)) return false;
  if (type != platform_.atom("INCR")) {
    TransferFormat format;
    bool textTarget = formatOf(target, format) && format == TransferFormat::Text;
    bool textType = type == XA_STRING || type == platform_.atom("UTF8_STRING") ||
                    type == platform_.atom("TEXT") || type == platform_.atom("text/plain") ||
                    type == platform_.atom("text/plain;charset=utf-8");
    // A text target may be answered with a different text type, for example TEXT with STRING; for
    // other formats the type must be the target itself.
    if (type != target && !(textTarget && textType)) return false;  // not what was asked for
    bytes = std::move(first);
    return true;
  }
  // INCR: the owner sends chunks as we delete them, ending with an empty one.
  unsigned long announced = std::strtoul(first.c_str(), nullptr, 10);
  if (announced > kMaxTransferBytes) return false;
  bytes.clear();
  for (;;) {
    if (!waitForTransferEvent(event, property, true)) {
      type = platform_.atom("_XK_TIMEOUT");
      bytes.clear();
      return false;
    }
    std::string chunk;
    Atom chunkType = None;
    if (!takeProperty(property, chunk, chunkType)) {
      bytes.clear();
      return false;
    }
    if (chunk.empty()) break;
    if (bytes.size() + chunk.size() > kMaxTransferBytes) {
      bytes.clear();
      return false;
    }
    bytes += chunk;
    type = chunkType;
  }
  TransferFormat format;
  // An INCR transfer without data never sets a chunk type, so the empty result takes the type of
  // the target.
  if (type == platform_.atom("INCR") && formatOf(target, format)) type = target;
  return true;
}
