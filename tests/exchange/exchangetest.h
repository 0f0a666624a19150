// The fixture of the exchange tests: a club data base in a temporary data
// folder (a register with one club, its member file and season 1 open), a
// printer and recording print surfaces for the import log, and helpers that
// write a file, import it, and read what the log printed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/printers.h"
#include "exchange/guimport.h"
#include "forms/ixport/eixport.h"
#include "forms/print/elst.h"
#include "kit/clubdbfixture.h"
#include "kit/exchangeclub.h"
#include "kit/processstate.h"
#include "kit/recordingsurface.h"
#include "kit/testservices.h"

namespace medl::test {

class ExchangeTest : public ClubDbTest {
 protected:
  void SetUp() override {
    ClubDbTest::SetUp();
    printers_.printers = {ScriptedPrinters::Printer("Testskrivare")};
    SetPrinters(&printers_);
    NewRegister();
    AddClub("Alfa OK");
    ChooseSeason(1);
    ASSERT_TRUE(SeasonOpen);
  }
  void TearDown() override {
    ResetProcessState();
    SetPrinters(nullptr);
    ClubDbTest::TearDown();
  }

  // Writes the lines (Windows-1252, CR LF) as file `name` of the data folder.
  std::string WriteLines(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    WriteFile(Path(name), text);
    return Path(name);
  }
  // Imports the lines as one file; true unless the user cancelled.
  bool Import(const std::vector<std::string>& lines, const std::string& name = "in.mdl") {
    WriteLines(name, lines);
    return ImportFile(owner(), name, dir_.path(), 1, 1);
  }
  WindowHandle owner() { return &owner_token_; }

  std::vector<std::string> LogLines() const { return PrintedLines(surfaces_); }
  bool Logged(const std::string& line) const {
    const auto lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  ScriptedPrinters printers_;
  ScopedRecordingSurfaces surfaces_;
  int owner_token_ = 0;
};

}  // namespace medl::test
