/*
 * Tests the member register TguMedlRegForm and the member dialog TmedlDlg without a Qt view. A
 * ScopedViewScript plays the user whenever a dialog is shown, and MemberTyping types into fields
 * and presses the OK (BitBtn1Click) or cancel (BitBtn2Click) handler. The tests check the
 * register's lines and status text, the dialog's status, focus and beeps, the raw bytes of
 * Medl01.DAT decoded as MedlRec, keys through MedlKeyExists and the fee category counts in
 * CurInfo. A kill test copies the data folder before every file change, restarts over each copy
 * and checks listed members, keys and counts, using IndexBuild to mend the one fault a store may
 * leave in passing.
 */
#include "windows/gumedlreg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/coding.h"
#include "base/esmall.h"
#include "kit/faultfileops.h"
#include "model/gubuffers.h"
#include "model/gufilecare.h"
#include "model/gufileio.h"
#include "model/gurecords.h"
#include "oneclubtest.h"
#include "support/testsupport.h"
#include "windows/gumedlform.h"
#include "windowevents.h"

namespace medl {
namespace {

using F = TmedlDlg;

// The member register over the member file of a fresh club "Alfa OK".
class MemberRegisterTest : public test::OneClubTest {
 protected:
  // The register is created over the member file, with medlvorp as its argument.
  std::unique_ptr<TguMedlRegForm> Open() { return TERegFormDlg::Create<TguMedlRegForm>(nullptr, "medlvorp"); }
  // Slot 0 of the member file is a header, so member records start at slot 1.
  std::string MemberFile() const { return test::ReadFile(Path("Medl01.DAT")); }
  std::string MemberFiles() const { return MemberFile() + test::ReadFile(Path("Medl01.IX")); }
  // Member rec as stored.
  MedlRec Stored(std::int32_t rec) const {
    const std::string bytes = MemberFile();
    // Record rec starts at rec times MedlRec::kSize; the decode reads the bytes of that one slot.
    return MedlRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + rec * MedlRec::kSize);
  }
  // Adds a member through "&Ny" with a dialog that types these names.
  void AddThroughTheDialog(TguMedlRegForm& reg, const std::string& last, const std::string& first,
                           const std::string& adress = "", const std::string& persnr = "") {
    // The script captures the names by reference, which holds because it runs inside
    // ERegFrameDlgnewbtnClick below, while they are still in scope.
    ScopedViewScript<TmedlDlg> user([&](TmedlDlg& d) {
      test::MemberTyping typing(d);
      typing.Type(F::edLastname, last).Type(F::edFirstname, first).Type(F::edAdress, adress);
      typing.Type(F::edPersonnr, persnr).Press(&TmedlDlg::BitBtn1Click);
    });
    reg.ERegFrameDlgnewbtnClick();
    // Exactly one dialog must have been shown; a refused Ny shows none.
    ASSERT_EQ(user.shown, 1u);
  }
  // A register of the members Berg Anna and Holm Per, Berg alone selected.
  std::unique_ptr<TguMedlRegForm> BergSelected() {
    auto reg = Open();
    AddThroughTheDialog(*reg, "Berg", "Anna");
    AddThroughTheDialog(*reg, "Holm", "Per");
    reg->SetSelected(1, false);  // the line added last is selected
    reg->SetSelected(0, true);
    return reg;
  }
};

TEST_F(MemberRegisterTest, ANewMemberIsStoredInProperCaseWithItsKeyListLineAndRankingPoints) {
  auto reg = Open();
  EXPECT_EQ(reg->Caption, "medlemsregister");
  std::string shown_last, shown_key;
  ScopedViewScript<TmedlDlg> user([&](TmedlDlg& d) {
    // The dialog opens in adding mode with the new-record defaults: member number 9999 and fee
    // code ZZ.
    EXPECT_TRUE(d.adding);
    EXPECT_EQ(d.Text(F::edSoftnr), "9999");
    EXPECT_EQ(d.Text(F::edAvgkod), "ZZ");
    test::MemberTyping typing(d);
    typing.Type(F::edLastname, "BERG-SVENSSON").Leave();
    shown_last = d.Text(F::edLastname);
    shown_key = d.Text(F::edSortordn);
    typing.Type(F::edFirstname, "anna").Type(F::edAktiv, "d21").Type(F::edRankingPoints, "12.5");
    typing.Type(F::edSoftnr, "12").Press(&TmedlDlg::BitBtn1Click);
  });
  reg->ERegFrameDlgnewbtnClick();
  ASSERT_EQ(reg->Count(), 1);
  // The line shows the stored proper case, not the upper case typed.
  EXPECT_EQ(reg->Line(0), "Berg-Svensson....... Anna........ D21     ");
  // The edit keeps what was typed; the key shows the proper case at once.
  EXPECT_EQ(shown_last, "BERG-SVENSSON");
  EXPECT_EQ(shown_key, PadSpaces("Berg-Svensson", 30));

  // The file is the header slot plus one member, so each slot is 2248 / 2 = 1124 bytes.
  ASSERT_EQ(MemberFile().size(), 2248u);  // the header slot and one member
  const std::string bytes = MemberFile();
  constexpr std::size_t kRec = MedlRec::kSize;
  // Strings are stored with a length byte first: 0x0D is the 13 letters of Berg-Svensson, and 0x04
  // before Anna is its 4.
  EXPECT_EQ(bytes.substr(kRec + 44, 14), "\x0D" "Berg-Svensson");  // lastname
  EXPECT_EQ(bytes.substr(kRec + 75, 5), "\x04" "Anna");  // firstname
  // The key at offset 13 has length 30: the last name in 18 places, the first name in 5 and 7
  // more. Later tests fill those 7 with the address start and the birth year.
  EXPECT_EQ(bytes.substr(kRec + 13, 31), "\x1E" + PadSpaces("Berg-Svensson", 18) + "Anna " + std::string(7, ' '));
  // The points are a 32-bit integer at offset 1005, in hundredths: 12.5 gives 1250.
  EXPECT_EQ(coding::GetI32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + kRec + 1005), 1250);
  const MedlRec m = Stored(1);
  // The typed member number 12 is stored zero-padded to four digits.
  EXPECT_EQ(m.Lnr, "0012");
  EXPECT_EQ(m.aktiv, "D21");
  EXPECT_EQ(m.iLnr, 1);
  // The new member has the default fee code ZZ, and category 5 counts it.
  EXPECT_EQ(CurInfo.Category[5].Count, 1);  // "ZZ"

