// The base of the fixtures that run the main window's controller (or the
// program's start) over real record files in a temporary home: the
// process-wide state and the form scale reset before and after, scripted
// services, randomness and printers, the working folder put back, and the
// main window made over a fake view and the record-file data layer.
// ClubHomeTest, PdfCommandTest and MainWindowClubTest derive from it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/printers.h"
#include "base/randomness.h"
#include "base/ulktypes.h"
#include "base/userdirs.h"
#include "kit/processtest.h"
#include "kit/testservices.h"
#include "support/fakemainview.h"
#include "support/testsupport.h"
#include "windows/gumainform.h"
#include "windows/modelclubdata.h"

namespace medl::test {

class ClubHomeBase : public ProcessTest {
 protected:
  void SetUp() override {
    ResetProcess();
    SetRandom(&random_);
  }
  void TearDown() override {
    StopMainWindow();
    SetPrinters(nullptr);
    SetRandom(nullptr);
    SetUserFolders("", "");
    ResetProcess();
  }
  // The state of a fresh process, as between two runs of the program.
  static void ResetProcess() {
    ResetProcessState();
    FormScale = 100;
  }
  // The configuration and documents folders of the home in `folder`.
  static void UseHome(const std::string& folder) { SetUserFolders(folder + "/config", folder + "/docs"); }
  // Makes the main window over the files of the home and creates it.
  void StartMainWindow() {
    view_ = std::make_unique<FakeMainView>();
    data_ = std::make_unique<ModelClubData>();
    form_ = std::make_unique<TMainForm>(*view_, *data_);
    form_->FormCreate();
  }
  // Destroys the main window, if one was made.
  void StopMainWindow() {
    if (!form_) return;
    form_->FormDestroy();
    form_.reset();
  }

  TempDir dir_;
  KeptWorkingDirectory kept_cwd_;  // the working folder put back
  ScopedTestServices services_;
  ScriptedRandom random_;
  ScriptedPrinters printers_;
  std::unique_ptr<FakeMainView> view_;
  std::unique_ptr<ModelClubData> data_;
  std::unique_ptr<TMainForm> form_;
};

}  // namespace medl::test
