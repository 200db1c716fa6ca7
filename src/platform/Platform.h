// The window-system layer: one interface for everything the system asks of the window system.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "values/StringRef.h"

class BaseObject;
class Parameter;
class PrintSettings;

// The notices the layer gets once after start-up and once at shutdown.
enum class PlatformNotice { Startup, Shutdown };

// The layer's clock, replaceable by tests: seconds since an arbitrary origin.
using PlatformClock = double (*)();

// Base of the window-system bindings. The shared part holds the timed and posted message queue;
// bindings add what is native. One instance exists: gPlatform.
class Platform {
 public:
  Platform();
  virtual ~Platform();

  // Dialog capabilities (codes 1-3) and middle-button paste (5).
  virtual bool hasFeature(int code) = 0;
  virtual void notify(PlatformNotice notice) = 0;
  // False makes start-up fail.
  virtual bool isReady() = 0;
  virtual void releaseResources(int flag) = 0;
  virtual void hideBackdrop(int flag) = 0;
  // Fills the colour's pixel value from its components.
  virtual void allocColor(Color& color, int flag) = 0;
  virtual void flush() = 0;
  virtual PrintSettings* getPrinter() = 0;
  virtual void beforeFinalDeletions() = 0;

  // Queues a message to the target after a delay in seconds; the parameters are taken over.
  virtual void queueTimedMessage(BaseObject* target, StringRef name, double seconds,
                                 Parameter* parameters);
  // Queues a message for delivery from the event loop.
  virtual void queueMessage(BaseObject* target, StringRef name, StringRef argument1,
                            StringRef argument2);
  // The event pump: waits at most `seconds` while it dispatches events and delivers due
  // messages. Returns after the first batch of events or at the time-out; true when the user
  // interrupted the wait. Re-entered by nested waits.
  virtual bool wait(double seconds, int dispatchAll, int anyEvent) = 0;

  // Drops queued messages of the object: those of the name, or all of them for an empty name.
  void cancelMessages(BaseObject* target, StringRef name);
  // Reads the command-line placement text ("x,y" or "WIDTHxHEIGHT+X+Y") into the rectangle.
  bool parseRectText(StringRef text, Rect& rect);
  // End of every main-loop turn and modal turn.
  void afterTurn();

  // Count of the layer's own windows that keep the program alive.
  uint16_t ownWindowCount = 0;
  Color defaultColors[4];

  void setClock(PlatformClock clock) { clock_ = clock; }
  double now() const { return clock_(); }

 protected:
  struct QueuedMessage {
    double due;
    uint64_t sequence;
    BaseObject* target;
    std::vector<uint8_t> name;
    Parameter* parameters;  // owned; delivered to the target, which takes them over
  };
  // Seconds until the next queued message is due (0 when one is due, negative when none).
  double secondsUntilNextMessage() const;
  // Delivers every message due now, in due-time order, first queued first among equals.
  // Returns the number delivered.
  int deliverDueMessages();

  std::vector<QueuedMessage> queue_;
  uint64_t nextSequence_ = 0;
  PlatformClock clock_;
};

extern Platform* gPlatform;
