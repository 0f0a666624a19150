#include "windows/gufilterform.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/codepage.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "windows/gusorterform.h"

namespace medl {
namespace {

class FilterSortDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRecords();
    ClearInfoRec();
    CurInfo.Category[1].Name = "SE";
    CurInfo.Category[2].Name = "JU";
  }
  void TearDown() override { ResetRecords(); }

  std::vector<std::uint8_t> Stored() const {
    std::vector<std::uint8_t> bytes(InfoRec::kSize);
    CurInfo.Encode(bytes.data());
    return bytes;
  }
  ScopedTestServices services;
};

bool MemberBorn(const char* persnr) {
  ClearMedlRec();
  CurMedl.persnr = persnr;
  return MedlFilterMatch(true);
}

TEST_F(FilterSortDialogs, ABirthYearFilterIsStoredAtItsOffsetAndLetsOnlyLaterYearsThrough) {
  ScopedViewScript<TFilterDlg> user([](TFilterDlg& d) {
    d.rgFilter = TFilterDlg::kPersonnummer;
    d.pnummer = ">55";
    d.BitBtn1Click();
  });
  ASSERT_TRUE(FilterDialog(nullptr));
  const std::vector<std::uint8_t> bytes = Stored();
  constexpr std::size_t kPersfilterAt = 2431;
  EXPECT_EQ(bytes[kPersfilterAt], 3);
  EXPECT_EQ(std::string(bytes.begin() + kPersfilterAt + 1, bytes.begin() + kPersfilterAt + 4), ">55");
  EXPECT_TRUE(MemberBorn("650412-1234"));
  EXPECT_FALSE(MemberBorn("550412-1234"));
  EXPECT_FALSE(MemberBorn("450412-1234"));
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_FALSE(CurInfo.xfilter[2]);
}

