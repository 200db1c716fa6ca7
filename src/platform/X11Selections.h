// The X11 selections: owning and reading CLIPBOARD, PRIMARY and the drag selection, with INCR.
#pragma once
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/TransferItems.h"

#include "platform/X11Xlib.h"

class X11Platform;

// Owns selections on the binding's utility window and answers other programs' requests for them
// (TARGETS, TIMESTAMP, UTF8_STRING, STRING, TEXT, image/png, image/bmp and the program's private targets;
// data larger than one chunk goes out in INCR steps), and reads other programs' selections in a
// bounded nested wait. What another program sends is outside data: a reply of the wrong type or
// format, one larger than kMaxTransferBytes, and an owner that stops answering for the binding's
// transfer time-out all end the read with failure.
class X11Selections {
 public:
  explicit X11Selections(X11Platform& platform);
  ~X11Selections();
  X11Selections(const X11Selections&) = delete;
  X11Selections& operator=(const X11Selections&) = delete;

  // Becomes the owner of the selection with a copy of the data; false when the server refused.
  bool own(SelectionKind which, const TransferItems& data);
  bool ownAtom(Atom selection, const TransferItems& data);
  // Whether the program owns the selection (no other program took it since it was set).
  bool owns(SelectionKind which);
  // Gives the selection up when the program owns it.
  void release(SelectionKind which);
  void releaseAtom(Atom selection);
  // Reads the selection in the format; false (bytes empty) on failure. Text comes back as host
  // text. time is the server time the request is made for.
  bool read(SelectionKind which, TransferFormat format, std::string& bytes);
  bool readAtom(Atom selection, TransferFormat format, Time time, std::string& bytes);
  // Handles the selection events, and the property changes of INCR transfers; false for an event
  // that is not for the selections.
  bool handleEvent(XEvent& event);

  // The target atoms that carry a format (the first is the preferred one), and the format of a
  // target (false for a target that carries none).
  std::vector<Atom> targetsFor(TransferFormat format);
  bool formatOf(Atom target, TransferFormat& format);
  // The largest piece of data sent in one property; larger data goes out in INCR steps.
  static constexpr size_t kChunkBytes = 64 * 1024;

 private:
  struct Owned {
    Atom selection;
    TransferItems data;
    Time since;
  };
  // An INCR transfer to another program, going on.
  struct Outgoing {
    Window requestor;
    Atom property;
    Atom type;
    std::string bytes;
    size_t sent;
    double lastProgress;
  };
  Atom selectionAtom(SelectionKind which);
  Owned* findOwned(Atom selection);
  Time serverTime();
  void answerRequest(XSelectionRequestEvent& request);
  // The bytes of the data for a target, and the type they go out as; false when it has none.
  bool bytesForTarget(const TransferItems& data, Atom target, std::string& bytes, Atom& type);
  void continueOutgoing(Window requestor, Atom property);
  void dropStaleOutgoing();
  // One conversion of the selection to the target into bytes (with the type it came as).
  bool convert(Atom selection, Atom target, Time time, std::string& bytes, Atom& type);
  // Waits for the owner's answer (chunk false) or for the next INCR chunk in the property (chunk
  // true), handling other programs' requests meanwhile; false when the time-out passed first.
  bool waitForTransferEvent(XEvent& event, Atom property, bool chunk);
  // Reads the whole property of the utility window and deletes it; false when it is too large,
  // not of 8-bit items, or gone.
  bool takeProperty(Atom property, std::string& bytes, Atom& type);

  X11Platform& platform_;
  Display* display_;
  Window window_;
  std::vector<Owned> owned_;
  std::vector<Outgoing> outgoing_;
};
