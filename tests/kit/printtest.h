// The fixture of the print tests: scripted services with a fixed clock, a
// scripted printer, recording surfaces, a progress window owner whose
// enabling is recorded, and the engine, counters and set-ups reset.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/coding.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/services.h"
#include "forms/print/elst.h"
#include "forms/print/ewrite32.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/recordingsurface.h"
#include "kit/testservices.h"

namespace medl::test {

constexpr const char* kPrinterName = "Testskrivare";

class OwnerViews : public HeadlessCountViews {
 public:
  void SetOwnerEnabled(WindowHandle, bool enabled) override { owner_enabled.push_back(enabled); }
  std::vector<bool> owner_enabled;
};

// A set-up on the test printer: A4 portrait, margins in hundredths of a
// millimetre (or thousandths of an inch), Arial bold 14 / 11 / 8.
inline PrinterSetupRec MakeSetup(const Margins& margins, int columns = 1, bool thousandths_of_inch = false) {
  PrinterSetupRec s;
  s.Valid = 1;
  s.Device = kPrinterName;
  s.DevMode = MakeDevMode(kPrinterName, devmode::kPortrait, devmode::kPaperA4);
  s.PageSetup = MakePageSetup();
  if (thousandths_of_inch)
    coding::PutU32(s.PageSetup.data() + pagesetup::kFlagsAt, pagesetup::kMargins | pagesetup::kInThousandthsOfInches);
  s.SetPageMargins(margins);
  auto font = [](FontRec& f, int size) {
    f.Name = "Arial";
    f.Size = size;
    f.Height = size;
    f.Style = fontstyle::kBold;
  };
  font(s.LargeFont, 14);
  font(s.MediumFont, 11);
  font(s.SmallFont, 8);
  s.Kolumner = columns;
  return s;
}

class PrintFixture : public test::ProcessTest {
 protected:
  void SetUp() override {
    App();
    printers.printers = {ScriptedPrinters::Printer(kPrinterName)};
    printers.default_index = 0;
    SetPrinters(&printers);
    SetCounterViews(&views);
    services.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
    AppName = "medlvorp";
    CurPrEnv.Footer = "Vorp testfot";
  }
  void TearDown() override {
    ResetProcessState();
    SetCounterViews(nullptr);
    SetPrinters(nullptr);
    AppName.clear();
  }

  // Texts of the boxes shown so far.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& b : services.boxes.shown) texts.push_back(b.text);
    return texts;
  }

  ScopedTestServices services;
  ScriptedPrinters printers;
  OwnerViews views;
  ScopedRecordingSurfaces surfaces;
  int owner_token = 0;
  WindowHandle owner = &owner_token;
};

}  // namespace medl::test
