// The fixture of the tests that choose printed lists through the main
// window's controller (over ClubHomeBase): a temporary home, scripted services, randomness and
// printers, every print job written by the Qt surfaces to numbered PDF
// files in a folder of the test's own, a fixed date (Thursday 2024-05-16),
// and the PDF files read back by qpdf and poppler. Every job is also
// written by Qt's PDF writer into a folder beside it, and at the end each
// file must hold the same words in the same places as its twin.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "clubhomebase.h"
#include "forms/main/emainform.h"
#include "forms/pdfcheck.h"
#include "forms/print/printsurface.h"
#include "kit/clubdbfixture.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"
#include "model/gurecords.h"
#include "support/testsupport.h"
#include "windows/modelclubdata.h"

namespace medl::test {

class PdfCommandTest : public ClubHomeBase {
 protected:
  void SetUp() override {
    ClubHomeBase::SetUp();
    UseHome(dir_.path());
    printers_.printers = {ScriptedPrinters::Printer("Kontorsskrivare")};
    printers_.default_index = 0;
    SetPrinters(&printers_);
    SetPrintSurfaces(&twins_);  // the Qt surfaces, twinned with Qt's PDF writer
    SetPrintToPdfFolder(pdf_folder_);
    services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
  }
  void TearDown() override {
    StopMainWindow();
    ExpectTwinsAgree(pdf_folder_, qt_folder_);
    SetPrintSurfaces(nullptr);
    ClearPrintToPdfSetting();
    ClubHomeBase::TearDown();
  }

  // Closes the files a test made, as at the end of a run.
  static void CloseClubFiles() {
    CloseMemberFile();
    CloseRegister();
    DoneRecords();
    ResetProcess();
  }
  // Makes the main window over the files of the home and chooses the first club.
  void StartMainWindow() {
    ClubHomeBase::StartMainWindow();
    form_->Command("v00");
  }

  int PdfCount() const {
    if (!std::filesystem::exists(pdf_folder_)) return 0;
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(pdf_folder_), {}));
  }
  std::string PdfFile(int i) const { return pdf_folder_ + "/utskrift-" + IntStrZero(i, 4) + ".pdf"; }
  // The text of page `page` (0: every page) of a PDF file that qpdf finds sound.
  static std::string PdfText(const std::string& file, int page = 0) {
    const std::string check = RunTool("qpdf --check " + ShellQuote(file) + " 2>&1");
    EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
    const std::string pages = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return RunTool("pdftotext -layout" + pages + " " + ShellQuote(file) + " -");
  }
  // The text with each run of blanks and line ends made one blank: the
  // spaces of a line come back from the PDF only roughly.
  static std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
      const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f';
      if (!blank) out += c;
      else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
  }
  // Whether the text holds the words, however the blanks between them came out.
  static bool Holds(const std::string& text, const std::string& words) {
    return Squeezed(text).find(Squeezed(words)) != std::string::npos;
  }

  QApplication& app_ = App();
  std::string pdf_folder_ = dir_.path() + "/pdf";
  std::string qt_folder_ = dir_.path() + "/pdf-qt";
  TwinSurfaces twins_{qt_folder_, pdf_folder_};
};

}  // namespace medl::test
