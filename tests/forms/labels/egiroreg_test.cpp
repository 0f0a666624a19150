// The giro slip dialog and the giro register, driven as a user would: the
// windows are scripted views.
#include "forms/labels/egiroreg32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "forms/labels/egiro.h"
#include "forms/labels/egiroform.h"
#include "forms/labeltest.h"

namespace medl {
namespace {

using test::LabelTest;
using Reg = TERegFormDlg;
using GiroDialog = TGiroDlg;
using E = GiroEdit;

class GiroRegisterTest : public LabelTest {
 protected:
  // The script is installed before OpenGiroRegister so that the register's view runs it when it
  // shows. Checking for exactly one showing catches a register that never opened, for instance
  // when its file fails to open.
  void InRegister(Tgirotyp kind, std::function<void(Reg&)> script) {
    ScopedViewScript<Reg> user(std::move(script));
    OpenGiroRegister(kind, owner);
    EXPECT_EQ(user.shown, 1u);
  }
};

// Reads the register's lines in the order the register itself lists them, through Count and Line.
std::vector<std::string> GiroRegisterLines(const Reg& reg) {
  std::vector<std::string> lines;
  for (int i = 0; i < reg.Count(); ++i) lines.push_back(reg.Line(i));
  return lines;
}

// The user fills in payee, littera and giro number and presses OK.
std::function<void(GiroDialog&)> Fill(std::string payee, std::string littera, std::string giro,
                               std::string* status = nullptr) {
  // Captures by value so that the returned script outlives the caller's strings. When OK is
  // refused, ModalResult stays none: the status text is then taken as the refusal and the dialog
  // is cancelled, so the register can go on to its next click.
  return [=](GiroDialog& d) {
    d.EditChanged(E::kMottagare, payee);
    d.EditChanged(E::kLnr, littera);
    d.EditChanged(E::kTillG, giro);
    d.BitBtn1Click();
    if (status) *status = d.StatusText();
    if (d.ModalResult() == mr::kNone) d.BitBtn2Click();
  };
}

// Each pass removes giroP.DAT and giroP.IX first because the plusgiro and postgiro registers share
// that file, so a pass never sees the other's slips. The three "new" clicks take the three scripts
// in order: the first stores Klubben_1 with giro number 18, the second repeats that key and has
// its refusal caught, and the third stores Klubben_2.
TEST_F(GiroRegisterTest, ASecondSlipWithTheSamePayeeAndLitteraIsRefusedInThePlusgiroAndThePostgiroRegister) {
  for (const Tgirotyp kind : {Tgirotyp::plusgiro, Tgirotyp::postgiro}) {
    SCOPED_TRACE(static_cast<int>(kind));
    std::filesystem::remove(Path("giroP.DAT"));
    std::filesystem::remove(Path("giroP.IX"));
    std::string refusal;
    std::string caption;
    ScopedViewScript<GiroDialog> dialogs({[&](GiroDialog& d) {
                                     caption = d.Layout().caption;
                                     Fill("Klubben", "1", "18")(d);
                                   },
                                   Fill("Klubben", "1", "", &refusal), Fill("Klubben", "2", "")});
    std::vector<std::string> lines;
    InRegister(kind, [&](Reg& reg) {
      reg.ERegFrameDlgnewbtnClick();
      reg.ERegFrameDlgnewbtnClick();
      reg.ERegFrameDlgnewbtnClick();
      lines = GiroRegisterLines(reg);
    });
    EXPECT_EQ(caption, kind == Tgirotyp::plusgiro ? "plusgiroblankett" : "postgiroblankett");
    EXPECT_EQ(refusal, W("Mottagare och littera finns redan registrerad. \"Klubben_1\" Måste vara unik."));
    // Each line is the giro number padded with dots to 16 characters, then the key. An empty
    // number gives 16 dots. Here Klubben_2 is listed before Klubben_1.
    EXPECT_EQ(lines, (std::vector<std::string>{"................ Klubben_2", "18.............. Klubben_1"}));
    ASSERT_TRUE(OpenGiroFile(kind));
    EXPECT_EQ(GiroCount(), 2);
    CloseGiroFile();
  }
}

// The first script stores a slip through the plusgiro register. The second sees that slip's giro
// number when it is changed through the postgiro register, which shows that both registers read
// one file. The stored key must survive the change.
TEST_F(GiroRegisterTest, ASlipMadeInThePlusgiroRegisterIsChangedInThePostgiroOneKeepingItsKey) {
  ScopedViewScript<GiroDialog> dialogs({Fill("Klubben", "", "12345674"), [](GiroDialog& d) {
                                   EXPECT_EQ(d.EditText(E::kTillG), "12345674");
                                   d.EditChanged(E::kReferens, "4711");
                                   d.BitBtn1Click();
                                 }});
  InRegister(Tgirotyp::plusgiro, [](Reg& reg) { reg.ERegFrameDlgnewbtnClick(); });
  std::string status;
  InRegister(Tgirotyp::postgiro, [&](Reg& reg) {
    reg.SetSelected(0, true);
    reg.ERegFrameDlgchangebtnClick();
    status = reg.StatusText();
  });
  EXPECT_EQ(dialogs.shown, 2u);
  ASSERT_TRUE(OpenGiroFile(Tgirotyp::postgiro));
  std::int32_t ref = 0;
  bool found = false, end = false;
  // The key is "Klubben" alone because an empty littera leaves the key as just the payee.
  GiroSeek(FindRtn, "Klubben", ref, found, end);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurGiro.Referens.str(), "4711");
}

// Both giro numbers must pass. "18" passes: 1 doubled is 2, and 2 + 8 = 10. "19" gives 2 + 9 = 11
// and fails. "1234-5674" passes with its hyphen: 4 + (14→5) + 6 + (10→1) + 4 + 6 + 2 + 2 = 30.
TEST_F(LabelTest, GiroNumbersMustPassTheModulus10CheckAndEmptyOnesPass) {
  ClearGiroRec();
  const struct {
    const char* till;
    const char* own;
    bool ok;
  } cases[] = {{"18", "", true}, {"19", "", false}, {"", "19", false}, {"", "", true}, {"1234-5674", "18", true}};
  for (const auto& c : cases) {
    GiroDialog d(owner, Tgirotyp::bankgiro);
    d.EditChanged(E::kTillG, c.till);
    d.EditChanged(E::kEgetKonto, c.own);
    d.BitBtn1Click();
    EXPECT_EQ(d.ModalResult() == mr::kOk, c.ok) << c.till << " " << c.own;
    EXPECT_EQ(d.StatusText(), c.ok ? "" : W("fel på gironummer")) << c.till << " " << c.own;
  }
}

// For every kind, the stored amount "150.00" reads as 150. A 1300-character message is cut to 1185
// and a 400-character address to 316, with one beep for each. A littera of "123" is stored as
// "12". A zero amount is stored as empty on plusgiro and postgiro but as "0" on bankgiro.
TEST_F(LabelTest, ZeroAmountsAreEmptyOnPlusAndPostgiroAndZeroOnBankgiroAndTextsAreCut) {
  for (const Tgirotyp kind : {Tgirotyp::plusgiro, Tgirotyp::postgiro, Tgirotyp::bankgiro}) {
    ClearGiroRec();
    CurGiro.AttBetala = "150.00";
    GiroDialog d(owner, kind);
    EXPECT_EQ(d.Amount(), 150);
    d.EditChanged(E::kAmount, "0");
    services.beep.beeps.clear();
    d.EditChanged(E::kText, std::string(1300, 'm'));
    EXPECT_EQ(d.EditText(E::kText).size(), 1185u);  // what the memo takes is what is stored
    EXPECT_EQ(d.StatusText(), W("fel vid inmatning, meddelandet rymmer högst 1185 tecken"));
    d.EditChanged(E::kAddress, std::string(400, 'a'));
    EXPECT_EQ(d.EditText(E::kAddress).size(), 316u);
    EXPECT_EQ(d.StatusText(), W("fel vid inmatning, adressen rymmer högst 316 tecken"));
    EXPECT_EQ(services.beep.beeps.size(), 2u);
    d.EditChanged(E::kLnr, "123");
    d.BitBtn1Click();
    ASSERT_EQ(d.ModalResult(), mr::kOk);
    EXPECT_EQ(CurGiro.AttBetala.str(), kind == Tgirotyp::bankgiro ? "0" : "");
    EXPECT_EQ(CurGiro.gtxt.str().size(), 1185u);
    EXPECT_EQ(CurGiro.gadrtxt.str().size(), 316u);
    EXPECT_EQ(CurGiro.Lnr.str(), "12");
  }
  // The postgiro amount is capped at 9999, so typing 123456 gives 9999.
  GiroDialog post(owner, Tgirotyp::postgiro);
  post.EditChanged(E::kAmount, "123456");
  EXPECT_EQ(post.Amount(), 9999);
  // The edits use the printer set-up's own font objects, compared by address: the giro number is
  // large on postgiro and medium on plusgiro, and the payee is large.
  EXPECT_EQ(&post.EditFont(E::kTillG), &CurEtikettEnv.Printer.LargeFont);
  GiroDialog plus(owner, Tgirotyp::plusgiro);
  EXPECT_EQ(&plus.EditFont(E::kTillG), &CurEtikettEnv.Printer.MediumFont);
  EXPECT_EQ(&plus.EditFont(E::kMottagare), &CurEtikettEnv.Printer.LargeFont);
}

// Printing first copies the typed fields into CurGiro, so the slip prints as typed. Set-up 10
// holds one slip a sheet, so 3 copies give 3 pages. Cancelling afterwards still puts CurGiro back
// as it was when the dialog opened.
TEST_F(LabelTest, PrintingTakesTheFieldsInAndPrintsTheCopiesAskedForWhileCancelStillRestores) {
  TenthMmDevice();
  UseSetup(10);
  ClearGiroRec();
  CurGiro.Mottagare = "Gamla";
  GiroDialog d(owner, Tgirotyp::postgiro);
  d.EditChanged(E::kMottagare, "Klubben");
  d.EditChanged(E::kCopies, "3");
  d.btnUtskriftClick();
  EXPECT_EQ(CurGiro.Mottagare.str(), "Klubben");
  ASSERT_EQ(surfaces.jobs.size(), 1u);
  EXPECT_EQ(Job().pages.size(), 3u);  // one slip a sheet on set-up 10
  EXPECT_EQ(Job().request.title, "medlvorp:giroblanketter");
  d.BitBtn2Click();
  EXPECT_EQ(CurGiro.Mottagare.str(), "Gamla");
}

// In read-only mode only the message edit is enabled and printing is off. OK writes the message
// back into the caller's slip, while cancel leaves the slip as it was. Postgiro1 and bankgiro1
// open no dialog and return 0.
TEST_F(LabelTest, EditGiroSlipReadOnlyLetsOnlyTheMessageChange) {
  TGiroRec slip;
  slip.Mottagare = "Klubben";
  slip.gtxt = "gammal text";
  {
    ScopedViewScript<GiroDialog> user([](GiroDialog& d) {
      for (int i = 0; i < kGiroEdits; ++i)
        EXPECT_EQ(d.Enabled(static_cast<E>(i)), static_cast<E>(i) == E::kText) << i;
      EXPECT_FALSE(d.PrintEnabled());
      d.EditChanged(E::kText, "ny text");
      d.BitBtn1Click();
    });
    EXPECT_EQ(EditGiroSlip(owner, Tgirotyp::bankgiro, true, slip), mr::kOk);
  }
  EXPECT_EQ(slip.gtxt.str(), "ny text");
  EXPECT_EQ(slip.Mottagare.str(), "Klubben");
  {
    ScopedViewScript<GiroDialog> user([](GiroDialog& d) {
      d.EditChanged(E::kText, "annan");
      d.BitBtn2Click();
    });
    EXPECT_EQ(EditGiroSlip(owner, Tgirotyp::plusgiro, false, slip), mr::kCancel);
  }
  EXPECT_EQ(slip.gtxt.str(), "ny text");
  ScopedViewScript<GiroDialog> none([](GiroDialog&) { ADD_FAILURE() << "no dialog"; });
  EXPECT_EQ(EditGiroSlip(owner, Tgirotyp::postgiro1, false, slip), 0);
  EXPECT_EQ(EditGiroSlip(owner, Tgirotyp::bankgiro1, false, slip), 0);
  EXPECT_EQ(none.shown, 0u);
}

// The file is filled to kMaxGiroSlips. A further "new" click is then refused with a status message
// and opens no dialog. After that, a giroP.DAT holding junk makes OpenGiroRegister show an error
// and no register, and the file is left byte for byte as it was.
TEST_F(GiroRegisterTest, The200thSlipIsRefusedAndAFileThatDoesNotOpenShowsNoRegister) {
  ASSERT_TRUE(OpenGiroFile(Tgirotyp::bankgiro));
  for (int i = 1; i <= kMaxGiroSlips; ++i) ASSERT_GT(test::AddSlip("Mottagare " + IntStrZero(i, 3), ""), 0);
  CloseGiroFile();
  ScopedViewScript<GiroDialog> dialogs([](GiroDialog&) { ADD_FAILURE() << "no dialog"; });
  std::string status;
  InRegister(Tgirotyp::bankgiro, [&](Reg& reg) {
    EXPECT_EQ(reg.Caption, "giroregister");
    EXPECT_EQ(reg.Count(), kMaxGiroSlips);
    reg.ERegFrameDlgnewbtnClick();
    status = reg.StatusText();
  });
  EXPECT_EQ(status, W("maxantalet uppnått kan ej addera registerpost!"));

  test::WriteFile(Path("giroP.DAT"), "trasig");
  ScopedViewScript<Reg> user([](Reg&) { ADD_FAILURE() << "no register"; });
  OpenGiroRegister(Tgirotyp::plusgiro, owner);
  EXPECT_EQ(MsgBuf.str(), "fel med girofilerna");
  EXPECT_EQ(test::ReadFile(Path("giroP.DAT")), "trasig");
}

}  // namespace
}  // namespace medl
