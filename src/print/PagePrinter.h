// The printer of the window-system layer: PDF and PostScript files through cairo, CUPS printers
// through lp.
#pragma once
#include <string>

#include "print/PrintSettings.h"

// Print settings with a printer. Destination 2 (a file name) writes PDF, or PostScript when the
// name ends in ".ps", into a temporary file beside the target renamed at the end, so a failed
// or cancelled job leaves an older file as it was. Destinations 0 and 1 send a PDF to CUPS with
// `lp` (the selected printer, else the default). Printer names are checked against `lpstat -e`.
// Each card image is recorded, replayed magnified into a raster at 288 dpi on the page (a whole
// factor up to 8), and placed on the page by cairo. A job that drew nothing writes nothing.
class PagePrinter : public PrintSettings {
 public:
  PagePrinter();
  ~PagePrinter() override;

  // The versioned text of printerSettings: the printer, paper, orientation and copies.
  static constexpr const char* kSettingsHeader = "xk print settings 1\n";

  // Runs a program found on PATH with the argument vector (no shell), waiting for it. Answers
  // its exit status, or -1 when it could not run or died by a signal; its standard output is
  // kept in `output` when given, its standard error discarded.
  static int runProgram(const char* const* argv, std::string* output);

 protected:
  void platformReset() override;
  void platformDestination() override;
  bool selectPrinter(const char* name) override;
  bool restoreSettings(const uint8_t* bytes, uint32_t length) override;
  const char* currentPrinterName() override;
  uint8_t* settingsBytes(uint32_t& length) override;
  int beginJob(const char* title, PrintJob*& out) override;
  int endJob(PrintJob* job) override;

 private:
  // Whether CUPS lists the printer (`lpstat -e`); false without CUPS.
  static bool printerListed(const std::string& name);

  std::string printer_;    // empty: the default printer
  std::string title_;      // of the job in progress
  std::string jobTarget_;  // the file of the job in progress; empty for a printer
};
