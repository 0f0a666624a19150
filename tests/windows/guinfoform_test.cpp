/*
 * Plays the club dialog over a register that starts with one open club, using ScopedViewScript
 * scripts on TInfoDlgForm, and then checks the register file, the member files and the shared
 * state. Adding a club closes the open one while the dialog runs, and Cancel reopens it. OK stores
 * the club, makes its member file and leaves the new club open. FaultFileOps makes writes, creates
 * or renames fail, to show that a failure keeps the dialog open with its status text. The last
 * tests cover the helpers that carry the giro slip message to and from nine lines of 30
 * characters, and the badge table.
 */
#include "windows/guinfoform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/eerror32.h"
#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "forms/dialogs/eadressform.h"
#include "forms/labels/egiro.h"
#include "forms/labels/egiroform.h"
#include "kit/faultfileops.h"
#include "model/gubuffers.h"
#include "oneclubtest.h"
#include "windows/modelclubdata.h"
#include "windowevents.h"

namespace medl {
namespace {

using D = TInfoDlgForm;

// The club dialog over a register whose club "Alfa OK" is open.
class ClubDialogTest : public test::OneClubTest {
 protected:
  // Club 1 with two members and season 2, its register made anew ("skapa
  // nya" over a damaged one) while its files stay: the bytes of each of them.
  std::map<std::string, std::string> OldClubsFilesUnderANewRegister() {
    // Two members and season 2 give the club a member file with content and a season file, which
    // the new register knows nothing of.
    AddMember("Alm", "Bo");
    AddMember("Berg", "Eva");
    ChooseSeason(2);
    CloseMemberFile();
    CloseRegister();
    // Removing the register's data and index files makes NewRegister start empty, while the club's
    // own files stay.
    for (const char* f : {"MedlVorp.DAT", "MedlVorp.DIA"}) std::filesystem::remove(Path(f));
    NewRegister();
    std::map<std::string, std::string> old;
    for (const std::string& f : Files()) {
      // Keeps the bytes of the member and season files, for comparing later.
      if (f.starts_with("Medl0") || f.starts_with("Anm") || f.starts_with("Lag")) old[f] = test::ReadFile(Path(f));
    }
    return old;
  }
  // Club n as the register holds it.
  InfoRec StoredClub(int n) const {
    const std::string bytes = test::ReadFile(Path("MedlVorp.DAT"));
    // Club n is decoded from offset n × kSize, so the first kSize bytes hold no club.
    return InfoRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + n * InfoRec::kSize);
  }
  bool Show(bool add, std::function<void(D&)> user) {
    ScopedViewScript<D> script(std::move(user));
    // ShowInfoDlg returns whether the dialog ended with OK; add chooses the new-club dialog over
    // the change dialog.
    return ShowInfoDlg(nullptr, add, data_);
  }