  // Shown again: the points with two decimals, the empty numbers empty.
  reg->SetItemIndex(0);
  ScopedViewScript<TmedlDlg> again([&](TmedlDlg& d) {
    EXPECT_FALSE(d.adding);
    // Shown again, the 1250 hundredths read 12.50; numbers never set show as empty edits.
    EXPECT_EQ(d.Text(F::edRankingPoints), "12.50");
    EXPECT_EQ(d.Text(F::edSportIdNr), "");
    EXPECT_EQ(d.Text(F::edLastname), "Berg-Svensson");
    test::MemberTyping(d).Press(&TmedlDlg::BitBtn2Click);
  });
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_EQ(again.shown, 1u);
}

TEST_F(MemberRegisterTest, TheSameNameAddressAndBirthYearAgainIsRefusedAndTheFileDoesNotChange) {
  auto reg = Open();
  // The first member's key ends in Storg and 75: the first five letters of the address and the
  // birth year.
  AddThroughTheDialog(*reg, "Berg-Svensson", "Anna", "Storgatan 1", "750101-1234");
  const std::string before = MemberFiles();
  services_.beep.beeps.clear();
  std::string status;
  int focus = -1;
  ScopedViewScript<TmedlDlg> user([&](TmedlDlg& d) {
    test::MemberTyping typing(d);
    // Upper case, another house number and another date in 1975 all give the same key. Proper case
    // gives Berg-Svensson and Anna, the address still starts with Storg, and the year is still 75,
    // so the store is refused.
    typing.Type(F::edLastname, "BERG-SVENSSON").Type(F::edFirstname, "ANNA").Type(F::edAdress, "storgatan 9");
    typing.Type(F::edPersonnr, "751231-0000").Type(F::edAktiv, "H21").Press(&TmedlDlg::BitBtn1Click);
    status = d.StatusText();
    focus = d.FocusField();
    EXPECT_EQ(d.ModalResult(), mr::kNone);  // still open
    typing.Press(&TmedlDlg::BitBtn2Click);
  });
  reg->ERegFrameDlgnewbtnClick();
  EXPECT_EQ(status, W("Sorteringen finns redan registrerad. \"Berg-Svensson     Anna Storg75\" Måste vara unik."));
  // Focus goes to the first name field, one beep at 440 Hz sounds, and the data and index files
  // are unchanged byte for byte.
  EXPECT_EQ(focus, F::edFirstname);
  ASSERT_EQ(services_.beep.beeps.size(), 1u);
  EXPECT_EQ(services_.beep.beeps[0].frequency_hz, 440);
  EXPECT_EQ(MemberFiles(), before);
  EXPECT_EQ(reg->Count(), 1);
  // The current record number is left at 0, since nothing was stored.
  EXPECT_EQ(MedlState[state::kRecNr], 0);

  // Another birth year is another key.
  AddThroughTheDialog(*reg, "Berg-Svensson", "Anna", "Storgatan 1", "850101-1234");
  EXPECT_EQ(reg->Count(), 2);
}

// A member added on a full disk: the register's text stays and names the
// full disk and the file.
TEST_F(MemberRegisterTest, AMemberAddedOnAFullDiskIsRefusedNamingTheFullDisk) {
  auto reg = Open();
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  // Writes are made to fail from the armed point on with the disk-full error, and normal file
  // operations are restored after the Ny click.
  faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
  ScopedViewScript<TmedlDlg> user([&](TmedlDlg& d) {
    test::MemberTyping(d).Type(F::edLastname, "Berg").Type(F::edFirstname, "Anna").Press(&TmedlDlg::BitBtn1Click);
  });
  reg->ERegFrameDlgnewbtnClick();
  SetFileOps(&files_);
  EXPECT_EQ(user.shown, 1u);
  // Nothing is listed, and the register's own status text names the reason and the file.
  EXPECT_EQ(reg->Count(), 0);
  EXPECT_EQ(reg->StatusText(), W("registerposten kunde ej sparas! Btree: Reparationsförsöket misslyckades "
                                 "(disken är full: \"Medl01.DIA\")"));
}

