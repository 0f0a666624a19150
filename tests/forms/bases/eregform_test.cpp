/*
 * Tests TERegFormDlg over the test register file through TTestReg and TTestDlg. The tests cover
 * building the list in Swedish order, the key protocol around the edit dialog, refusal when the
 * register is full, putting things back after an exception or a write failure, deletes, printing
 * and the status line. After each operation the fixture's ExpectEveryKeyOnce and
 * ExpectLinesMirrorTheFile check that each key is in the index once and that the list matches the
 * file. The dialog is driven by a ScopedViewScript<TTestDlg>, set up before the button handler
 * that opens it is called.
 */
#include "forms/bases/eregform.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "forms/print/ewrite32.h"
#include "forms/testregister.h"
#include "kit/printtest.h"
#include "kit/processstate.h"
#include "kit/recordingsurface.h"
#include "kit/testservices.h"

namespace medl {
namespace {

using test::RegisterTest;
using test::TestRec;
using test::TTestDlg;
using test::TTestReg;

using DialogScript = std::function<void(TTestDlg&)>;

TEST_F(RegisterTest, TheListHoldsEveryRecordInSwedishOrderWithItsRecordNumber) {
  const std::int32_t o = data.Add(W("Östen"), "Umeå");
  const std::int32_t b = data.Add("Berg", "Lund");
  const std::int32_t a = data.Add("anna");
  const std::int32_t aa = data.Add(W("Åberg"));
  const std::int32_t z = data.Add("Zorn");
  auto reg = OpenRegister();
  ASSERT_EQ(reg->Count(), 5);
  // Swedish order puts "anna" with the A's, and Å and Ö after Z, so the order is anna, Berg, Zorn,
  // Åberg, Östen.
  const std::int32_t want[] = {a, b, z, aa, o};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(reg->LineRec(i), want[i]) << i;
  // The name is padded with dots to 20 characters, then a space and the town: "Berg" plus 16 dots.
  EXPECT_EQ(reg->Line(1), "Berg................ Lund");
  // After opening, no line has focus and none is selected.
  EXPECT_EQ(reg->ItemIndex(), -1);
  EXPECT_EQ(reg->SelCount(), 0);
  EXPECT_EQ(services.cursor.current, cursor::kDefault);  // the hourglass is gone again

  reg->SetSelected(0, true);
  reg->SetSelected(3, true);
  reg->ERegListBoxClick();
  // Here the total comes first, in four places, and the selected count follows in brackets.
  EXPECT_EQ(reg->StatusText(), "   5 [   2]");
}

TEST_F(RegisterTest, AnEmptyFileGivesAnEmptyListOnWhichChangeDeleteAndPrintDoNothing) {
  ScopedViewScript<TTestDlg> user([](TTestDlg&) { ADD_FAILURE() << "no dialog"; });
  auto reg = OpenRegister();
  EXPECT_EQ(reg->Count(), 0);
  reg->ERegFrameDlgchangebtnClick();
  // EraseEntry returns 2 when nothing is selected, as the delete test also shows.
  EXPECT_EQ(reg->EraseEntry(), 2);
  reg->ERegFrameDlgprintbtnClick();
  EXPECT_EQ(user.shown, 0u);
  EXPECT_EQ(reg->dialogs, 0);
}

// The key protocol without failures: what the dialog sees while it is open,
// and what the file and the list hold afterwards.
TEST_F(RegisterTest, KeyProtocolAroundTheDialog) {
  // One case per path through the dialog: add or change, the script the user follows, and the
  // expected record afterwards.
  struct Case {
    const char* what;
    bool add;
    DialogScript script;
    TestRec want;       // the changed or the new record afterwards
    bool stored;        // a new record was stored / the line replaced
  } cases[] = {
      {"change, same key, OK", false, [](TTestDlg& d) { d.SetTown("Ny"); d.OkClick(); }, {0, "Lind", "Ny"}, true},
      {"change, new key, OK", false, [](TTestDlg& d) { d.SetName("Zetterberg"); d.OkClick(); },
       {0, "Zetterberg", "Mora"}, true},
      {"change, another's key refused, then Cancel", false,
       [](TTestDlg& d) {
         d.SetName("Berg");
         d.OkClick();
         EXPECT_EQ(d.status, "finns redan");
         EXPECT_TRUE(d.Showing());
         d.CancelClick();
       },
       {0, "Lind", "Mora"}, false},
      {"change, Cancel after editing", false,
       [](TTestDlg& d) { d.SetName("Kaos"); d.SetTown("Ingenstans"); d.CancelClick(); }, {0, "Lind", "Mora"}, false},
      {"new, OK", true, [](TTestDlg& d) { d.SetName("Ny"); d.SetTown("Orsa"); d.OkClick(); }, {0, "Ny", "Orsa"}, true},
      {"new, another's key refused, then OK", true,
       [](TTestDlg& d) {
         d.SetName("Lind");
         d.OkClick();
         EXPECT_EQ(d.status, "finns redan");
         d.SetName("Lindgren");
         d.OkClick();
       },
       {0, "Lindgren", ""}, true},
      {"new, Cancel", true, [](TTestDlg& d) { d.SetName("Ny"); d.CancelClick(); }, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data.Close();
    // Each case gets a fresh file, named T0, T1 and so on from its index, so no case sees
    // another's records.
    data.CreateAndOpen(dir.File(std::string("T") + std::to_string(&c - cases)));
    const std::int32_t berg = data.Add("Berg", "Lund");
    const std::int32_t lind = data.Add("Lind", "Mora");
    auto reg = OpenRegister();
    // For an add, Berg's line is selected first, which shows the new line then takes the focus and
    // the selection alone.
    const int line = reg->LineOf(c.add ? berg : lind);
    reg->SetSelected(line, true);
    reg->SetItemIndex(line);

    bool seen = false;
    // A snapshot of the whole folder, so the script can prove nothing is written while the dialog
    // is open.
    const std::string before = FolderBytes();
    ScopedViewScript<TTestDlg> user([&](TTestDlg& d) {
      seen = true;
      EXPECT_EQ(d.adding, c.add);
      // Nothing reaches the file while the dialog is open: a program ended
      // now leaves every record found under its key.
      EXPECT_EQ(FolderBytes(), before);
      if (!c.add) {
        EXPECT_EQ(d.rec, lind);
        EXPECT_TRUE(data.KeyHasRef(lind)) << "the record is out of sight while its dialog is open";
        EXPECT_EQ(d.data.cur.name, "Lind");  // the record is in the buffer
      }
      c.script(d);
    });
    if (c.add) reg->ERegFrameDlgnewbtnClick();
    else reg->ERegFrameDlgchangebtnClick();
    ASSERT_TRUE(seen);
    if (!c.stored) {
      EXPECT_EQ(FolderBytes(), before) << "Cancel writes nothing";
    }

    // These two checks hold after every case, whatever the dialog did.
    ExpectEveryKeyOnce();
    ExpectLinesMirrorTheFile(*reg);
    const auto live = data.Live();
    EXPECT_EQ(live.size(), c.add && c.stored ? 3u : 2u);
    if (c.add && c.stored) {
      const std::int32_t added = live.back();
      EXPECT_EQ(data.Read(added).name, c.want.name);
      EXPECT_EQ(data.Read(added).town, c.want.town);
      // The new line is focused and the only one selected.
      EXPECT_EQ(reg->ItemIndex(), reg->LineOf(added));
      EXPECT_TRUE(reg->Selected(reg->LineOf(added)));
      EXPECT_EQ(reg->SelCount(), 1);
    } else if (!c.add) {
      EXPECT_EQ(data.Read(lind).name, c.want.name);
      EXPECT_EQ(data.Read(lind).town, c.want.town);
      if (c.stored) {
        EXPECT_EQ(reg->ItemIndex(), reg->LineOf(lind));
        EXPECT_TRUE(reg->Selected(reg->LineOf(lind)));
      }
    }
    EXPECT_TRUE(services.beep.beeps.empty());
  }
}

TEST_F(RegisterTest, AFullRegisterBeepsAndOpensNoDialog) {
  for (const char* name : {"A", "B", "C"}) data.Add(name);
  ScopedViewScript<TTestDlg> user([](TTestDlg& d) { d.OkClick(); });
  // A maximum of 3 with three records already stored. New then beeps at 440 Hz for 100 ms, sets
  // the status message and opens no dialog; with a maximum of 4 the dialog opens.
  auto reg = OpenRegister(3);
  reg->ERegFrameDlgnewbtnClick();
  EXPECT_EQ(user.shown, 0u);
  ASSERT_EQ(services.beep.beeps.size(), 1u);
  EXPECT_EQ(services.beep.beeps[0].frequency_hz, 440);
  EXPECT_EQ(services.beep.beeps[0].duration_ms, 100);
  EXPECT_EQ(reg->StatusText(), W("maxantalet uppnått kan ej addera registerpost!"));
  EXPECT_EQ(data.LiveCount(), 3);

  auto roomy = OpenRegister(4);
  roomy->ERegFrameDlgnewbtnClick();
  EXPECT_EQ(user.shown, 1u);
}

TEST_F(RegisterTest, ADialogLeftByAnExceptionPutsTheStoredRecordAndItsKeyBack) {
  data.Add("Berg", "Lund");
  const std::int32_t lind = data.Add("Lind", "Mora");
  auto reg = OpenRegister();
  reg->SetSelected(reg->LineOf(lind), true);
  ScopedViewScript<TTestDlg> user([](TTestDlg& d) {
    d.SetName("Kaos");
    throw std::runtime_error("the dialog failed");
  });
  // The exception goes past the handler, yet the name edited in the dialog is not stored and the
  // key is back.
  EXPECT_THROW(reg->ERegFrameDlgchangebtnClick(), std::runtime_error);
  EXPECT_EQ(data.Read(lind).name, "Lind");
  ExpectEveryKeyOnce();
  ExpectLinesMirrorTheFile(*reg);
}

// A register whose dialog never calls the step after it stores nothing: the
// record and its key stay as they were.
class TForgetfulReg : public TTestReg {
 public:
  using TTestReg::TTestReg;

 protected:
  // Only DoTheDialogJob1 runs, and the step after it is skipped; the test shows the folder's bytes
  // unchanged and each key still in the index once.
  void DoTheDialog(bool add, int, std::int32_t rec) override { DoTheDialogJob1(add, rec); }
};

TEST_F(RegisterTest, ARegisterThatForgetsTheStepAfterTheDialogLeavesTheRecordAndItsKeyAsTheyWere) {
  data.Add("Berg");
  data.Add("Lind");
  auto reg = TERegFormDlg::Create<TForgetfulReg>(data);
  reg->SetSelected(0, true);
  const std::string before = FolderBytes();
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_EQ(FolderBytes(), before);
  ExpectEveryKeyOnce();
}

TEST_F(RegisterTest, TwoRecordsOfOneNameAreKeptApartByTheirRecordNumbers) {
  const std::int32_t first = data.Add("Berg", "Lund");
  const std::int32_t second = data.Add("Berg", "Mora");
  auto reg = OpenRegister();
  const int line = reg->LineOf(second);
  // Both records are under "Berg", so the second is picked by its record number and not by its
  // name.
  reg->SetSelected(line, true);
  ScopedViewScript<TTestDlg> user([&](TTestDlg& d) {
    EXPECT_EQ(d.rec, second);
    EXPECT_TRUE(data.KeyHasRef(second));
    EXPECT_TRUE(data.KeyHasRef(first));
    d.SetTown("Orsa");
    // The record's own key is passed, the other record's under the same
    // name is not.
    d.OkClick();
    EXPECT_EQ(d.status, "finns redan");
    d.CancelClick();
  });
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_EQ(data.Read(first).town, "Lund");
  EXPECT_EQ(data.Read(second).town, "Mora");
  ExpectEveryKeyOnce();

  // After the cancelled dialog the same line still holds the second record, and EraseEntry removes
  // only that one.
  reg->SetSelected(line, true);
  EXPECT_EQ(reg->EraseEntry(), 1);
  EXPECT_EQ(data.Live(), std::vector<std::int32_t>{first});
  ExpectLinesMirrorTheFile(*reg);
}

TEST_F(RegisterTest, ChangeEditsTheTopmostSelectedLineAndKeepsTheOtherSelections) {
  for (const char* name : {"A", "B", "C", "D"}) data.Add(name);
  auto reg = OpenRegister();
  reg->SetSelected(3, true);
  reg->SetSelected(1, true);
  reg->SetItemIndex(3);
  ScopedViewScript<TTestDlg> user([](TTestDlg& d) {
    EXPECT_EQ(d.data.cur.name, "B");
    d.SetTown("x");
    d.OkClick();
  });
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_EQ(reg->Line(1), "B................... x");
  EXPECT_TRUE(reg->Selected(1));
  EXPECT_TRUE(reg->Selected(3));
  EXPECT_EQ(reg->ItemIndex(), 1);

  // Without multiple selection the focused line is changed.
  reg->multi = false;
  reg->SetItemIndex(2);
  ScopedViewScript<TTestDlg> again([](TTestDlg& d) {
    EXPECT_EQ(d.data.cur.name, "C");
    d.CancelClick();
  });
  reg->ERegFrameDlgchangebtnClick();
  EXPECT_EQ(again.shown, 1u);
}

TEST_F(RegisterTest, DeleteRemovesTheAllowedLinesAndKeepsTheRefusedOnesDeselected) {
  for (const char* name : {"A", "B", "C", "D"}) data.Add(name);
  auto reg = OpenRegister();
  EXPECT_EQ(reg->EraseEntry(), 2);  // nothing selected
  // B is refused. A and C are deleted while B stays, deselected, and the return value is 1.
  reg->refuse_delete = {"B"};
  for (int i = 0; i < 3; ++i) reg->SetSelected(i, true);
  EXPECT_EQ(reg->EraseEntry(), 1);
  ASSERT_EQ(reg->Count(), 2);
  EXPECT_EQ(reg->Line(0).substr(0, 1), "B");
  EXPECT_FALSE(reg->Selected(0));
  EXPECT_EQ(reg->Line(1).substr(0, 1), "D");
  ExpectEveryKeyOnce();
  ExpectLinesMirrorTheFile(*reg);
}

// A write failure at every step of every operation of the register: after
// it every record's key is in the index exactly once, the list mirrors the
// file, and no dialog met its own record; the user heard of the failure.
TEST_F(RegisterTest, AWriteFailureAtAnyStepLeavesEveryKeyOnceAndTheListTrue) {
  // Fault injection: the nth change to the file is made to fail, with n counting up from 1. The
  // loop stops at the first n whose fault never fired, so failures counts the changes the
  // operation made. Cancel must make none, and the others at least c.changes.
  enum class Op { kChangeSameKey, kChangeNewKey, kChangeCancel, kNew, kDelete };
  struct Case {
    const char* what;
    Op op;
    int changes;  // at least; 0: no change reaches the file, so none can fail
  } cases[] = {
      {"change, same key, OK", Op::kChangeSameKey, 2},  // the record alone
      {"change, new key, OK", Op::kChangeNewKey, 3},
      {"change, Cancel", Op::kChangeCancel, 0},
      {"new, OK", Op::kNew, 3},
      {"delete", Op::kDelete, 3},
  };
  int block = 0;
  // Both ways the data layer can handle a failed rewrite, restoring the key or leaving it out,
  // must end with each key once.
  for (const bool layer_restores : {true, false}) {
    for (const Case& c : cases) {
      int failures = 0;
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE(std::string(c.what) + (layer_restores ? ", layer restores" : ", layer leaves the key out") +
                     ", failing change " + std::to_string(nth));
        faults.Disarm();
        data.Close();
        // block gives every attempt its own file, so a failed attempt leaves nothing for the next.
        data.CreateAndOpen(dir.File("F" + std::to_string(++block)));
        data.restore_failed_rewrite = layer_restores;
        data.Add("Berg", "Lund");
        const std::int32_t lind = data.Add("Lind", "Mora");
        data.Add("Sten", "Piteå");
        auto reg = OpenRegister();
        reg->SetSelected(reg->LineOf(lind), true);
        // Beeps, messages and main form state are cleared so that the checks after a failure see
        // only this attempt.
        services.beep.beeps.clear();
        ResetMsgState();
        ResetMainFormState();

        ScopedViewScript<TTestDlg> user([&](TTestDlg& d) {
          if (!d.adding) {
            EXPECT_TRUE(data.KeyHasRef(lind)) << "the record is out of sight while its dialog is open";
          }
          switch (c.op) {
            case Op::kChangeSameKey: d.SetTown("Orsa"); d.OkClick(); break;
            case Op::kChangeNewKey: d.SetName("Lindgren"); d.OkClick(); break;
            case Op::kChangeCancel: d.SetName("Kaos"); d.CancelClick(); break;
            case Op::kNew: d.SetName("Ny"); d.OkClick(); break;
            case Op::kDelete: break;
          }
        });
        // Armed only after the register is open, so loading the list is never faulted and only the
        // operation's changes count.
        faults.Arm(FaultFileOps::kChanges, nth, FaultFileOps::Action::kFail);
        switch (c.op) {
          case Op::kNew: reg->ERegFrameDlgnewbtnClick(); break;
          case Op::kDelete: reg->EraseEntry(); break;
          default: reg->ERegFrameDlgchangebtnClick(); break;
        }
        const bool fired = faults.fired();
        faults.Disarm();
        ExpectEveryKeyOnce();
        ExpectLinesMirrorTheFile(*reg);
        // The operation made fewer than nth changes, so every step has now been tried.
        if (!fired) break;
        ++failures;
        EXPECT_FALSE(services.beep.beeps.empty()) << "a failure the user did not hear of";
        EXPECT_FALSE(reg->StatusText().empty());
      }
      if (c.changes > 0)
        EXPECT_GE(failures, c.changes) << c.what;
      else
        EXPECT_EQ(failures, 0) << c.what;
    }
  }
}

// Supplies one scripted printer, a printer setup and the application name that appears in print
// job titles. TearDown resets process state and clears the printers before the base fixture's
// teardown.
class RegisterPrintTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    printers.printers = {ScriptedPrinters::Printer(test::kPrinterName)};
    SetPrinters(&printers);
    CurPrEnv.Printer = test::MakeSetup({2500, 1000, 1000, 1000});
    AppName = "medlvorp";
  }
  void TearDown() override {
    ResetProcessState();
    SetPrinters(nullptr);
    AppName.clear();
    RegisterTest::TearDown();
  }
  ScriptedPrinters printers;
  ScopedRecordingSurfaces surfaces;
};