  ModelClubData data_;
};

TEST_F(ClubDialogTest, OkInANewClubDialogStoresTheClubAndCreatesItsMemberFile) {
  const bool ok = Show(true, [](D& d) {
    test::ClubTyping typing(d);
    EXPECT_TRUE(d.adding);
    // A new club starts with an empty name and the default fees, and its fifth category is named
    // ZZ.
    EXPECT_EQ(d.Text(D::edklubb), "");
    EXPECT_EQ(d.Text(D::edElitavg), "120.00");
    EXPECT_EQ(d.Text(D::edUngdavg), "35.00");
    EXPECT_EQ(d.Text(D::edOtheravg), "80.00");
    EXPECT_EQ(d.Text(D::edStartlisteavg), "10.00");
    EXPECT_EQ(d.Text(D::edResultatavg), "20.00");
    EXPECT_EQ(d.Text(static_cast<D::Edit>(D::edCat1 + 4)), "ZZ");
    EXPECT_EQ(d.Text(D::edCatAvg1), "0.00");
    EXPECT_TRUE(d.rbUsePG);
    EXPECT_FALSE(d.rbUseBG);
    EXPECT_EQ(d.comboMtabell, 0);
    typing.Type(D::edklubb, W("Öst IF"));
    typing.Type(D::edPostgiro, "12345-6");
    typing.Type(D::edCat1, "SE");
    typing.Type(static_cast<D::Edit>(D::edCatAvg1), "250");
    d.cbMedllicensClick(true);
    typing.Press(&D::okButtonClick);
  });
  ASSERT_TRUE(ok);
  // The new club takes number 2, after the open club, and becomes both the open club and the
  // configured one.
  EXPECT_EQ(InfoState[state::kRecNr], 2);
  EXPECT_TRUE(MedlOpen);
  EXPECT_EQ(Konfig.ClubNr, 2);
  // A fresh member file is one record long.
  EXPECT_EQ(Size("Medl02.DAT"), MedlRec::kSize);  // only its header slot
  const InfoRec stored = StoredClub(2);
  EXPECT_EQ(stored.Klubb, W("Öst IF"));
  EXPECT_EQ(stored.Lnr, "02");
  EXPECT_EQ(stored.EgetPG, "12345-6");
  EXPECT_EQ(stored.Category[1].Name, "SE");
  EXPECT_EQ(stored.Category[1].medlavg, 250.0);
  EXPECT_TRUE(stored.licens);
  EXPECT_EQ(stored.datafileversion, 899);
  // Club 1 is untouched.
  EXPECT_EQ(StoredClub(1).Klubb, "Alfa OK");
  EXPECT_EQ(RegisterUsed, 2);
}

// The register made anew ("skapa nya" over a damaged one) while club 1's
// files stay: a new club takes number 1 again. OK asks first, naming the
// member file with its members and where the old files would go, No the
// default; No keeps every file and makes nothing, the dialog staying open;
// yes moves them aside with their bytes, names the folder in the status
// line, and the new club starts with an empty member file.
TEST_F(ClubDialogTest, ANewClubOverTheFilesOfAnOldOneOfItsNumberAsksAndKeepsThemAside) {
  const std::map<std::string, std::string> old = OldClubsFilesUnderANewRegister();
  // Both club 1's member file and its season-2 file were kept.
  ASSERT_EQ(old.count("Medl01.DAT"), 1u);
  ASSERT_EQ(old.count("Anm0201.DAT"), 1u);
  const std::string question =
      W("\"Medl01.DAT\" har 2 medlemmar. För en ny förening nr 1 flyttas de gamla filerna till \"undan1\" i "
        "databiblioteket. OK?");

  services_.boxes.answers = {id::kNo};
  std::string status;
  EXPECT_FALSE(Show(true, [&](D& d) {
    test::ClubTyping typing(d);
    typing.Type(D::edklubb, "Beta SK");
    typing.Press(&D::okButtonClick);
    // No leaves the dialog open with no result; the script then cancels it.
    EXPECT_EQ(d.ModalResult(), mr::kNone);
    status = d.StatusText();
    typing.Press(&D::cancelButtonClick);
  }));
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, question);
  // The box has Yes and No buttons, with the second one, No, as the default.
  EXPECT_EQ(services_.boxes.shown[0].flags & (mb::kButtonMask | mb::kDefButton2), mb::kYesNo | mb::kDefButton2);
  EXPECT_EQ(status, W("Ingen ny förening nr 1: de gamla filerna är kvar"));
  // Neither the refused OK nor the Cancel added a club.
  EXPECT_EQ(RegisterUsed, 0);
  for (const auto& [f, bytes] : old) EXPECT_EQ(test::ReadFile(Path(f)), bytes) << f;
  EXPECT_FALSE(Has("undan1"));

  services_.boxes.answers = {id::kYes};
  EXPECT_TRUE(Show(true, [&](D& d) {
    test::ClubTyping typing(d);
    typing.Type(D::edklubb, "Beta SK");
    typing.Press(&D::okButtonClick);
  }));
  ASSERT_EQ(services_.boxes.shown.size(), 2u);
  EXPECT_EQ(services_.boxes.shown[1].text, question);
  EXPECT_EQ(MsgBuf.str(), "De gamla filerna flyttade till \"undan1\" i databiblioteket");
  // Every old file is in undan1 with its exact bytes.
  for (const auto& [f, bytes] : old) EXPECT_EQ(test::ReadFile(Path("undan1/" + f)), bytes) << f;
  EXPECT_EQ(InfoState[state::kRecNr], 1);
  EXPECT_EQ(StoredClub(1).Klubb, "Beta SK");
  EXPECT_TRUE(MedlOpen);
  // The new club 1 starts with an empty member file.
  EXPECT_EQ(MedlCount(), 0);
  EXPECT_FALSE(Has("Anm0201.DAT"));  // the old club's season is not the new club's
}

