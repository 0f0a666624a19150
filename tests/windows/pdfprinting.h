// Print jobs of the tests on the Qt surfaces, each written to the next
// numbered PDF file of a folder (as MEDL_PRINT_TO_PDF sends them), with one
// scripted printer on the machine; and the text of such a file as poppler
// reads it, once qpdf has found the file sound.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/printers.h"
#include "forms/printsurface.h"
#include "support/testsupport.h"

namespace medl::test {

inline void UsePdfPrinting(ScriptedPrinters& printers, const std::string& folder) {
  printers.printers = {ScriptedPrinters::Printer("Kontorsskrivare")};
  printers.default_index = 0;
  SetPrinters(&printers);
  SetPrintSurfaces(nullptr);  // the Qt surfaces
  SetPrintToPdfFolder(folder);
}

inline void StopPdfPrinting() {
  ClearPrintToPdfSetting();
  SetPrinters(nullptr);
}

inline std::string PdfText(const std::string& file) {
  const std::string check = RunTool("qpdf --check '" + file + "' 2>&1");
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
  return RunTool("pdftotext -layout '" + file + "' -");
}

}  // namespace medl::test
