/*
 * Checks the member filter dialog without a window. ScopedViewScript plays the user on TFilterDlg,
 * FilterDialog returns whether OK was pressed, and MedlFilterMatch then applies what was stored to
 * a member. The tests cover how the stored filter chooses the dialog's opening state, what OK and
 * Cancel write, and how a birth-year condition filters.
 */
#include "windows/gufilterform.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/codepage.h"
#include "clubrecordtest.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"

namespace medl {
namespace {

using FilterDialogTest = test::ClubRecordTest;

// Clears the current member and gives it only a personal number, so the filter's answer rests on
// that number's first two digits.
bool MemberBorn(const char* persnr) {
  ClearMedlRec();
  CurMedl.persnr = persnr;
  return MedlFilterMatch(true);
}

TEST_F(FilterDialogTest, ABirthYearFilterIsStoredAtItsOffsetAndLetsOnlyLaterYearsThrough) {
  ScopedViewScript<TFilterDlg> user([](TFilterDlg& d) {
    d.rgFilter = TFilterDlg::kPersonnummer;
    d.pnummer = ">55";
    d.BitBtn1Click();
  });
  ASSERT_TRUE(FilterDialog(nullptr));
  const std::vector<std::uint8_t> bytes = StoredClub();
  // The filter text is stored as a length byte, here 3, followed by its three characters.
  constexpr std::size_t kPersfilterAt = 2431;
  EXPECT_EQ(bytes[kPersfilterAt], 3);
  EXPECT_EQ(std::string(bytes.begin() + kPersfilterAt + 1, bytes.begin() + kPersfilterAt + 4), ">55");
  // ">55" lets 65 through but neither 55 nor 45: the comparison is strict.
  EXPECT_TRUE(MemberBorn("650412-1234"));
  EXPECT_FALSE(MemberBorn("550412-1234"));
  EXPECT_FALSE(MemberBorn("450412-1234"));
  EXPECT_FALSE(CurInfo.xfilter[1]);
  EXPECT_FALSE(CurInfo.xfilter[2]);
}

TEST_F(FilterDialogTest, TheFilterDialogOpensWithTheStoredChoiceTheLaterConditionWinning) {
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
    // cbChecked counts from 0 and the categories from 1, so box 1 shows category 2.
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

TEST_F(FilterDialogTest, OkWritesEveryFieldWhateverTheChoiceAndCancelNothing) {
  CurInfo.xfilter[1] = true;
  CurInfo.persfilter = "=70";
  {
    ScopedViewScript<TFilterDlg> user([](TFilterDlg& d) {
      d.cbChecked = {false, false, false, false, false};
      d.rgFilter = TFilterDlg::kFunktionarer;
      d.pnummer = "";
      // BitBtn2 cancels, so neither the flag nor the stored birth year changes.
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
  // A member who is in the first category, active and an official still fails.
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

}  // namespace
}  // namespace medl