// The old files cannot all be moved aside (the disk full as a rename needs
// room in the folder): those already moved come back, the box says which
// file and why, and no club is made.
TEST_F(ClubDialogTest, OldFilesThatCannotBeMovedAsideAreAllPutBackAndNoClubIsMade) {
  const std::map<std::string, std::string> old = OldClubsFilesUnderANewRegister();
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  services_.boxes.answers = {id::kYes};
  std::string status;
  EXPECT_FALSE(Show(true, [&](D& d) {
    test::ClubTyping typing(d);
    typing.Type(D::edklubb, "Beta SK");
    // The third rename fails with a full disk, after two files were already moved.
    faults.Arm(FaultFileOps::kRename, 3, FaultFileOps::Action::kFail, WinErrorFromErrno(ENOSPC));
    typing.Press(&D::okButtonClick);
    EXPECT_EQ(d.ModalResult(), mr::kNone);
    status = d.StatusText();
    faults.Disarm();
    typing.Press(&D::cancelButtonClick);
  }));
  SetFileOps(&files_);
  // Two boxes: the question, answered Yes, then the failure.
  ASSERT_EQ(services_.boxes.shown.size(), 2u);
  const std::string& told = services_.boxes.shown[1].text;
  EXPECT_TRUE(told.starts_with("Kan ej flytta \"")) << told;
  EXPECT_NE(told.find(W("disken är full")), std::string::npos) << told;
  EXPECT_TRUE(told.ends_with(W(", inget är ändrat"))) << told;
  // The status line repeats the box's text.
  EXPECT_EQ(status, told);
  EXPECT_EQ(RegisterUsed, 0);
  // Every file is back in its place with its bytes.
  for (const auto& [f, bytes] : old) EXPECT_EQ(test::ReadFile(Path(f)), bytes) << f;
}

