// The fixture of the tests of the member filter and sort dialogs and their
// windows: a fresh club record in CurInfo with three fee categories, the
// form scale of a screenshot run, and scripted services.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/services.h"
#include "base/ulktypes.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"

namespace medl::test {

class ClubRecordTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    App();
    ClearInfoRec();
    CurInfo.Category[1].Name = "SE";
    CurInfo.Category[2].Name = "JU";
    CurInfo.Category[3].Name = "FA";
    FormScale = static_cast<std::int16_t>(ShotScale());
  }
  void TearDown() override {
    FormScale = 100;
    ResetProcessState();
  }
  // CurInfo as it is stored.
  static std::vector<std::uint8_t> StoredClub() {
    std::vector<std::uint8_t> bytes(InfoRec::kSize);
    CurInfo.Encode(bytes.data());
    return bytes;
  }
  ScopedTestServices services;
};

}  // namespace medl::test
