// Every export of this folder as the user runs it (the item's picks, the
// save dialog, "Filen finns redan, skriva över?" Ja), cancelled in its
// progress window half way: the file it was to replace keeps its bytes and
// nothing else is left in the folder.
#include "exchange/exchangeio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "exchange/exchangetest.h"
#include "exchange/guexport.h"
#include "exchange/guresexport.h"
#include "exchange/gusqlexport.h"
#include "exchange/listedpick.h"
#include "kit/exportcancel.h"
#include "model/gubuffers.h"

namespace medl {
namespace {

class CancelledExportTest : public test::ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    services_.boxes.default_answer = id::kYes;  // a file that is there is replaced
    out_ = Path("ut");
    std::filesystem::create_directories(out_);
    for (int i = 1; i <= 8; ++i) members_.push_back(AddMember("Medlem" + std::to_string(i), "Nr", "9999", "ZZ", "", "H21"));
    for (int c = 1; c <= 4; ++c) {
      ClearAnmRec();
      CurAnm.tDatum = "24-05-1" + std::to_string(c);
      CurAnm.Arr = "OK Ravinen";
      CurAnm.Tvl = "Lopp " + std::to_string(c);
      for (int slot = 1; slot <= 3; ++slot) {
        persanmRec& s = CurAnm.persAnm[slot] = test::Entry(members_[slot + c], "H21", 1, 0, 100, 0);
        s.plats = static_cast<std::int16_t>(slot);
        s.startande = 3;
        s.mark = static_cast<std::uint8_t>(slot);
      }
      competitions_.push_back(test::StoreCompetition());
    }
  }
  void TearDown() override {
    SetAnmPickMaker({});
    SetMedlPickMaker({});
    ExchangeTest::TearDown();
  }
  // Runs the export with the file `name` of the output folder chosen.
  bool Run(const std::function<bool(WindowHandle)>& item, const std::string& name) {
    services_.files.answers.push_back(out_ + "/" + name);
    test::CompetitionsPicked(competitions_, asked_);
    test::MembersPicked(members_, asked_);
    return item(owner());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string out_;
  std::vector<std::int32_t> members_;
  std::vector<std::int32_t> competitions_;
  test::PickAsked asked_;
};

TEST_F(CancelledExportTest, EveryExportCancelledHalfWayLeavesTheEarlierFileAsItWas) {
  const struct {
    const char* what;
    std::function<bool(WindowHandle)> item;
  } cases[] = {
      {"föreningen", ExportForening},
      {"medlemmar", ExportMedlemmar},
      {"tävlingar", ExportTavlingar},
      {"sql.föreningen klubb", [](WindowHandle o) { return SqlExport(o, 'K'); }},
      {"sql.medlemmar", [](WindowHandle o) { return SqlExport(o, 'M'); }},
      {"sql tävlingar", [](WindowHandle o) { return SqlExport(o, 'A'); }},
      {"sql.föreningen", [](WindowHandle o) { return SqlExport(o, 'X'); }},
      {"resultatbörs venturaformat", ExportResultatVentura},
      {"resultatbörs htmlformat", ExportResultatHtml},
      {"märkestagning venturaformat", ExportMarkenVentura},
  };
  const std::string earlier = "the earlier export\r\n";
  test::ExportCanceller user;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(out_);
    std::filesystem::create_directories(out_);
    // A whole run first, into a file of its own: where its pump turns.
    services_.events.on_pump = user.Recorder();
    ASSERT_TRUE(Run(c.item, "whole.txt"));
    const std::int32_t whole = IxportLineCount();
    ASSERT_FALSE(user.turns.empty());
    std::filesystem::remove(out_ + "/whole.txt");

    test::WriteFile(out_ + "/export.txt", earlier);
    services_.events.on_pump = user.PressAt(user.MiddleTurn());
    EXPECT_FALSE(Run(c.item, "export.txt"));
    services_.events.on_pump = nullptr;
    EXPECT_GT(user.pressed_at, 0);
    EXPECT_LT(user.pressed_at, whole);  // pressed before the end
    EXPECT_EQ(test::ReadFile(out_ + "/export.txt"), earlier);
    EXPECT_EQ(Names(), std::vector<std::string>{"export.txt"});  // no temporary file left
    EXPECT_EQ(MsgBuf.str(), W("Exporten avbröts, ingen fil skrevs"));
  }
}

}  // namespace
}  // namespace medl