TEST_F(ClubDialogTest, CancelInANewClubDialogBringsBackTheOpenClubWithWhatItHeld) {
  // A change of the open club that only the write-back on leaving it saves.
  CurInfo.persfilter = "<60";
  // The second round presses no button and ends the dialog as Escape would.
  for (const bool by_cancel : {true, false}) {
    SCOPED_TRACE(by_cancel ? "Cancel" : "Escape");
    const bool ok = Show(true, [&](D& d) {
      test::ClubTyping typing(d);
      // While the new-club dialog runs, no club is open.
      EXPECT_EQ(InfoState[state::kRecNr], 0);
      EXPECT_FALSE(MedlOpen);
      typing.Type(D::edklubb, "Beta SK");
      if (by_cancel) typing.Press(&D::cancelButtonClick);
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(MedlOpen);
    EXPECT_EQ(InfoState[state::kRecNr], 1);
    EXPECT_EQ(CurInfo.Klubb, "Alfa OK");
    EXPECT_EQ(CurInfo.persfilter, "<60");  // written back as club 1 before the defaults
    EXPECT_EQ(StoredClub(1).persfilter, "<60");
    // No club was added, and no member file for number 2 was made.
    EXPECT_EQ(RegisterUsed, 1);
    EXPECT_FALSE(Has("Medl02.DAT"));
  }
}

TEST_F(ClubDialogTest, OkInAChangeDialogRewritesTheOpenClub) {
  CurInfo.mtabell = 13;
  CurInfo.postgiromode = Tgirotyp::postgiro;  // neither choice: the kind stays
  ASSERT_TRUE(Show(false, [](D& d) {
    test::ClubTyping typing(d);
    EXPECT_FALSE(d.adding);
    EXPECT_EQ(d.Text(D::edklubb), "Alfa OK");
    EXPECT_FALSE(d.rbUsePG);
    EXPECT_FALSE(d.rbUseBG);
    // Code 13 sits at index 3 of the combo's table, which pairs each index with its code.
    EXPECT_EQ(d.comboMtabell, 3);
    EXPECT_EQ(d.vv[3], (std::pair<int, std::int16_t>{3, 13}));
    typing.Type(D::edklubb, "Alfa OK Skogsluffarna");
    typing.Press(&D::okButtonClick);
  }));
  // OK with neither radio chosen keeps postgiro.
  EXPECT_EQ(CurInfo.postgiromode, Tgirotyp::postgiro);
  EXPECT_EQ(StoredClub(1).Klubb, "Alfa OK Skogsluffarna");
  EXPECT_EQ(RegisterUsed, 1);

  ASSERT_TRUE(Show(false, [](D& d) {
    // Clicking PG and then BG leaves only BG chosen.
    d.rbUsePGClick();
    d.rbUseBGClick();
    EXPECT_FALSE(d.rbUsePG);
    // Index 6 of the table holds code 22.
    d.comboMtabellChange(6);
    d.okButtonClick();
  }));
  EXPECT_EQ(CurInfo.postgiromode, Tgirotyp::bankgiro);
  EXPECT_EQ(StoredClub(1).mtabell, 22);
  // A code the table does not hold selects nothing and stays.
  CurInfo.mtabell = 99;
  ASSERT_TRUE(Show(false, [](D& d) {
    // Code 99 is not in the table, so nothing is selected and OK leaves the code as it was.
    EXPECT_EQ(d.comboMtabell, -1);
    d.okButtonClick();
  }));
  EXPECT_EQ(CurInfo.mtabell, 99);
}

TEST_F(ClubDialogTest, AFeeEditTakesACommaAsAPointAndTurnsWhatIsNoNumberIntoZero) {
  struct Case {
    const char* typed;
    const char* shown;
    bool refused;
    double stored;
    int corrected_at;  // the "0" the view selects, so that the next key replaces it
  } cases[] = {
      {"12,5", "12,5", false, 12.5, -1}, {"1a", "10", true, 10, 1},   {"", "0", true, 0, 0},
      {"-", "-0", true, 0, 1},           {".", ".0", true, 0, 1},     {"7.", "7.", false, 7, -1},
      {"1,2,3", "1.203", true, 1.203, 3}, {"abc", "000", true, 0, 2},
  };
  // For example, "1a" has its a replaced by a 0 at position 1, shows "10", is refused with a beep
  // and stores 10; "12,5" is taken as 12.5 without complaint.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(Show(false, [&](D& d) {
      test::ClubTyping typing(d);
      typing.Type(D::edElitavg, "");  // corrected: forgotten at the next change
      services_.beep.beeps.clear();
      typing.Type(D::edElitavg, c.typed);
      EXPECT_EQ(d.Text(D::edElitavg), c.shown);
      EXPECT_EQ(d.CorrectedAt(D::edElitavg), c.corrected_at);
      if (c.refused) {
        EXPECT_EQ(d.StatusText(), W("fel vid inmatning, endast numerer och punkt tillåtna"));
        EXPECT_EQ(d.FocusEdit(), D::edElitavg);
        ASSERT_EQ(services_.beep.beeps.size(), 1u);
        // A refusal beeps once, at 440 Hz for 200 ms.
        EXPECT_EQ(services_.beep.beeps[0].frequency_hz, 440);
        EXPECT_EQ(services_.beep.beeps[0].duration_ms, 200);
      } else {
        EXPECT_TRUE(services_.beep.beeps.empty());
        EXPECT_EQ(d.StatusText(), "") << "the text of the cleared edit goes once it holds a number";
      }
      typing.Press(&D::okButtonClick);
    }));
    // What the edit shows is stored both in the open club and in the register.
    EXPECT_DOUBLE_EQ(CurInfo.avge, c.stored);
    EXPECT_DOUBLE_EQ(StoredClub(1).avge, c.stored);
  }
}

// The fee text goes only from the edit it corrected, and never takes another
// message with it.
TEST_F(ClubDialogTest, OnlyTheCorrectedEditsNumberTakesTheFeeTextAway) {
  const std::string fee_text = W("fel vid inmatning, endast numerer och punkt tillåtna");
  ASSERT_FALSE(Show(false, [&](D& d) {
    test::ClubTyping typing(d);
    typing.Type(D::edElitavg, "1a");
    // A number in another edit leaves the fee edit's message standing.
    typing.Type(D::edUngdavg, "25");
    EXPECT_EQ(d.StatusText(), fee_text) << "another edit";
    typing.Type(D::edElitavg, "15");
    EXPECT_EQ(d.StatusText(), "");
    typing.Type(D::edElitavg, "x");
    // Another edit's refusal puts up its own message, and the fee edit's next number must leave
    // that one standing.
    d.TextRefused(D::edklubb);
    const std::string other = d.StatusText();
    ASSERT_NE(other, fee_text);
    typing.Type(D::edElitavg, "12");
    EXPECT_EQ(d.StatusText(), other);
    typing.Press(&D::cancelButtonClick);
  }));
}