TEST_F(MemberRegisterTest, ChangingAMemberWithoutTouchingItsKeyIsAcceptedAndReplacesItsLine) {
  auto reg = BergSelected();
  ScopedViewScript<TmedlDlg> user([&](TmedlDlg& d) {
    // Only the class changes, so the key stays as it was. The line and the stored record take D35
    // and OK leaves no status text.
    test::MemberTyping(d).Type(F::edAktiv, "d35").Press(&TmedlDlg::BitBtn1Click);
    EXPECT_EQ(d.StatusText(), "");
  });
  reg->ERegFrameDlgchangebtnClick();
  ASSERT_EQ(reg->Count(), 2);
  EXPECT_EQ(reg->Line(0), "Berg................ Anna........ D35     ");
  EXPECT_EQ(Stored(1).aktiv, "D35");
  EXPECT_TRUE(MedlKeyExists(PadSpaces("Berg", 18) + "Anna " + std::string(7, ' ')));
  // Changing a member takes it out of its fee category and counts it again, so ZZ stays at 2 for
  // the two members.
  EXPECT_EQ(CurInfo.Category[5].Count, 2);  // taken out and counted again: once
}

TEST_F(MemberRegisterTest, LeavingTheDialogWithoutOkOrCancelPutsTheMemberBackAsItWas) {
  auto reg = Open();
  AddThroughTheDialog(*reg, "Berg", "Anna");
  // The record as stored before the change is kept, to compare after the dialog has ended.
  const MedlRec before = Stored(1);
  reg->SetItemIndex(0);
  // Escape or the window's frame: the dialog ends without BitBtn2Click,
  // after a failed OK stored half of the fields.
  ScopedViewScript<TmedlDlg> user([&](TmedlDlg& d) {
    // The ranking x fails at OK after the last name and class were already taken in; the script
    // then ends with neither OK nor cancel.
    test::MemberTyping(d).Type(F::edLastname, "Holm").Type(F::edAktiv, "H21").Type(F::edRanking, "x").Press(
        &TmedlDlg::BitBtn1Click);
    EXPECT_EQ(d.StatusText(), W("fel på rankingnumret"));
  });
  reg->ERegFrameDlgchangebtnClick();
  // The stored record, the line (with an empty class) and the key all still match the member
  // before the dialog. No key for Holm was made.
  EXPECT_EQ(Stored(1), before);
  EXPECT_EQ(reg->Line(0), "Berg................ Anna........ " + std::string(8, ' '));
  EXPECT_TRUE(MedlKeyExists(before.SortOrdn.view()));
  EXPECT_FALSE(MedlKeyExists(PadSpaces("Holm", 30)));
}

