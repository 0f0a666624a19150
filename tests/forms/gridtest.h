// The fixture of the grid window tests: scripted services (a fixed clock, a
// scripted file chooser and chance), the grid windows, the import/export
// file and the PDF state reset, the configuration's import/export folder in
// a temporary folder, the user's folders in another (no settings file of
// the published pages unless a test writes one), and no closing picture
// active.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/etider.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "forms/grid/egridform.h"
#include "forms/grid/egridpdf.h"
#include "forms/ixport/eixport.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl::test {

class GridFixture : public test::ProcessTest {
 protected:
  void SetUp() override {
    SetRandom(&chance);
    SetUserFolders(home.File("config"), home.File("docs"));
    services.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
    services.boxes.default_answer = id::kYes;  // a file that is there may be replaced
    AppName = "medlvorp";
    AppCaption = "Medlemsregister";
    FormScale = 100;
    Konfig.IxportDir.assign(dir.path());
    CurPrEnv.Footer = "Vorp testfot";
    for (auto& picture : CurPrEnv.Pictures) picture.Active = 0;
  }
  void TearDown() override {
    ResetProcessState();
    SetRandom(nullptr);
    SetUserFolders("", "");
    AppName.clear();
    AppCaption.clear();
  }

  // The user chooses this file (in the temporary folder) in the next dialog.
  std::string Choose(const std::string& name) {
    const std::string path = dir.File(name);
    services.files.answers.push_back(path);
    return path;
  }
  void CancelNextDialog() { services.files.answers.push_back(std::nullopt); }

  // The club's settings of the published pages (publicering.ini), as a
  // user writes them (UTF-8).
  void WritePublishSettings(const std::string& text) {
    MakeFolders(home.File("config") + "/Vorp");
    WriteFile(home.File("config") + "/Vorp/publicering.ini", text);
  }

  // A grid window filled with a heading row and the rows given, as a screen
  // list fills it.
  static Tgridform& Fill(const std::string& caption, const std::vector<std::string>& headings,
                         const std::vector<std::vector<std::string>>& rows) {
    GridOpen(nullptr, caption);
    for (const std::string& h : headings) GridPut(h);
    GridLine("");
    for (const auto& row : rows) {
      for (const std::string& cell : row) GridPut(cell);
      GridLine("");
    }
    GridShow();
    return *GridFilling();
  }

  ScopedTestServices services;
  ScriptedRandom chance;
  TempDir dir;
  TempDir home;
};

// Lines of a file that end in CR LF, without their ends.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace medl::test