TEST_F(ClubDialogTest, ACategoryFeeChangesItsSumAsItIsTypedAndCancelPutsItBack) {
  CurInfo.Category[2].Name = "JU";
  CurInfo.Category[2].Count = 10;
  CurInfo.Category[2].medlavg = 100;
  CurInfo.Category[2].sumavg = 1000;
  CurInfo.Category[0].sumavg = 1300;
  ASSERT_FALSE(Show(false, [](D& d) {
    test::ClubTyping typing(d);
    // Ten members at 25 make 250; the total of 1300 loses this category's 1000 and gains 250,
    // giving 550.
    typing.Type(static_cast<D::Edit>(D::edCatAvg1 + 1), "25");
    EXPECT_DOUBLE_EQ(CurInfo.Category[2].sumavg, 250);
    EXPECT_DOUBLE_EQ(CurInfo.Category[0].sumavg, 550);
    // 10 × 25.5 = 255, and the total becomes 555.
    typing.Type(static_cast<D::Edit>(D::edCatAvg1 + 1), "25,5");
    EXPECT_DOUBLE_EQ(CurInfo.Category[2].sumavg, 255);
    EXPECT_DOUBLE_EQ(CurInfo.Category[0].sumavg, 555);
    typing.Press(&D::cancelButtonClick);
  }));
  // Cancel restores both the sum and the fee.
  EXPECT_DOUBLE_EQ(CurInfo.Category[2].sumavg, 1000);
  EXPECT_DOUBLE_EQ(CurInfo.Category[2].medlavg, 100);
  ASSERT_TRUE(Show(false, [](D& d) {
    test::ClubTyping typing(d);
    typing.Type(static_cast<D::Edit>(D::edCatAvg1 + 1), "25,5");
    typing.Press(&D::okButtonClick);
  }));
  EXPECT_DOUBLE_EQ(StoredClub(1).Category[2].medlavg, 25.5);
  EXPECT_DOUBLE_EQ(StoredClub(1).Category[2].sumavg, 255);
}

TEST_F(ClubDialogTest, EditsHoldWhatTheRecordStores) {
  ASSERT_TRUE(Show(false, [](D& d) {
    test::ClubTyping typing(d);
    typing.Type(D::edklubb, std::string(35, 'k'));
    typing.Type(D::edBankgiro, "1234-56789012345");
    typing.Type(D::edCat1, "ABC");
    typing.Type(D::edKlubbadress, "typed");  // read-only
    // Each edit keeps as many characters as its field stores: 30 for the name, 14 for the bankgiro
    // number and 2 for a category name; the address edit takes none.
    EXPECT_EQ(d.Text(D::edklubb), std::string(30, 'k'));
    EXPECT_EQ(d.Text(D::edBankgiro), "1234-567890123");
    EXPECT_EQ(d.Text(D::edCat1), "AB");
    EXPECT_EQ(d.Text(D::edKlubbadress), "");
    typing.Press(&D::okButtonClick);
  }));
  EXPECT_EQ(CurInfo.Klubb, std::string(30, 'k'));
  EXPECT_EQ(CurInfo.EgetBG, "1234-567890123");
  EXPECT_EQ(CurInfo.Category[1].Name, "AB");
}

TEST_F(ClubDialogTest, AnAddressButtonEditsTheWholeBlockAndItsEditShowsTheFirstLine) {
  ScopedViewScript<TadressDlg> address([](TadressDlg& a) {
    // The address block comes back as three lines separated by CR LF.
    a.MemoChanged(W("Karl Kassör\r\nByvägen 2\r\n123 45 Byn"));
    a.OkClick();
  });
  ASSERT_TRUE(Show(false, [](D& d) {
    d.AddressClick(D::kassorBtn);
    // The treasurer's edit shows only the first line, and the club address edit stays empty.
    EXPECT_EQ(d.Text(D::edklubbkassor), W("Karl Kassör"));
    EXPECT_EQ(d.Text(D::edKlubbadress), "");
    d.okButtonClick();
  }));
  EXPECT_EQ(address.shown, 1u);
  // The block's lines land in adressK from index 1 up.
  EXPECT_EQ(StoredClub(1).adressK[2], W("Byvägen 2"));
  EXPECT_EQ(StoredClub(1).adressK[3], "123 45 Byn");
}

