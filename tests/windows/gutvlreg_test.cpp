#include "windows/gutvlreg.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/emsgtxt.h"
#include "base/esmall.h"
#include "forms/bases/epickform32.h"
#include "kit/faultfileops.h"
#include "model/gufileio.h"
#include "support/fakemainview.h"
#include "windows/competitiontest.h"
#include "windows/guanmform1.h"
#include "windows/gumainform.h"
#include "windows/gutvlform.h"
#include "windows/mainwindowclubtest.h"
#include "windows/modelclubdata.h"
#include "windowevents.h"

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
    test::CompetitionTyping typing(d);
    typing.Type(TtvlDlg::edTvl, "Sprint").Type(TtvlDlg::edTvlDatum, "2024-05-12");
    typing.Press(&TtvlDlg::BitBtn1Click);  // the day is taken
    typing.Press(&TtvlDlg::BitBtn1Click);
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
    // Its own date is not another's.
    test::CompetitionTyping(d).Type(TtvlDlg::edArr, "IFK").Press(&TtvlDlg::BitBtn1Click);
    EXPECT_EQ(d.ModalResult(), mr::kOk);
  });
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_EQ(KeysOf(rec), 1);
  EXPECT_EQ(reg->Line(0).substr(32), "IFK.................");
  ScopedViewScript<TtvlDlg> cancel([](TtvlDlg& d) {
    test::CompetitionTyping(d).Type(TtvlDlg::edArr, "Annan").Press(&TtvlDlg::BitBtn2Click);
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
    test::CompetitionTyping typing(d);
    typing.Type(TtvlDlg::edTvlDatum, "2024-05-12").Press(&TtvlDlg::BitBtn1Click);
    refusal = d.status;
    EXPECT_EQ(d.text[TtvlDlg::edTvlDatum], "2024-05-12A");
    typing.Press(&TtvlDlg::BitBtn1Click);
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
    test::CompetitionTyping typing(d);
    typing.Type(TtvlDlg::edArr, "IFK");
    faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFail);
    typing.Press(&TtvlDlg::BitBtn1Click);
  });
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_TRUE(faults.fired());
  EXPECT_EQ(KeysOf(rec), 1);
  EXPECT_TRUE(AnmKeyExists("24-05-12"));
  EXPECT_EQ(reg->StatusText().substr(0, 32), "registerposten kunde ej sparas! ");
  EXPECT_EQ(reg->Count(), 1);
  SetFileOps(&files_);
}

// ---- The season's statistics after any end ---------------------------------------------

// A club with three runners and a competition they entered, left in order;
// the register then plays the user at the competition dialog and its grid.
class CompetitionStatsTest : public CompetitionRegisterTest {
 protected:
  void SetUp() override {
    CompetitionRegisterTest::SetUp();
    anna_ = Runner("Berg", "Anna", "H21", "0001", "SE");
    bo_ = Runner("Ek", "Bo", "H16", "0002", "JU");
    per_ = Runner("Lind", "Per", "H35", "0003", "SE");
    ClearAnmRec();
    CurAnm.tDatum = "24-05-01";
    CurAnm.Tvl = "Natt-OL";
    CurAnm.avgo = 80;
    Enter(1, anna_, "Berg", "Anna", "H21");
    Enter(2, per_, "Lind", "Per", "H35");
    for (int i = 1; i <= 2; ++i) CurAnm.persAnm[i].avgflag = fee::kOther;
    stored_ = StoreCompetition();
    CloseMemberFile();  // an end in order: the club record holds the statistics
  }

  // Changes or adds a competition through the register, the dialog played
  // by `dialog`.
  void ThroughTheRegister(bool add, const std::function<void(TtvlDlg&)>& dialog) {
    auto reg = Open();
    ScopedViewScript<TtvlDlg> user(dialog);
    if (add) {
      reg->ERegFrameDlgnewbtnClick();
    } else {
      reg->SetSelected(reg->LineOf(stored_), true);
      reg->ERegFrameDlgchangebtnClick();
    }
    EXPECT_EQ(user.shown, 1u);
  }
  // The entry grid of the dialog, played by `grid`.
  static void InTheGrid(TtvlDlg& d, const std::function<void(TanmDlg1&)>& grid) {
    ScopedViewScript<TanmDlg1> user(grid);
    d.btnIanmClick1();
    EXPECT_EQ(user.shown, 1u);
  }
  static void TypeIn(TanmDlg1& g, int kind, int row, const std::string& text) {
    g.EditorOpened(g.ColumnOf(kind), row);
    g.EditorClosed(g.ColumnOf(kind), row, text);
  }