TEST_F(RegisterPrintTest, PrintingThreeOfTenLinesShowsTheirPositionsOutOfTen) {
  for (int i = 0; i < 10; ++i) data.Add(std::string("Namn") + char('0' + i));
  auto reg = OpenRegister();
  for (int i : {1, 4, 8}) reg->SetSelected(i, true);
  reg->ERegFrameDlgprintbtnClick();
  EXPECT_EQ(reg->printed, (std::vector<std::pair<int, int>>{{2, 10}, {5, 10}, {9, 10}}));
  ASSERT_EQ(surfaces.jobs.size(), 1u);
  const RecordedJob& job = *surfaces.jobs[0];
  EXPECT_TRUE(job.ended);
  // The job title is the application name, a colon, then the page title.
  EXPECT_EQ(job.request.title, "medlvorp:medlvorp: testregister");
  std::vector<std::string> texts;
  int title_lines = 0;
  for (const auto& t : job.pages[0].texts) {
    if (t.text.starts_with("Namn")) texts.push_back(t.text);
    // The page title is printed once on the page, not once per line.
    title_lines += t.text == "medlvorp: testregister";
  }
  EXPECT_EQ(texts, (std::vector<std::string>{reg->Line(1), reg->Line(4), reg->Line(8)}));
  EXPECT_EQ(title_lines, 1);
  EXPECT_FALSE(PrintState().running);
}