TEST_F(ClubDialogTest, ANinthClubIsRefusedInTheDialogWhichStaysOpen) {
  // Clubs 2 to 8 fill the register, which holds eight.
  for (int i = 2; i <= 8; ++i) AddClub("Klubb " + std::to_string(i));
  ASSERT_EQ(RegisterUsed, 8);
  std::string status;
  EXPECT_FALSE(Show(true, [&](D& d) {
    test::ClubTyping typing(d);
    typing.Type(D::edklubb, "Nionde IF");
    typing.Press(&D::okButtonClick);
    status = d.StatusText();
    EXPECT_EQ(d.ModalResult(), mr::kNone);
    typing.Press(&D::cancelButtonClick);
  }));
  EXPECT_EQ(status, W("Max antal föreningar uppnått!"));
  EXPECT_EQ(RegisterUsed, 8);
  EXPECT_FALSE(Has("Medl09.DAT"));
  EXPECT_EQ(InfoState[state::kRecNr], 8);  // the club open before is back
  EXPECT_TRUE(MedlOpen);
}

TEST_F(ClubDialogTest, AFailedStoreKeepsTheDialogOpenWithTheEnginesErrorAndMakesNoMemberFile) {
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  std::vector<std::string> texts;
  ASSERT_TRUE(Show(true, [&](D& d) {
    test::ClubTyping typing(d);
    typing.Type(D::edklubb, "Beta SK");
    // The first write fails once, so storing the club fails and the status carries the engine's
    // message.
    faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFail);
    typing.Press(&D::okButtonClick);
    EXPECT_EQ(d.ModalResult(), mr::kNone);
    texts.push_back(d.StatusText());
    EXPECT_FALSE(Has("Medl02.DAT"));
    // The member file cannot be made: the club is stored, the dialog stays.
    faults.Arm(FaultFileOps::kCreate, 1, FaultFileOps::Action::kFail);
    typing.Press(&D::okButtonClick);
    EXPECT_EQ(d.ModalResult(), mr::kNone);
    texts.push_back(d.StatusText());
    EXPECT_EQ(RegisterUsed, 2);
    // Once it can be made, OK stores the same club again, not a third.
    faults.Disarm();
    typing.Press(&D::okButtonClick);
  }));
  SetFileOps(&files_);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_FALSE(texts[0].empty());
  // The first status begins with the engine's prefix "Btree: ".
  EXPECT_EQ(texts[0].rfind("Btree: ", 0), 0u) << texts[0];
  EXPECT_FALSE(texts[1].empty());
  EXPECT_EQ(RegisterUsed, 2);
  EXPECT_EQ(InfoState[state::kRecNr], 2);
  EXPECT_TRUE(Has("Medl02.DAT"));
  EXPECT_EQ(StoredClub(2).Klubb, "Beta SK");
}