  std::int32_t anna_ = 0, bo_ = 0, per_ = 0, stored_ = 0;
};

// The program killed at any moment of the register's work on a competition:
// before every change of the files, and just after the store was reported
// done. At the next start the season's statistics are those the files held
// before the change or after it, never ahead of the competition file, and
// behind it only between the competition's last write and the club
// record's write that follows it; after the store they are those of an end
// in order. The club record is written only when the statistics changed.
TEST_F(CompetitionStatsTest, AfterAKillAnywhereTheStatisticsAreThoseOfTheStoredCompetitions) {
  test::TempDir base;
  CopyFolder(Konfig.DataDir.str(), base.path());
  const auto stats_before = [&] {
    KillAndRestart(base.path());
    return SeasonStats();
  }();
  ASSERT_EQ(stats_before[0].AnmCount, 2);
  // How many changes one write of the club record makes.
  int club_write = 0;
  {
    test::TempDir probe;
    CopyFolder(base.path(), probe.path());
    KillAndRestart(probe.path());
    club_write = ChangesOf([] { ASSERT_TRUE(WriteBackClub()); });
  }
  ASSERT_GT(club_write, 0);

  struct Case {
    const char* what;
    bool add;
    std::function<void(TtvlDlg&)> dialog;
    bool counts;  // the statistics change
  } cases[] = {
      {"a new competition with two runners picked in its grid", true,
       [&](TtvlDlg& d) {
         test::CompetitionTyping typing(d);
         typing.Type(TtvlDlg::edTvlDatum, "2024-06-01").Leave();
         InTheGrid(d, [](TanmDlg1& g) {
           ScopedViewScript<TEPickForm> pick([](TEPickForm& p) {
             p.SetSelected(0, true);  // Anna
             p.SetSelected(1, true);  // Bo
             p.okBtnClick();
           });
           g.btnMedlPickClick();
           g.BitBtn1Click();
         });
         typing.Press(&TtvlDlg::BitBtn1Click);
       },
       true},
      {"a fee changed in the dialog", false,
       [](TtvlDlg& d) {
         test::CompetitionTyping(d).Type(TtvlDlg::edother, "95").Press(&TtvlDlg::BitBtn1Click);
       },
       true},
      {"an entry removed in the grid", false,
       [&](TtvlDlg& d) {
         InTheGrid(d, [](TanmDlg1& g) {
           TypeIn(g, anmcol::kPlus, 1, "-");
           g.BitBtn1Click();
         });
         d.BitBtn1Click();
       },
       true},
      {"the organiser changed: nothing counted anew", false,
       [](TtvlDlg& d) {
         test::CompetitionTyping(d).Type(TtvlDlg::edArr, "IFK").Press(&TtvlDlg::BitBtn1Click);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir work;
    CopyFolder(base.path(), work.path());
    KillAndRestart(work.path());
    ASSERT_FALSE(HasFatalFailure());
    // The last image: reported done.
    const auto images = FolderBeforeEachChange([&] {
      ThroughTheRegister(c.add, [&](TtvlDlg& d) {
        c.dialog(d);
        EXPECT_EQ(d.ModalResult(), mr::kOk);
      });
    });
    std::int32_t rec = stored_;
    bool found_new = false, eof = false;
    if (c.add) AnmSeek(FindRtn, "24-06-01", rec, found_new, eof);
    ASSERT_TRUE(!c.add || found_new);
    // The changes of one write of the competition (an add's last: its own number).
    AnmRec same;
    ASSERT_TRUE(ReadRecord(AnmFile, rec, same));
    const int record_write = ChangesOf([&] { ASSERT_TRUE(WriteRecord(AnmFile, rec, same)); });
    const auto stats_after = SeasonStats();
    EXPECT_EQ(stats_after != stats_before, c.counts);
    CloseMemberFile();  // and an end in order after it
    KillAndRestart(work.path());
    EXPECT_EQ(SeasonStats(), stats_after) << "an end in order";

    // The competition and the statistics each start finds: 0 as before,
    // 1 as after.
    std::vector<std::pair<int, int>> found;
    AnmRec done;
    for (std::size_t i = images.size(); i-- > 0;) {
      KillAndRestart(images[i]->path());
      ASSERT_FALSE(HasFatalFailure());
      AnmRec held;
      const bool live = SlotInFile(AnmFile, rec) && ReadRecord(AnmFile, rec, held) && held.DataStatus == 0;
      AnmRecToAnsi(held);
      if (i + 1 == images.size()) done = held;
      // An add cut off before its last write leaves the record's own number
      // 0 (nothing reads it); the open keys such a record when it has no key.
      held.iLnr = done.iLnr;
      const int competition = live && held == done ? 1 : 0;
      const auto stats = SeasonStats();
      EXPECT_TRUE(stats == stats_before || stats == stats_after) << "image " << i;
      found.insert(found.begin(), {competition, stats == stats_after && c.counts ? 1 : 0});
    }
    ASSERT_EQ(found.back(), std::make_pair(1, c.counts ? 1 : 0)) << "reported done";
    int behind = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_LE(found[i].second, found[i].first) << "image " << i << ": counted before it was stored";
      if (c.counts && found[i].first > found[i].second) {
        ++behind;
        // Only past the competition's key: an add's write of its own
        // number and the flush, then the club record's write, the last
        // changes before it was done.
        EXPECT_GE(i + 1 + static_cast<std::size_t>((c.add ? record_write : 0) + club_write), found.size() - 1)
            << "image " << i;
      }
    }
    if (c.counts) {
      EXPECT_GE(behind, 1);
    }
    EXPECT_EQ(test::ReadFile(images.back()->File("MedlVorp.DAT")) != test::ReadFile(base.File("MedlVorp.DAT")),
              c.counts)
        << "the club record is written for a change of the statistics only";
  }
}

// A store that the system refuses leaves the competition as it was, and the
// statistics with it: nothing of the dialog's entries stays counted.
TEST_F(CompetitionStatsTest, AStoreThatFailsLeavesTheStatisticsAsTheDialogFoundThem) {
  KillAndRestart(Konfig.DataDir.str());
  const auto before = SeasonStats();
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  ThroughTheRegister(false, [&](TtvlDlg& d) {
    InTheGrid(d, [](TanmDlg1& g) {
      TypeIn(g, anmcol::kPlus, 2, "-");
      g.BitBtn1Click();
    });
    EXPECT_EQ(SeasonStats()[0].AnmCount, 1);
    faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
    d.BitBtn1Click();
  });
  EXPECT_TRUE(faults.fired());
  SetFileOps(&files_);
  EXPECT_EQ(SeasonStats(), before);
  CloseMemberFile();
  KillAndRestart(Konfig.DataDir.str());
  EXPECT_EQ(SeasonStats(), before);
}

// The competition is stored and listed although the club record cannot be
// written: that is told once, and the statistics wait in memory for the
// next write-back, which writes them once there is room.
TEST_F(CompetitionStatsTest, AClubRecordThatCannotBeWrittenIsToldAndWrittenLater) {
  KillAndRestart(Konfig.DataDir.str());
  test::RegisterWritesFail full(&files_);
  SetFileOps(&full);
  full.failing = true;
  auto reg = Open();
  ScopedViewScript<TtvlDlg> user(
      [](TtvlDlg& d) { test::CompetitionTyping(d).Type(TtvlDlg::edother, "95").Press(&TtvlDlg::BitBtn1Click); });
  reg->SetSelected(0, true);
  reg->ERegFrameDlgchangebtnClick();
  const auto counted = SeasonStats();
  EXPECT_EQ(counted[0].sumAnmavg, 190);
  EXPECT_EQ(reg->StatusText().find("kunde ej sparas"), std::string::npos) << reg->StatusText();
  EXPECT_EQ(reg->Line(0).substr(0, 11), "24-05-01 X ");
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text.rfind(W("Kan ej spara föreningen \"OK Orion\" "), 0), 0u)
      << services_.boxes.shown[0].text;
  EXPECT_NE(services_.boxes.shown[0].text.find(W("disken är full")), std::string::npos);
  bool found = false, eof = false;
  std::int32_t n = stored_;
  AnmSeek(RcRtn, "", n, found, eof);
  EXPECT_EQ(CurAnm.avgo, 95);

  full.failing = false;  // room again
  reg.reset();
  CloseMemberFile();
  SetFileOps(&files_);
  KillAndRestart(Konfig.DataDir.str());
  EXPECT_EQ(SeasonStats(), counted);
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
    test::CompetitionTyping typing(d);
    typing.Type(TtvlDlg::edTvlDatum, "2024-05-12").Press(&TtvlDlg::BitBtn1Click);
    if (d.ModalResult() != mr::kOk) typing.Press(&TtvlDlg::BitBtn1Click);  // the next letter offered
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

// A secretary's session over real files: a club and a season chosen, a
// competition with entries entered through the menu, and the program killed
// with the register still open. The next start, as the program starts,
// opens the same club and season with the competition and the statistics
// that an end in order leaves.
TEST_F(CompetitionMenuTest, AfterAKillTheNextStartOpensTheClubAndSeasonWithTheirStatistics) {
  form_ = std::make_unique<TMainForm>(view_, data_);
  form_->FormCreate();
  form_->Command("v00");
  form_->Command("s02");
  // What a kill leaves of the home: its configuration and data folders.
  test::TempDir killed;
  const auto copy_home = [](const std::string& from, const std::string& to) {
    for (const char* part : {"/config", "/docs"})
      std::filesystem::copy(from + part, to + part, std::filesystem::copy_options::recursive);
  };
  ScopedViewScript<TERegFormDlg> user([&](TERegFormDlg& r) {
    r.ERegFrameDlgnewbtnClick();
    copy_home(dir_.path(), killed.path());
    r.closebtnClick();
  });
  ScopedViewScript<TtvlDlg> dialog([](TtvlDlg& d) {
    test::CompetitionTyping typing(d);
    typing.Type(TtvlDlg::edTvlDatum, "2024-05-12");
    ScopedViewScript<TanmDlg1> grid([](TanmDlg1& g) {
      ScopedViewScript<TEPickForm> pick([](TEPickForm& p) {
        for (int i = 0; i < p.Count(); ++i) p.SetSelected(i, true);
        p.okBtnClick();
      });
      g.btnMedlPickClick();
      g.BitBtn1Click();
    });
    typing.Press(&TtvlDlg::btnIanmClick1);
    typing.Press(&TtvlDlg::BitBtn1Click);
  });
  form_->Command("mnuTavlingar");
  ASSERT_EQ(AnmCount(), 1);
  std::array<CategoryAnmRec, kCategories + 1> counted;
  for (int c = 0; c <= kCategories; ++c) counted[static_cast<std::size_t>(c)] = CurInfo.CategoryAnm[2][c];
  ASSERT_EQ(counted[0].AnmCount, 3);

  form_.reset();  // killed: no end
  ResetProcess();
  for (const char* part : {"/config", "/docs"}) std::filesystem::remove_all(dir_.path() + part);
  copy_home(killed.path(), dir_.path());
  form_ = std::make_unique<TMainForm>(view_, data_);
  form_->FormCreate();
  EXPECT_EQ(form_->DataStatusText(), W("Klubb: OK Orion Säsong:  2"));
  EXPECT_EQ(AnmCount(), 1);
  for (int c = 0; c <= kCategories; ++c)
    EXPECT_EQ(CurInfo.CategoryAnm[2][c], counted[static_cast<std::size_t>(c)]) << "category " << c;
}

}  // namespace
}  // namespace medl