TEST_F(RegisterPrintTest, NothingSelectedPrintsNothingAndNoPrinterStillClosesTheJob) {
  data.Add("A");
  auto reg = OpenRegister();
  reg->ERegFrameDlgprintbtnClick();
  EXPECT_TRUE(surfaces.jobs.empty());
  // With no printer, a print of a selected line prints nothing, and the print state still ends up
  // not running.
  printers.printers.clear();
  reg->SetSelected(0, true);
  reg->ERegFrameDlgprintbtnClick();
  EXPECT_TRUE(reg->printed.empty());
  EXPECT_FALSE(PrintState().running);
}

TEST_F(RegisterTest, TheStatusLineShowsADataLayerMessageOnce) {
  data.Add("A");
  // A message posted before opening shows in the first register's status line and is then used up.
  MsgTxt(1, W("Filerna öppna...."));
  auto reg = OpenRegister();
  EXPECT_EQ(reg->StatusText(), W("Filerna öppna...."));
  auto second = OpenRegister();
  EXPECT_EQ(second->StatusText(), "");  // already shown by another window
}

TEST_F(RegisterTest, ShownModallyTheRegisterClosesWithOkAndKeepsItsLines) {
  data.Add("A");
  ScopedViewScript<TERegFormDlg> user([](TERegFormDlg& r) {
    EXPECT_EQ(r.Count(), 1);
    // The close button ends ShowModal with kOk.
    r.closebtnClick();
  });
  auto reg = OpenRegister();
  EXPECT_EQ(reg->ShowModal(), mr::kOk);
  EXPECT_EQ(user.shown, 1u);
}

}  // namespace
}  // namespace medl