// A club set up on a full disk: the dialog's status says why, and which
// file could not be written.
TEST_F(ClubDialogTest, AClubSetUpOnAFullDiskSaysSo) {
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  std::vector<std::string> texts;
  ASSERT_FALSE(Show(true, [&](D& d) {
    test::ClubTyping typing(d);
    typing.Type(D::edklubb, "Beta SK");
    // kFailOnward makes every write from the first one on fail with a full disk.
    faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
    typing.Press(&D::okButtonClick);
    texts.push_back(d.StatusText());
    // The club reaches the register; its member file does not.
    faults.Arm(FaultFileOps::kCreate, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
    typing.Press(&D::okButtonClick);
    texts.push_back(d.StatusText());
    faults.Disarm();
    typing.Press(&D::cancelButtonClick);
  }));
  SetFileOps(&files_);
  ASSERT_EQ(texts.size(), 2u);
  // Each text names the file that could not be written.
  EXPECT_EQ(texts[0], W("Btree: Reparationsförsöket misslyckades (disken är full: \"MedlVorp.DIA\")"));
  EXPECT_EQ(texts[1], W("Btree: Generellt fel (disken är full: \"Medl02.DAT\")"));
  // The club reached the register although no member file was made, and the dialog ended without
  // OK.
  EXPECT_EQ(RegisterUsed, 2);
  EXPECT_FALSE(Has("Medl02.DAT"));
}

TEST_F(ClubDialogTest, WithoutTheRegisterTheDialogDoesNotOpen) {
  CloseMemberFile();
  CloseRegister();
  // Record number 1 is set with no register open; the dialog refuses to open and resets it to 0.
  InfoState[state::kRecNr] = 1;
  ScopedViewScript<D> user([](D& d) { d.okButtonClick(); });
  EXPECT_FALSE(ShowInfoDlg(nullptr, true, data_));
  // The script never ran, because no dialog was shown.
  EXPECT_EQ(user.shown, 0u);
  EXPECT_EQ(InfoState[state::kRecNr], 0);
}

TEST_F(ClubDialogTest, TheGiroButtonEditsTheClubsSlipAndOkKeepsTheFirstNineMessageLines) {
  CurInfo.girotext[1] = "Medlemsavgift";
  CurInfo.girotext[3] = "Tack!";
  CurInfo.adressK[1] = "Karl";
  CurInfo.adressK[2] = "Byn";
  CurInfo.adressK[5] = "Sverige";
  CurGiro.Lnr = "X";  // what the last slip left: the club's slip starts clear
  std::string twelve;
  for (int i = 1; i <= 12; ++i) twelve += "rad " + std::to_string(i) + "\r\n";
  ScopedViewScript<TGiroDlg> slip([&](TGiroDlg& g) {
    // BG is chosen in the dialog below, so the slip is a bankgiro slip that carries the bankgiro
    // number and the club name, with no Lnr.
    EXPECT_EQ(g.Kind(), Tgirotyp::bankgiro);
    EXPECT_EQ(g.EditText(GiroEdit::kTillG), "12345674");
    EXPECT_EQ(g.EditText(GiroEdit::kMottagare), "Alfa OK");
    EXPECT_EQ(g.EditText(GiroEdit::kLnr), "");
    EXPECT_EQ(g.EditText(GiroEdit::kText), "Medlemsavgift\r\n\r\nTack!");
    EXPECT_EQ(g.EditText(GiroEdit::kAddress), "Karl\r\nByn");
    // Only the message comes back: nothing else can be typed.
    EXPECT_TRUE(g.ReadOnly());
    EXPECT_TRUE(g.Enabled(GiroEdit::kText));
    EXPECT_FALSE(g.Enabled(GiroEdit::kAddress));
    EXPECT_FALSE(g.Enabled(GiroEdit::kMottagare));
    // Twelve message lines come back, along with a changed address that must not be taken.
    g.EditChanged(GiroEdit::kText, twelve);
    g.EditChanged(GiroEdit::kAddress, "Annan adress");
    g.BitBtn1Click();
  });
  ASSERT_TRUE(Show(false, [&](D& d) {
    test::ClubTyping typing(d);
    typing.Type(D::edklubb, "Alfa OK");
    typing.Type(D::edPostgiro, "4711");
    typing.Type(D::edBankgiro, "12345674");
    typing.Press(&D::rbUseBGClick);
    services_.beep.beeps.clear();
    typing.Press(&D::GiroButtonClick);
    // What the nine lines of 30 do not hold is told.
    EXPECT_EQ(d.StatusText(), W("fel vid inmatning, giromeddelandet rymmer högst 9 rader om 30 tecken"));
    // One beep goes with the message.
    EXPECT_EQ(services_.beep.beeps.size(), 1u);
    typing.Press(&D::okButtonClick);
  }));
  EXPECT_EQ(slip.shown, 1u);
  const InfoRec stored = StoredClub(1);
  // Only the first nine lines are stored.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(stored.girotext[i], "rad " + std::to_string(i)) << i;
  EXPECT_EQ(stored.adressK[1], "Karl");  // the slip's address is not taken back
}

TEST_F(ClubDialogTest, AMessageTheNineLinesHoldIsTakenBackWithoutAWord) {
  ScopedViewScript<TGiroDlg> slip([](TGiroDlg& g) {
    // Thirty characters fit a line exactly, and the blank line keeps its place.
    g.EditChanged(GiroEdit::kText, std::string(30, 'm') + "\r\n\r\nTack!\r\n");
    g.BitBtn1Click();
  });
  ASSERT_TRUE(Show(false, [&](D& d) {
    test::ClubTyping typing(d);
    services_.beep.beeps.clear();
    typing.Press(&D::GiroButtonClick);
    EXPECT_EQ(d.StatusText(), "");
    EXPECT_TRUE(services_.beep.beeps.empty());
    typing.Press(&D::okButtonClick);
  }));
  const InfoRec stored = StoredClub(1);
  EXPECT_EQ(stored.girotext[1], std::string(30, 'm'));
  EXPECT_EQ(stored.girotext[2], "");
  EXPECT_EQ(stored.girotext[3], "Tack!");
  EXPECT_EQ(stored.girotext[4], "");
}

TEST_F(ClubDialogTest, TheGiroButtonOpensAPlusgiroSlipOtherwiseAndCancelChangesNothing) {
  CurInfo.girotext[1] = "Medlemsavgift 2025";
  CurInfo.girotext[2] = "Tack!";
  struct Case {
    bool usePG;
    const char* tillG;  // what the slip shows as the payee's number
  };
  // Both rounds start with postgiro. Without the PG click neither radio is set, and the slip is
  // still plusgiro, only with no number.
  for (const Case& c : {Case{true, "4711"}, Case{false, ""}}) {
    CurInfo.postgiromode = Tgirotyp::postgiro;  // neither radio starts checked
    ScopedViewScript<TGiroDlg> slip([&](TGiroDlg& g) {
      EXPECT_EQ(g.Kind(), Tgirotyp::plusgiro);
      EXPECT_EQ(g.EditText(GiroEdit::kTillG), c.tillG);
      g.EditChanged(GiroEdit::kText, "ny text");
      // BitBtn2 cancels the slip, so its changed text is dropped.
      g.BitBtn2Click();
    });
    ASSERT_TRUE(Show(false, [&](D& d) {
      test::ClubTyping typing(d);
      typing.Type(D::edPostgiro, "4711");
      typing.Type(D::edBankgiro, "12345674");
      if (c.usePG) typing.Press(&D::rbUsePGClick);
      typing.Press(&D::GiroButtonClick);
      typing.Press(&D::okButtonClick);
    }));
    EXPECT_EQ(slip.shown, 1u) << c.usePG;
    const InfoRec stored = StoredClub(1);
    EXPECT_EQ(stored.girotext[1], "Medlemsavgift 2025") << c.usePG;
    EXPECT_EQ(stored.girotext[2], "Tack!") << c.usePG;
  }
}

TEST(ClubGiroText, TheMessageLinesGoToTheSlipJoinedAndComeBackCutAtEachLineBreak) {
  TGiroText lines;
  lines[1] = "Medlemsavgift";
  lines[3] = "Tack!";
  EXPECT_EQ(GiroMessageText(lines), "Medlemsavgift\r\n\r\nTack!");
  EXPECT_EQ(GiroMessageText(TGiroText{}), "");
  TAdress treasurer;
  treasurer[1] = "Karl";
  treasurer[2] = "Byn";
  treasurer[5] = "Sverige";  // only four lines go to the slip
  EXPECT_EQ(GiroAddressText(treasurer), "Karl\r\nByn");

  std::string twelve;
  for (int i = 1; i <= 12; ++i) twelve += "rad " + std::to_string(i) + "\r\n";
  const TGiroText back = GiroMessageLines(twelve);
  EXPECT_EQ(back[1], "rad 1");
  EXPECT_EQ(back[9], "rad 9");
  // A 40-character line keeps its first 30, and a last line needs no break.
  const TGiroText cut = GiroMessageLines(std::string(40, 'x') + "\r\nsista utan radbrytning");
  EXPECT_EQ(cut[1], std::string(30, 'x'));
  EXPECT_EQ(cut[2], "sista utan radbrytning");
  EXPECT_EQ(cut[3], "");
  // Each CR LF ends a line, so with the two empty lines b lands at index 3.
  EXPECT_EQ(GiroMessageLines("a\r\n\r\nb\r\n\r\n")[3], "b");
  // The slip holds at most 1,185 characters: the 1,186th is not taken.
  const std::string full = std::string(1184, 'y') + "\r\nz";  // 1,187 characters
  // With 1187 characters, the first line still keeps its first 30 y's.
  EXPECT_EQ(GiroMessageLines(full)[1], std::string(30, 'y'));
  EXPECT_EQ(GiroMessageLines(std::string(1183, 'y') + "\r\nz")[2], "");   // the line break is cut
  // 1182 + 2 + 1 = 1185, so z is the last character taken.
  EXPECT_EQ(GiroMessageLines(std::string(1182, 'y') + "\r\nz")[2], "z");  // 1,185: whole
}

TEST(ClubGiroText, TheBadgeTableHoldsItsEightItemsInOrder) {
  const auto& items = BadgeTableItems();
  const std::int16_t codes[] = {0, 11, 12, 13, 14, 21, 22, 23};
  // Codes 0, 11 to 14 and 21 to 23, in this order.
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].code, codes[i]);
  EXPECT_STREQ(items[0].text, "Ingen märkesredovisning");
  EXPECT_STREQ(items[7].text, "2.3 Skol-, korp-, lokala militärt.");
}

}  // namespace
}  // namespace medl
