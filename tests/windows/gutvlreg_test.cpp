#include "windows/gutvlreg.h"

#include <gtest/gtest.h>

#include <string>

#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "kit/faultfileops.h"
#include "support/fakemainview.h"
#include "windows/competitiontest.h"
#include "windows/gumainform.h"
#include "windows/gutvlform.h"
#include "windows/mainwindowclubtest.h"
#include "windows/modelclubdata.h"

namespace medl {
namespace {

// The register as the main window opens it; its dialog played by scripts.
class CompetitionRegisterTest : public test::CompetitionTest {
 protected:
  std::unique_ptr<TguTvlRegForm> Open() { return TERegFormDlg::Create<TguTvlRegForm>(nullptr, "KalpEx64"); }
  std::int32_t Competition(const std::string& date, const std::string& name, const std::string& arr) {
    ClearAnmRec();
    CurAnm.tDatum = date;
    CurAnm.Tvl = W(name);
    CurAnm.Arr = W(arr);
    std::int32_t n = 0;
    AnmStore(true, n);
    EXPECT_TRUE(IsamOK);
    return n;
  }
};

TEST_F(CompetitionRegisterTest, ListsTheCompetitionsWithTheirEntriesMark) {
  Competition("24-05-12", "Natt-OL", "OK Linné");
  ClearAnmRec();
  CurAnm.tDatum = "24-05-12A";
  CurAnm.Tvl = W("Distriktsmästerskap i orientering");
  CurAnm.Arr = "IFK";
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  CurAnm.persAnm[1].avgflag = fee::kOther;
  StoreCompetition();
  auto reg = Open();
  EXPECT_EQ(reg->Caption, W("tävlingsregister"));
  ASSERT_EQ(reg->Count(), 2);
  EXPECT_EQ(reg->Line(0), W("24-05-12   Natt-OL............. OK Linné............"));
  EXPECT_EQ(reg->Line(1), W("24-05-12A X Distriktsmästerskap  IFK................."));
}

TEST_F(CompetitionRegisterTest, NewOpensTheDialogOnACleanCompetitionAndStoresIt) {
  Competition("24-05-12", "Natt-OL", "OK Linné");
  CurInfo.avge = 140;
  CurInfo.mtabell = 12;
  auto reg = Open();
  ScopedViewScript<TERegFormDlg> user([](TERegFormDlg& r) { r.ERegFrameDlgnewbtnClick(); });
  ScopedViewScript<TtvlDlg> dialog([](TtvlDlg& d) {
    EXPECT_TRUE(d.adding());
    EXPECT_EQ(d.text[TtvlDlg::edTvl], "");
    EXPECT_EQ(d.text[TtvlDlg::edElit], "140");  // the club's fees
    EXPECT_EQ(d.comtabell, 2);
    d.SetText(TtvlDlg::edTvl, "Sprint");
    d.SetText(TtvlDlg::edTvlDatum, "2024-05-12");
    d.BitBtn1Click();  // the day is taken
    d.BitBtn1Click();
  });
  reg->ShowModal();
  ASSERT_EQ(reg->Count(), 2);
  EXPECT_EQ(reg->Line(reg->ItemIndex()).substr(0, 11), "24-05-12A  ");
  EXPECT_EQ(AnmCount(), 2);
  EXPECT_TRUE(AnmKeyExists("24-05-12A"));
}

TEST_F(CompetitionRegisterTest, ChangingACompetitionKeepsItsOwnDateAndItsKeyOnce) {
  const std::int32_t rec = Competition("24-05-12", "Natt-OL", "OK Linné");
  auto reg = Open();
  reg->SetSelected(0, true);
  ScopedViewScript<TtvlDlg> dialog([](TtvlDlg& d) {
    d.SetText(TtvlDlg::edArr, "IFK");
    d.BitBtn1Click();  // its own date is not another's
    EXPECT_EQ(d.ModalResult(), mr::kOk);
  });
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_EQ(KeysOf(rec), 1);
  EXPECT_EQ(reg->Line(0).substr(32), "IFK.................");
  ScopedViewScript<TtvlDlg> cancel([](TtvlDlg& d) {
    d.SetText(TtvlDlg::edArr, "Annan");
    d.BitBtn2Click();
  });
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_EQ(KeysOf(rec), 1);
  bool found = false;
  bool eof = false;
  std::int32_t n = rec;
  AnmSeek(RcRtn, "", n, found, eof);
  EXPECT_EQ(CurAnm.Arr, "IFK");
}

// While its dialog is open a competition stays found under its date; a
// date that another competition has is refused, and OK then moves the key
// to the date stored.
TEST_F(CompetitionRegisterTest, ACompetitionStaysKeyedWhileItsDialogIsOpenAndANewDateMovesItsKey) {
  Competition("24-05-12", "Natt-OL", "OK Linné");
  const std::int32_t rec = Competition("24-06-01", "Sprint", "IFK");
  auto reg = Open();
  reg->SetSelected(reg->LineOf(rec), true);
  std::string refusal;
  ScopedViewScript<TtvlDlg> dialog([&](TtvlDlg& d) {
    EXPECT_TRUE(AnmKeyExists("24-06-01"));
    d.SetText(TtvlDlg::edTvlDatum, "2024-05-12");
    d.BitBtn1Click();
    refusal = d.status;
    EXPECT_EQ(d.text[TtvlDlg::edTvlDatum], "2024-05-12A");
    d.BitBtn1Click();
    EXPECT_EQ(d.ModalResult(), mr::kOk);
  });
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_EQ(refusal, W("Tävlingsdatumet finns redan registrerad. \"24-05-12\" Måste vara unik, lägg till littera."));
  EXPECT_EQ(KeysOf(rec), 1);
  EXPECT_FALSE(AnmKeyExists("24-06-01"));
  EXPECT_TRUE(AnmKeyExists("24-05-12A", 0));
  EXPECT_FALSE(AnmKeyExists("24-05-12A", rec));
  EXPECT_EQ(reg->Line(reg->LineOf(rec)).substr(0, 9), "24-05-12A");
}

TEST_F(CompetitionRegisterTest, ARewriteThatFailsPutsTheKeyBack) {
  const std::int32_t rec = Competition("24-05-12", "Natt-OL", "OK Linné");
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  auto reg = Open();
  reg->SetSelected(0, true);
  ScopedViewScript<TtvlDlg> dialog([&faults](TtvlDlg& d) {
    d.SetText(TtvlDlg::edArr, "IFK");
    faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFail);
    d.BitBtn1Click();
  });
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_TRUE(faults.fired());
  EXPECT_EQ(KeysOf(rec), 1);
  EXPECT_TRUE(AnmKeyExists("24-05-12"));
  EXPECT_EQ(reg->StatusText().substr(0, 32), "registerposten kunde ej sparas! ");
  EXPECT_EQ(reg->Count(), 1);
  SetFileOps(&files_);
}

TEST_F(CompetitionRegisterTest, ACompetitionWithEntriesIsDeletedOnlyAfterTheQuestion) {
  Competition("24-05-01", "Utan", "OK");
  ClearAnmRec();
  CurAnm.tDatum = "24-05-12";
  Enter(1, Runner("Berg", "Anna", "H21", "0001"), "Berg", "Anna", "H21");
  CurAnm.persAnm[1].avgflag = fee::kOther;
  StoreCompetition();
  auto reg = Open();
  ASSERT_EQ(reg->Count(), 2);
  reg->SetSelected(0, true);  // no entries: no question
  reg->ERegFrameDlgdeletebtnClick();
  EXPECT_TRUE(services_.boxes.shown.empty());
  ASSERT_EQ(reg->Count(), 1);

  services_.boxes.answers = {id::kNo, id::kYes};
  reg->SetSelected(0, true);
  reg->ERegFrameDlgdeletebtnClick();
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, W("Tävlingen har anmälda medlemmar. Raderas"));
  EXPECT_EQ(services_.boxes.shown[0].flags & mb::kButtonMask, mb::kYesNo);
  EXPECT_EQ(reg->Count(), 1);
  EXPECT_EQ(AnmCount(), 1);
  reg->SetSelected(0, true);
  reg->ERegFrameDlgdeletebtnClick();
  EXPECT_EQ(reg->Count(), 0);
  EXPECT_EQ(AnmCount(), 0);
}

