// The windowless binding of the window-system layer: no windows, no dialogs, a virtual screen.
#pragma once
#include "platform/Platform.h"

// Answers as a system without windows would; its wait delivers queued messages and otherwise
// sleeps until the time-out or the next due message.
class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform() = default;
  ~HeadlessPlatform() override;

  bool hasFeature(int code) override;
  void notify(PlatformNotice notice) override;
  bool isReady() override;
  void releaseResources(int flag) override;
  void hideBackdrop(int flag) override;
  void allocColor(Color& color, int flag) override;
  void flush() override;
  PrintSettings* getPrinter() override;
  void beforeFinalDeletions() override;
  bool wait(double seconds, int dispatchAll, int anyEvent) override;
};