TEST_F(MemberRegisterTest, BadNumbersKeepTheDialogOpenWithTheLastFailingFieldsTextAndFocus) {
  struct Case {
    const char* what;
    std::vector<std::pair<F::Field, const char*>> typed;
    // Texts are UTF-8 and compared through W against the dialog's status text.
    const char* status;  // UTF-8; "" when OK closes
    F::Field focus;
  } cases[] = {
      {"a member number that is no number stops the store", {{F::edSoftnr, "1x"}, {F::edRanking, "y"}},
       "fel på softnumret", F::edSoftnr},
      {"a bad chip number", {{F::edSportIdNr, "12a"}}, "fel på bricknumret", F::edSportIdNr},
      {"the second bad chip number has the same text", {{F::edEmitnr, "-"}}, "fel på bricknumret", F::edEmitnr},
      {"two bad numbers: the second's text and focus", {{F::edSportIdNr, "a"}, {F::edRanking, "b"}},
       "fel på rankingnumret", F::edRanking},
      {"ranking points with a comma", {{F::edRankingPoints, "12,5"}}, "fel på rankingpoängen", F::edRankingPoints},
      {"ranking points beyond 32 bits", {{F::edRankingPoints, "99999999"}}, "fel på rankingpoängen",
       F::edRankingPoints},
      {"a personal number longer than its field, not the 12-digit form", {{F::edPersonnr, "19850312+1234"}},
       "fel på personnumret, ange yymmdd-xxxx", F::edPersonnr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a cleared record and a new dialog, with a last name so that only the
    // numbers can fail.
    ClearMedlRec();
    TmedlDlg d(nullptr, true);
    test::MemberTyping typing(d);
    typing.Type(F::edLastname, "Berg");
    for (const auto& [field, text] : c.typed) {
      // The edits limit what is typed; SetText cuts as they do.
      typing.Type(field, text);
    }
    services_.beep.beeps.clear();
    // A failed OK leaves the dialog open, names the failing field and beeps at least once.
    typing.Press(&TmedlDlg::BitBtn1Click);
    EXPECT_EQ(d.ModalResult(), mr::kNone);
    EXPECT_EQ(d.StatusText(), W(c.status));
    EXPECT_EQ(d.FocusField(), c.focus);
    EXPECT_FALSE(services_.beep.beeps.empty());
  }
}

TEST_F(MemberRegisterTest, ATwelveDigitPersonalNumberIsStoredInTheFieldsOwnFormAndItsKeyTakesItsYear) {
  auto reg = Open();
  // The dashed 12-digit form, the undashed 12-digit form and the 10-digit form all store as
  // 850312-1234. Key places 28 and 29 hold the year 85.
  AddThroughTheDialog(*reg, "Berg", "Anna", "", "19850312-1234");
  AddThroughTheDialog(*reg, "Holm", "Per", "", "198503121234");
  AddThroughTheDialog(*reg, "Lind", "Eva", "", "850312-1234");
  for (std::int32_t rec = 1; rec <= 3; ++rec) {
    EXPECT_EQ(Stored(rec).persnr, "850312-1234") << rec;
    EXPECT_EQ(Stored(rec).SortOrdn.view().substr(28), "85") << rec;
  }

  // Refused at OK, never cut: the dialog stays, and the member keeps its number.
  reg->SetSelected(2, false);
  reg->SetSelected(0, true);
  ScopedViewScript<TmedlDlg> user([&](TmedlDlg& d) {
    test::MemberTyping typing(d);
    // Thirteen digits without a dash fit no form, so the edit keeps them as typed after being
    // left.
    typing.Type(F::edPersonnr, "1985031212345").Leave();
    EXPECT_EQ(d.Text(F::edPersonnr), "1985031212345");
    typing.Press(&TmedlDlg::BitBtn1Click);
    EXPECT_EQ(d.ModalResult(), mr::kNone);
    EXPECT_EQ(d.StatusText(), W("fel på personnumret, ange yymmdd-xxxx"));
    EXPECT_EQ(d.FocusField(), F::edPersonnr);
    // The refused number is never cut into the field: CurMedl keeps the stored number.
    EXPECT_EQ(CurMedl.persnr, "850312-1234");
    typing.Type(F::edPersonnr, "20100315-1234").Press(&TmedlDlg::BitBtn1Click);
    EXPECT_EQ(d.ModalResult(), mr::kOk);
  });
  reg->ERegFrameDlgchangebtnClick();
  ASSERT_EQ(user.shown, 1u);
  EXPECT_EQ(Stored(1).persnr, "100315-1234");
}

// The field keeps "yymmdd-xxxx" and its birth year is read from this year:
// a 12-digit number it would read wrong is caught at OK, after the edit has
// shown the field's own form.
TEST_F(MemberRegisterTest, ATwelveDigitNumberAfterTodayIsRefusedAndOneWhoseCenturyIsLostIsToldBeforeItIsStored) {
  auto reg = Open();
  // The helper presses OK and copies out the status text and focus that the checks below compare.
  auto ok = [](test::MemberTyping& typing, std::string& status, F::Field& focus) {
    typing.Press(&TmedlDlg::BitBtn1Click);
    status = typing.form().StatusText();
    focus = typing.form().FocusField();
  };
  std::string status;
  F::Field focus = F::edSoftnr;

  // Typed in 2024: a typo that would read as born 1925.
  services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
  ScopedViewScript<TmedlDlg> typo([&](TmedlDlg& d) {
    test::MemberTyping typing(d);
    typing.Type(F::edLastname, "Berg").Type(F::edFirstname, "Anna").Type(F::edPersonnr, "20250101-1234");
    services_.beep.beeps.clear();
    // A second OK gets the same refusal and a second beep, so the refusal does not turn into
    // acceptance when repeated.
    for (int i = 0; i < 2; ++i) {  // and again
      ok(typing, status, focus);
      EXPECT_EQ(d.ModalResult(), mr::kNone);
      EXPECT_EQ(status, W("fel på personnumret, födelsedagen är senare än idag"));
      EXPECT_EQ(focus, F::edPersonnr);
      EXPECT_EQ(d.Text(F::edPersonnr), "250101-1234");  // as the edit shows it once left
    }
    EXPECT_EQ(services_.beep.beeps.size(), 2u);
    typing.Type(F::edPersonnr, "20240101-1234").Press(&TmedlDlg::BitBtn1Click);
    EXPECT_EQ(d.ModalResult(), mr::kOk);
  });
  reg->ERegFrameDlgnewbtnClick();
  ASSERT_EQ(typo.shown, 1u);
  EXPECT_EQ(Stored(1).persnr, "240101-1234");

  // Typed in 2026: a member of 101, whom the field's form reads as born 2025.
  services_.clock.Set({2026, 3, 2, 1, 9, 0, 0, 0});
  ScopedViewScript<TmedlDlg> old([&](TmedlDlg& d) {
    test::MemberTyping typing(d);
    typing.Type(F::edLastname, "Holm").Type(F::edFirstname, "Per").Type(F::edPersonnr, "192501011234");
    services_.beep.beeps.clear();
    ok(typing, status, focus);
    EXPECT_EQ(d.ModalResult(), mr::kNone);
    EXPECT_EQ(status, W("fel på personnumret, läses som född 2025 (yymmdd-xxxx), OK igen sparar ändå"));
    EXPECT_EQ(focus, F::edPersonnr);
    EXPECT_EQ(services_.beep.beeps.size(), 1u);
    // The second OK after the warning stores the number as the field holds it, 250101-1234.
    typing.Press(&TmedlDlg::BitBtn1Click);  // told: stored as the field holds it
    EXPECT_EQ(d.ModalResult(), mr::kOk);
  });
  reg->ERegFrameDlgnewbtnClick();
  ASSERT_EQ(old.shown, 1u);
  EXPECT_EQ(Stored(2).persnr, "250101-1234");

  // A birth year the field's form keeps is stored at once.
  AddThroughTheDialog(*reg, "Lind", "Eva", "", "19850312-1234");
  EXPECT_EQ(Stored(3).persnr, "850312-1234");
  EXPECT_EQ(reg->Count(), 3);
}

TEST_F(MemberRegisterTest, NumbersAreStoredAsTheirFieldsHoldThem) {
  ClearMedlRec();
  CurMedl.ranking = 77;
  CurMedl.rankingpoints = 4321;
  // The dialog opens as a change (false) over a record with ranking 77 and 4321 points, shown as
  // 43.21.
  TmedlDlg d(nullptr, false);
  EXPECT_EQ(d.Text(F::edRanking), "77");
  EXPECT_EQ(d.Text(F::edRankingPoints), "43.21");
  test::MemberTyping typing(d);
  // An empty points edit or ranking edit keeps the stored value rather than setting it to zero.
  typing.Type(F::edRankingPoints, "");  // empty: the stored points stay
  // A negative chip number is taken as it stands.
  typing.Type(F::edRanking, "").Type(F::edSportIdNr, "123456").Type(F::edEmitnr, "-5").Type(F::edSoftnr, "7");
  typing.Type(F::edAdrOrt, W("SÖDRA SANDBY")).Type(F::edFunkt, W("kassör")).Type(F::edKod, "ab");
  typing.Press(&TmedlDlg::BitBtn1Click);
  EXPECT_EQ(d.ModalResult(), mr::kOk);
  EXPECT_EQ(CurMedl.rankingpoints, 4321);
  EXPECT_EQ(CurMedl.ranking, 77);
  EXPECT_EQ(CurMedl.bricknummersi, 123456);
  EXPECT_EQ(CurMedl.bricknummerem, -5);
  EXPECT_EQ(CurMedl.Lnr, "0007");
  // The town is stored in proper case, the function in upper case and the code edKod exactly as
  // typed.
  EXPECT_EQ(CurMedl.ort, W("Södra Sandby"));
  EXPECT_EQ(CurMedl.funkt, W("KASSÖR"));  // the edit forces upper case by the program's table
  EXPECT_EQ(CurMedl.Utdkod, "ab");        // as typed

  ClearMedlRec();
  TmedlDlg empty(nullptr, true);
  // In a new record 0 points show as an empty edit.
  EXPECT_EQ(empty.Text(F::edRankingPoints), "");  // 0 shows an empty edit
  // An empty member number keeps 9999 instead of failing.
  test::MemberTyping(empty).Type(F::edSoftnr, "").Press(&TmedlDlg::BitBtn1Click);
  EXPECT_EQ(CurMedl.Lnr, "9999");  // an empty member number keeps the new record's
}

TEST_F(MemberRegisterTest, EditsHoldTheirFieldsWidthAndTheCodeEditsForceUpperCase) {
  ClearMedlRec();
  TmedlDlg d(nullptr, true);
  // SetText cuts like the edit does and also sets the status message and the focus.
  d.SetText(F::edFirstname, "Anna-Karin Maria");  // 16 characters into 14
  EXPECT_EQ(d.Text(F::edFirstname), "Anna-Karin Mar");
  EXPECT_EQ(d.StatusText(), W("fel vid inmatning, fältet rymmer högst 14 tecken"));  // and told
  EXPECT_EQ(d.FocusField(), F::edFirstname);
  // The upper-case table covers é and å as well as ASCII letters.
  d.SetText(F::edAktiv, W("h21éå"));
  EXPECT_EQ(d.Text(F::edAktiv), W("H21ÉÅ"));
  d.SetText(F::edAvgkod, "se");
  EXPECT_EQ(d.Text(F::edAvgkod), "SE");
  d.SetText(F::edKod, "ab");
  EXPECT_EQ(d.Text(F::edKod), "ab");
  // The key field is read-only, so SetText leaves it as the cleared record has it.
  d.SetText(F::edSortordn, "typed");  // read-only
  EXPECT_EQ(d.Text(F::edSortordn), "");
  EXPECT_EQ(F::Info(F::edMail).max_length, 40);
  EXPECT_EQ(F::Info(F::edPostnummer).max_length, 7);
}

TEST_F(MemberRegisterTest, ThePopupOffersTheEditsTextThenTheHistoryAndForTheFeeCodeTheCategories) {
  auto reg = Open();
  AddThroughTheDialog(*reg, "Berg", "Anna");
  // Holm has an empty first name, so nothing from that member shows in the first name popup.
  AddThroughTheDialog(*reg, "Holm", "");
  AddThroughTheDialog(*reg, "Ek", "Per");
  CurInfo.Category[1].Name = "SE";
  CurInfo.Category[3].Name = "FA";
  ClearMedlRec();
  TmedlDlg d(nullptr, true);
  // The edit's current text Ol is the first popup item, with tag 0.
  d.SetText(F::edFirstname, "Ol");
  std::vector<std::string> captions;
  std::vector<int> tags;
  for (const auto& item : d.PopupMenu1Popup(F::edFirstname)) {
    captions.push_back(item.caption);
    tags.push_back(item.tag);
  }
  EXPECT_EQ(captions[0], "Ol");
  EXPECT_EQ(tags[0], 0);
  // The names of the members read and stored last; an empty name is left out.
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Anna"), captions.end());
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Per"), captions.end());
  for (std::size_t i = 1; i < captions.size(); ++i) EXPECT_FALSE(captions[i].empty());

  std::vector<std::pair<std::string, int>> codes;
  // For the fee code, the edit text is followed by each named category with its index as tag.
  // Unnamed categories (2 and 4 here) are left out.
  for (const auto& item : d.PopupMenu1Popup(F::edAvgkod)) codes.emplace_back(item.caption, item.tag);
  EXPECT_EQ(codes, (std::vector<std::pair<std::string, int>>{{"ZZ", 0}, {"SE", 1}, {"FA", 3}, {"ZZ", 5}}));
  // The personal number and the points have no popup.
  EXPECT_TRUE(d.PopupMenu1Popup(F::edPersonnr).empty());
  EXPECT_TRUE(d.PopupMenu1Popup(F::edRankingPoints).empty());
  // Choosing an item by caption writes it into the edit.
  d.PopupMenuItemsClick(F::edAvgkod, "FA");
  EXPECT_EQ(d.Text(F::edAvgkod), "FA");
}

TEST_F(MemberRegisterTest, NyIsRefusedAt1599MembersAndOpensTheDialogAt1598) {
  // 1598 members are written directly; the dialog still adds the 1599th.
  for (int i = 0; i < 1598; ++i) AddMember("Medlem" + std::to_string(i), "Test");
  auto reg = Open();
  ASSERT_EQ(reg->Count(), 1598);
  AddThroughTheDialog(*reg, "Sist", "Anna");
  EXPECT_EQ(reg->Count(), 1599);
  ScopedViewScript<TmedlDlg> user([](TmedlDlg& d) { test::MemberTyping(d).Press(&TmedlDlg::BitBtn1Click); });
  reg->ERegFrameDlgnewbtnClick();
  // At 1599 members Ny is refused before any dialog is shown, and the register's status text says
  // why.
  EXPECT_EQ(user.shown, 0u);
  EXPECT_EQ(reg->StatusText(), W("maxantalet uppnått kan ej addera registerpost!"));
}

TEST_F(MemberRegisterTest, DeletingAMemberRemovesItsLineKeyAndCount) {
  auto reg = BergSelected();
  reg->ERegFrameDlgdeletebtnClick();
  ASSERT_EQ(reg->Count(), 1);
  EXPECT_EQ(reg->Line(0), "Holm................ Per......... " + std::string(8, ' '));
  EXPECT_EQ(MedlCount(), 1);
  EXPECT_EQ(CurInfo.Category[5].Count, 1);
  const std::string key = PadSpaces("Berg", 18) + "Anna " + std::string(7, ' ');
  EXPECT_EQ(reg->StatusText(), "Medlemmen \"" + key + "\", raderad...");
}

// The program killed at any moment of the register's work on a member: with
// the member dialog open, and before every change of the files that OK of a
// change, a new member or a delete makes. At the next start every member
// reported done is found by key and listed, and the fee-category counts are
// those of the members in the file. A kill inside a store leaves the file as
// before it or as after it, or with the one fault that store may leave in
// passing, which the rebuild of the index ("indexbygg") mends to one of the
// two.
class MemberRegisterKillTest : public MemberRegisterTest {
 protected:
  // A member compared by name, first name, fee code and class only; the defaulted comparison
  // orders them for sorting.
  struct Member {
    std::string last, first, avgkod, aktiv;
    auto operator<=>(const Member&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Member& m) {
      return o << m.last << "/" << m.first << "/" << m.avgkod << "/" << m.aktiv;
    }
  };
  using Members = std::vector<Member>;  // sorted

  // What a start over the files finds.
  struct Start {
    Members listed;                     // the register's lines
    int live = 0;                       // live records of the member file
    std::vector<std::string> faults;    // records and keys that do not match
    std::map<std::string, int> counted;  // fee code -> the club record's count
    std::map<std::string, int> held;     // fee code -> live members with it
    int total = 0;                      // the count of all categories
  };

  // The files of the data folder copied: what a kill now leaves.
  void Image(std::string when) {
    // Each copy gets its own temporary folder and a label, which the loop later prints as the
    // trace.
    images_.push_back({std::make_unique<test::TempDir>(), std::move(when)});
    CopyFolder(Konfig.DataDir.str(), images_.back().first->path());
  }

  static Member Of(const MedlRec& m) {
    return {m.lastname.str(), m.firstname.str(), m.avgkod.str(), m.aktiv.str()};
  }

  // Opens the register again over the files and loads each listed line's record into CurMedl by
  // its record number.
  Start Look() {
    Start f;
    auto reg = Open();
    for (int i = 0; i < reg->Count(); ++i) {
      std::int32_t r = *reg->LineRec(i);
      bool found = false;
      bool eof = false;
      MedlSeek(RcRtn, "", r, found, eof);
      f.listed.push_back(Of(CurMedl));
    }
    std::sort(f.listed.begin(), f.listed.end());
    std::map<std::int32_t, std::string> liveKeys;
    const std::int32_t len = efiler::FileLen(MedlFile);
    // Slots from 1 up to the file length are read. Only those with DataStatus 0 count as live, and
    // their keys and fee codes are collected.
    for (std::int32_t r = 1; r < len; ++r) {
      MedlRec rec;
      EXPECT_TRUE(ReadRecord(MedlFile, r, rec));
      if (rec.DataStatus != 0) continue;
      ++f.live;
      liveKeys[r] = rec.SortOrdn.str();
      ++f.held[rec.avgkod.str()];
    }
    std::set<std::pair<std::string, std::int32_t>> entries;
    // The key index 1 is walked from its start until IsamOK fails, collecting each key text with
    // its record.
    efiler::ClearKey(MedlFile, 1);
    for (;;) {
      std::int32_t ref = 0;
      IsamKeyStr text;
      efiler::NextKey(MedlFile, 1, ref, text);
      if (!IsamOK) break;
      entries.emplace(text.str(), ref);
    }
    // Each live record must have its own key, and each key must point to a live record that
    // carries that key text.
    for (const auto& [r, key] : liveKeys)
      if (!entries.count({key, r})) f.faults.push_back("a live record without its key");
    for (const auto& [key, r] : entries) {
      if (!liveKeys.count(r)) f.faults.push_back("a key of a free slot");
      else if (liveKeys[r] != key) f.faults.push_back("a key that its record does not carry");
    }
    // Only categories with a nonzero count are kept. Category 0 holds the total of all categories.
    for (int c = 1; c <= kCategories; ++c)
      if (CurInfo.Category[c].Count != 0) f.counted[CurInfo.Category[c].Name.str()] = CurInfo.Category[c].Count;
    f.total = CurInfo.Category[0].Count;
    return f;
  }

  void ExpectCountsOfTheFile(const Start& f) {
    // The club record's total and per-code counts must match the live records, and MedlCount must
    // too.
    EXPECT_EQ(f.total, f.live);
    EXPECT_EQ(f.counted, f.held);
    EXPECT_EQ(MedlCount(), f.live);
  }

  std::vector<std::pair<std::unique_ptr<test::TempDir>, std::string>> images_;
};

TEST_F(MemberRegisterKillTest, AfterAKillAnywhereEveryMemberReportedDoneIsListedAndCounted) {
  AddMember("Alm", "Bo", "0001", "SE");
  // Berg's record number is kept to find and select its line in each case.
  const std::int32_t berg = AddMember("Berg", "Anna", "0002", "SE");
  AddMember("Ek", "Eva", "0003", "JU");
  CloseMemberFile();  // the club record holds the counts
  test::TempDir base;
  CopyFolder(Konfig.DataDir.str(), base.path());
  const Members before = {{"Alm", "Bo", "SE", ""}, {"Berg", "Anna", "SE", ""}, {"Ek", "Eva", "JU", ""}};
  auto with = [&](std::function<void(Members&)> change) {
    Members m = before;
    change(m);
    std::sort(m.begin(), m.end());
    return m;
  };
  // The fault texts here must be the same as those written by Look.
  const char* const kUnkeyed = "a live record without its key";
  const char* const kNotCarried = "a key that its record does not carry";
  struct Case {
    const char* what;
    bool add, erase;
    std::function<void(TmedlDlg&)> dialog;
    Members after;
    // A kill inside the store may leave only these faults. A name change can leave the old key
    // text on the record, and an add or delete can leave a live record without its key.
    std::set<std::string> passing;  // the fault a kill inside the store may leave
  } cases[] = {
      {"a change killed while its dialog is open", false, false,
       [&](TmedlDlg& d) {
         test::MemberTyping typing(d);
         typing.Type(F::edLastname, "Bergman").Type(F::edAvgkod, "JU");
         Image("killed while the dialog is open");
         typing.Press(&TmedlDlg::BitBtn2Click);
       },
       before, {}},
      {"a change of the class", false, false,
       [](TmedlDlg& d) { test::MemberTyping(d).Type(F::edAktiv, "H21").Press(&TmedlDlg::BitBtn1Click); },
       with([](Members& m) { m[1].aktiv = "H21"; }), {}},
      {"a change of the name, so of the key", false, false,
       [](TmedlDlg& d) { test::MemberTyping(d).Type(F::edLastname, "Bergman").Press(&TmedlDlg::BitBtn1Click); },
       with([](Members& m) { m[1].last = "Bergman"; }), {kNotCarried}},
      {"a change of the fee code", false, false,
       [](TmedlDlg& d) { test::MemberTyping(d).Type(F::edAvgkod, "JU").Press(&TmedlDlg::BitBtn1Click); },
       with([](Members& m) { m[1].avgkod = "JU"; }), {}},
      {"a new member", true, false,
       [](TmedlDlg& d) {
         test::MemberTyping(d).Type(F::edLastname, "Ny").Type(F::edFirstname, "Nils").Press(&TmedlDlg::BitBtn1Click);
       },
       with([](Members& m) { m.push_back({"Ny", "Nils", "ZZ", ""}); }), {kUnkeyed}},
      {"a delete", false, true, nullptr, with([](Members& m) { m.erase(m.begin() + 1); }), {kUnkeyed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    images_.clear();
    test::TempDir work;
    // Each case works on a fresh copy of the base files, reopened as after a restart.
    CopyFolder(base.path(), work.path());
    KillAndRestart(work.path());
    ASSERT_FALSE(HasFatalFailure());
    FaultFileOps faults(&files_);
    SetFileOps(&faults);
    // Before each file change, a copy of the data folder is saved as what a kill at that moment
    // would leave.
    faults.before_change = [&](int n) { Image("killed before change " + std::to_string(n)); };
    {
      // The register lives only in this block, so any file change it makes while closing is still
      // copied.
      auto reg = Open();
      ScopedViewScript<TmedlDlg> user([&](TmedlDlg& d) {
        if (!c.add) {
          // Berg's key, with an empty address and the year 75, must exist when a change or delete
          // dialog opens.
          EXPECT_TRUE(MedlKeyExists(PadSpaces("Berg", 18) + "Anna " + std::string(5, ' ') + "75"));
        }
        c.dialog(d);
      });
      reg->SetSelected(reg->LineOf(berg), true);
      if (c.add) reg->ERegFrameDlgnewbtnClick();
      else if (c.erase) reg->ERegFrameDlgdeletebtnClick();
      else reg->ERegFrameDlgchangebtnClick();
      EXPECT_EQ(user.shown, c.erase ? 0u : 1u);
    }
    faults.before_change = nullptr;
    // A case that changes the members must write at least twice. Otherwise the only copy is the
    // one taken while the dialog is open, if any.
    const bool writes = c.after != before;
    const std::size_t kills = images_.size();
    if (writes) {
      EXPECT_GE(kills, 2u);
    } else {
      EXPECT_EQ(kills, c.dialog ? 1u : 0u);  // nothing is written: the kill image alone
    }
    // The last copy is taken after the click returned, the point where the store counts as done.
    Image("after the store, reported done");

    for (std::size_t i = 0; i < images_.size(); ++i) {
      const bool reported = i + 1 == images_.size();
      SCOPED_TRACE(images_[i].second);
      // Every copy is reopened as after a restart and looked over. At most one fault is allowed,
      // and it must be one this case may leave in passing.
      KillAndRestart(images_[i].first->path());
      ASSERT_FALSE(HasFatalFailure());
      Start f = Look();
      ExpectCountsOfTheFile(f);
      EXPECT_LE(f.faults.size(), 1u);
      for (const std::string& fault : f.faults) EXPECT_TRUE(c.passing.count(fault)) << fault;
      if (reported) {
        EXPECT_TRUE(f.faults.empty());
      }
      // If a fault was found, IndexBuild must mend it and leave counts that match the file.
      if (!f.faults.empty()) {
        IndexBuild(nullptr);
        f = Look();
        EXPECT_TRUE(f.faults.empty());
        ExpectCountsOfTheFile(f);
      }
      // The reported copy must list the members after the change. A copy from before that may list
      // either the members before or after, never a mix.
      if (reported)
        EXPECT_EQ(f.listed, c.after);
      else
        EXPECT_TRUE(f.listed == before || f.listed == c.after) << ::testing::PrintToString(f.listed);
    }
  }
}

TEST_F(MemberRegisterTest, ShowMedlRegisterOpensOnlyOverAnOpenMemberFile) {
  int shown = 0;
  ScopedViewScript<TERegFormDlg> user([&](TERegFormDlg& r) {
    ++shown;
    EXPECT_EQ(r.Caption, "medlemsregister");
    r.closebtnClick();
  });
  // The register opens over an open member file. After CloseMemberFile the same call shows
  // nothing, so the counter stays at 1.
  ShowMedlRegister(nullptr, "medlvorp");
  EXPECT_EQ(shown, 1);
  CloseMemberFile();
  ShowMedlRegister(nullptr, "medlvorp");
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace medl
