// A fixture for tests of windows that start the program's configuration:
// the configuration and documents folders in a temporary folder, the
// process-wide state reset before and after, scripted services, pickers and
// randomness, and the working directory given back at the end.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/randomness.h"
#include "base/services.h"
#include "base/userdirs.h"
#include "forms/main/emainform.h"
#include "forms/settings/choosers.h"
#include "kit/processtest.h"
#include "kit/testchoosers.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl::test {

class ProgramStateTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    FormScale = 100;
    SetUserFolders(dir_.path() + "/config", dir_.path() + "/docs");
    SetRandom(&random_);
  }
  void TearDown() override {
    ResetProcessState();
    SetRandom(nullptr);
    SetUserFolders("", "");
    FormScale = 100;
  }
  // The configuration file the program writes.
  std::string KonfigFile() const { return dir_.path() + "/config/Vorp/Vorp.P64"; }

  TempDir dir_;
  ScopedTestServices services_;
  ScopedTestChoosers choosers_;
  ScriptedRandom random_;

 private:
  ::medl::test::KeptWorkingDirectory kept_cwd_;  // the working folder put back
};

}  // namespace medl::test