TEST_F(FilterSortDialogs, TheFilterDialogOpensWithTheStoredChoiceTheLaterConditionWinning) {
  struct Case {
    const char* what;
    bool tick;
    bool active, officials;
    const char* pers;
    int want;
  } cases[] = {
      {"nothing stored: the resource's choice", false, false, false, "", TFilterDlg::kAktivaMedlemmar},
      {"a category", true, false, false, "", TFilterDlg::kKategorier},
      {"a category and active members", true, true, false, "", TFilterDlg::kAktivaMedlemmar},
      {"officials", false, true, true, "", TFilterDlg::kFunktionarer},
      {"a birth year beats ticked categories", true, false, false, "<60", TFilterDlg::kPersonnummer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurInfo.Category[2].filter = c.tick;
    CurInfo.xfilter[1] = c.active;
    CurInfo.xfilter[2] = c.officials;
    CurInfo.persfilter = c.pers;
    TFilterDlg d;
    EXPECT_EQ(d.rgFilter, c.want);
    EXPECT_EQ(d.cbCaption[0], "SE");
    EXPECT_EQ(d.cbCaption[1], "JU");
    EXPECT_EQ(d.cbCaption[4], "ZZ");
    EXPECT_EQ(d.cbChecked[1], c.tick);
    EXPECT_FALSE(d.cbChecked[0]);
    EXPECT_EQ(d.pnummer, c.pers);
  }
}

TEST_F(FilterSortDialogs, OkWritesEveryFieldWhateverTheChoiceAndCancelNothing) {
  CurInfo.xfilter[1] = true;
  CurInfo.persfilter = "=70";
  {
    ScopedViewScript<TFilterDlg> user([](TFilterDlg& d) {
      d.cbChecked = {false, false, false, false, false};
      d.rgFilter = TFilterDlg::kFunktionarer;
      d.pnummer = "";
      d.BitBtn2Click();
    });
    EXPECT_FALSE(FilterDialog(nullptr));
    EXPECT_TRUE(CurInfo.xfilter[1]);
    EXPECT_EQ(CurInfo.persfilter, "=70");
  }
  // "kategorier" with no box, no birth year and no flag: no member passes.
  ScopedViewScript<TFilterDlg> user([](TFilterDlg& d) {
    d.rgFilter = TFilterDlg::kKategorier;
    d.pnummer = "";
    d.BitBtn1Click();
  });
  ASSERT_TRUE(FilterDialog(nullptr));
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_TRUE(CurInfo.persfilter.empty());
  ClearMedlRec();
  CurMedl.avgkod = "SE";
  CurMedl.aktiv = "H21";
  CurMedl.funkt = "KASSOR";
  CurMedl.persnr = "700101-1234";
  EXPECT_FALSE(MedlFilterMatch(true));
  // A longer text keeps its first three characters.
  ScopedViewScript<TFilterDlg> longer([](TFilterDlg& d) {
    d.pnummer = "<6512";
    d.cbChecked[0] = true;
    d.BitBtn1Click();
  });
  ASSERT_TRUE(FilterDialog(nullptr));
  EXPECT_EQ(CurInfo.persfilter, "<65");
  EXPECT_TRUE(CurInfo.Category[1].filter);
  EXPECT_TRUE(CurInfo.xfilter[1]);  // the choice the dialog opened with
}

// ---- The sort dialog ----

std::vector<std::string> Keys(const TsorterDlg& d) {
  std::vector<std::string> keys;
  for (const auto& row : d.Rows()) keys.push_back(row.key);
  return keys;
}

TEST_F(FilterSortDialogs, TheSortDialogOpensWithTheSortedFieldsFirstByPriority) {
  const auto& values = SortValueTexts();
  for (int f = 1; f <= kSortFields; ++f) CurInfo.SortOrdn[f] = 0;
  {
    TsorterDlg d;
    for (int r = 0; r < kSortFields; ++r) {
      EXPECT_EQ(d.Rows()[r].key, SortFieldName(r + 1));
      EXPECT_EQ(d.Rows()[r].value, "-- ingen sortering   ");
    }
  }
  CurInfo.SortOrdn[3] = 2;
  CurInfo.SortOrdn[9] = -1;
  CurInfo.SortOrdn[1] = 3;
  TsorterDlg d;
  EXPECT_EQ(Keys(d), (std::vector<std::string>{W("tävl.klass"), "adress    ", "efternamn ", W("förnamn   "),
                                                "postnummer", W("födelseår "), "utdelnkod ", "avg.kateg.",
                                                W("funktionär"), "anm.nummer"}));
  EXPECT_EQ(d.Rows()[0].value, values[2]);
  EXPECT_EQ(d.Rows()[1].value, values[1]);
  EXPECT_EQ(d.Rows()[3].value, values[0]);
  for (const std::string& v : values) EXPECT_EQ(v.size(), 21u);
  for (int f = 1; f <= kSortFields; ++f) EXPECT_EQ(SortFieldName(f).size(), 10u);
  EXPECT_EQ(values[1], W("aö alfabetisk ordning"));
  EXPECT_EQ(values[2], W("öa omvänd ordning    "));
}

TEST_F(FilterSortDialogs, MovingTheClassToTheTopDescendingStoresItsBytesAndRenumbersTheRest) {
  // ClearInfoRec gave 1 .. 10: every field ascending in field order.
  ScopedViewScript<TsorterDlg> user([](TsorterDlg& d) {
    d.SetFocusedRow(8);  // "tävl.klass"
    for (int i = 0; i < 8; ++i) d.btnupdnClick("btnup");
    EXPECT_EQ(d.FocusedRow(), 0);
    d.btnupdnClick("btnup");  // not above the first row
    EXPECT_EQ(d.Rows()[0].key, W("tävl.klass"));
    d.SetValue(0, 2);
    d.SetValue(5, 0);  // "födelseår " (now in row 6): not sorted
    d.BitBtn1Click();
  });
  ASSERT_TRUE(SortDialog(nullptr));
  const std::vector<std::int8_t> want = {2, 3, 4, 5, 0, 7, 8, 9, -1, 10};
  std::vector<std::uint8_t> bytes(InfoRec::kSize);
  CurInfo.Encode(bytes.data());
  constexpr std::size_t kSortOrdnAt = 3071;
  for (int f = 1; f <= kSortFields; ++f) {
    EXPECT_EQ(CurInfo.SortOrdn[f], want[f - 1]) << f;
    EXPECT_EQ(static_cast<std::int8_t>(bytes[kSortOrdnAt + f - 1]), want[f - 1]) << f;
  }
}

TEST_F(FilterSortDialogs, RowsMoveByDragAndButtonsStopAtTheEndsAndCancelRestores) {
  ScopedViewScript<TsorterDlg> user([](TsorterDlg& d) {
    d.SetFocusedRow(9);
    d.btnupdnClick("btndn");  // not below the last row
    EXPECT_EQ(d.FocusedRow(), 9);
    EXPECT_EQ(d.Rows()[9].key, "anm.nummer");
    d.MoveRow(9, 0);
    EXPECT_EQ(d.Rows()[0].key, "anm.nummer");
    EXPECT_EQ(d.Rows()[1].key, "efternamn ");
    d.MoveRow(0, 9);
    EXPECT_EQ(d.Rows()[9].key, "anm.nummer");
    d.MoveRow(2, 4);
    EXPECT_EQ(d.Rows()[4].key, "adress    ");
    EXPECT_EQ(d.Rows()[2].key, "postnummer");
    d.SetValue(0, 0);
    d.BitBtn2Click();
  });
  EXPECT_FALSE(SortDialog(nullptr));
  for (int f = 1; f <= kSortFields; ++f) EXPECT_EQ(CurInfo.SortOrdn[f], f);
}

TEST_F(FilterSortDialogs, TheKeyColumnShowsTheHandWhileTheMouseButtonIsDown) {
  services.cursor.Set(cursor::kDefault);
  TsorterDlg d;
  d.KeyMouseDown();
  EXPECT_EQ(services.cursor.current, cursor::kHandPoint);
  d.KeyMouseUp();
  EXPECT_EQ(services.cursor.current, cursor::kDefault);
}

}  // namespace
}  // namespace medl