TEST_F(CompetitionRegisterTest, TheRegisterAddsNoMoreThan199Competitions) {
  for (int i = 0; i < kMaxCompetitions; ++i)
    Competition("24-" + IntStrZero(1 + i / 28, 2) + "-" + IntStrZero(1 + i % 28, 2), "T", "A");
  auto reg = Open();
  EXPECT_EQ(reg->Count(), 199);
  ScopedViewScript<TtvlDlg> dialog([](TtvlDlg&) { ADD_FAILURE() << "the dialog opened"; });
  reg->ERegFrameDlgnewbtnClick();
  EXPECT_EQ(reg->StatusText(), W("maxantalet uppnått kan ej addera registerpost!"));
  EXPECT_EQ(dialog.shown, 0u);
}

TEST_F(CompetitionRegisterTest, WithoutASeasonNothingOpens) {
  CloseCompetitionFiles();
  ScopedViewScript<TERegFormDlg> user([](TERegFormDlg&) { ADD_FAILURE() << "the register opened"; });
  ShowTvlRegister(nullptr);
  EXPECT_EQ(user.shown, 0u);
}

// ---- From the main window's menu -------------------------------------------------------

class CompetitionMenuTest : public test::MainWindowClubTest {
 protected:
  void TearDown() override {
    if (form_) form_->FormDestroy();
    form_.reset();
    MainWindowClubTest::TearDown();
  }

  test::FakeMainView view_;
  ModelClubData data_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(CompetitionMenuTest, TavlingarAndTheToolButtonOpenTheRegisterOfTheOpenSeason) {
  form_ = std::make_unique<TMainForm>(view_, data_);
  form_->FormCreate();
  form_->Command("v00");
  EXPECT_FALSE(form_->State("mnuTavlingar").enabled);  // no season yet
  int opened = 0;
  ScopedViewScript<TERegFormDlg> user([&](TERegFormDlg& r) {
    ++opened;
    EXPECT_EQ(r.Caption, W("tävlingsregister"));
    r.ERegFrameDlgnewbtnClick();
  });
  ScopedViewScript<TtvlDlg> dialog([](TtvlDlg& d) {
    d.SetText(TtvlDlg::edTvlDatum, "2024-05-12");
    d.BitBtn1Click();
    if (d.ModalResult() != mr::kOk) d.BitBtn1Click();  // the next letter offered
  });
  form_->Command("mnuTavlingar");
  EXPECT_EQ(opened, 0);
  form_->Command("s01");
  ASSERT_TRUE(form_->State("mnuTavlingar").enabled);
  form_->Command("mnuTavlingar");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(AnmCount(), 1);
  EXPECT_TRUE(form_->State("inbjudningar2").allowed);  // the menus were updated: a competition now
  ASSERT_TRUE(form_->State("tbTavlingar").enabled);
  form_->Command("tbTavlingar");
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(AnmCount(), 2);
  EXPECT_TRUE(AnmKeyExists("24-05-12A"));
}

}  // namespace
}  // namespace medl
