// Test doubles shared by the window-system layer's tests: a settable clock and a message target.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "objects/BaseObject.h"
#include "platform/HeadlessPlatform.h"
#include "script/Parameter.h"

namespace platformtest {

// The clock the tests set by hand.
inline double gFakeNow = 1000.0;
inline double fakeClock() { return gFakeNow; }

// Records every message delivered to it as "name" or "name(arg,arg)".
class MessageProbe : public BaseObject {
 public:
  explicit MessageProbe(std::vector<std::string>* log, const char* tag = "") : log_(log), tag_(tag) {}
  void deliverTimedMessage(StringRef name, Parameter* parameters) override {
    std::string entry = tag_ + std::string(name.view());
    if (parameters) {
      entry += '(';
      for (Parameter* p = parameters; p; p = p->next) {
        entry += std::string(p->value.text.view());
        if (p->next) entry += ',';
      }
      entry += ')';
    }
    log_->push_back(entry);
    deleteParameterList(parameters);
    if (onDelivery) onDelivery(name);
  }
  std::function<void(StringRef)> onDelivery;

 private:
  std::vector<std::string>* log_;
  std::string tag_;
};

// A headless layer on the fake clock.
class FakeClockPlatform : public HeadlessPlatform {
 public:
  FakeClockPlatform() {
    gFakeNow = 1000.0;
    setClock(fakeClock);
  }
};

}  // namespace platformtest
