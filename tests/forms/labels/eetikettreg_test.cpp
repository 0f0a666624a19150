// The label register and the label dialog, driven as a user would: the
// register's and the dialog's windows are scripted views.
#include "forms/labels/eetikettreg32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/codepage.h"
#include "base/emsgtxt.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/eetikettform.h"
#include "forms/labeltest.h"
#include "forms/settings/choosers.h"
#include "kit/testchoosers.h"

namespace medl {
namespace {

using test::AddLabel;
using test::LabelTest;
using Reg = TERegFormDlg;
using Dlg = TEtikettDlg;

// Collects the register's rows from 0 to Count() - 1 in the order shown, so a test can compare the
// whole list at once.
std::vector<std::string> Lines(const Reg& reg) {
  std::vector<std::string> lines;
  for (int i = 0; i < reg.Count(); ++i) lines.push_back(reg.Line(i));
  return lines;
}

// The choosers member lives as long as the test, so it is in place before the register opens and
// until after it closes.
class LabelRegisterTest : public LabelTest {
 protected:
  // Opens the register; in it the user does what the script says.
  void InRegister(std::function<void(Reg&)> script) {
    // The script is set up before the register opens, so the register runs it when it is shown; it
    // stays in place only while this method runs.
    ScopedViewScript<Reg> user(std::move(script));
    OpenLabelRegister(owner);
    // Exactly one showing is expected, so a script that never ran fails the test instead of
    // passing silently.
    EXPECT_EQ(user.shown, 1u);
  }
  ScopedTestChoosers choosers;
};

TEST_F(LabelRegisterTest, NewLabelsAreListedByTheirFirstLineAndAnEmptyOneAsXXX) {
  // One dialog for each click of new: the first types a two-line label and accepts it, and the
  // second accepts with nothing typed, which the list then shows as XXX.
  ScopedViewScript<Dlg> dialogs({[](Dlg& d) {
                                   d.MemoChanged("Anna Alm\r\nStorgatan 1");
                                   d.BitBtn1Click();
                                 },
                                 [](Dlg& d) { d.BitBtn1Click(); }});
  std::vector<std::string> lines;
  std::string caption;
  InRegister([&](Reg& reg) {
    caption = reg.Caption;
    reg.ERegFrameDlgnewbtnClick();
    reg.ERegFrameDlgnewbtnClick();
    lines = Lines(reg);
  });
  EXPECT_EQ(caption, "etikettegister");
  EXPECT_EQ(lines, (std::vector<std::string>{"Anna Alm", "XXX"}));
  EXPECT_FALSE(LabelFileOpen());  // closed with the register
  // Reopening the file shows that both labels were stored in it, not only listed.
  ASSERT_TRUE(OpenLabelFile());
  EXPECT_EQ(LabelCount(), 2);
}

// The dialog refuses a first line that another label has, so that no label
// is stored without its key; an unchanged label is accepted on a change.
TEST_F(LabelRegisterTest, ADuplicateFirstLineIsRefusedInTheDialogAndAChangeKeepingItsOwnIsAccepted) {
  ASSERT_TRUE(OpenLabelFile());
  AddLabel("Anna");
  AddLabel("Berg\r\nGatan 2");
  CloseLabelFile();
  std::string refusal;
  bool still_open = false;
  // The first dialog is refused and stays open, since its ModalResult is still mr::kNone, and is
  // then cancelled. The second dialog changes the selected label while keeping its own first line.
  ScopedViewScript<Dlg> dialogs({[&](Dlg& d) {
                                   d.MemoChanged("Anna\r\nny rad");
                                   d.BitBtn1Click();
                                   refusal = d.StatusText();
                                   still_open = d.ModalResult() == mr::kNone;
                                   d.BitBtn2Click();
                                 },
                                 [](Dlg& d) {
                                   d.MemoChanged("Berg\r\nGatan 3");
                                   d.BitBtn1Click();
                                 }});
  InRegister([&](Reg& reg) {
    reg.ERegFrameDlgnewbtnClick();
    // Row 1 is "Berg", because rows are listed in key order with "Anna" first.
    reg.SetSelected(1, true);
    reg.ERegFrameDlgchangebtnClick();
  });
  EXPECT_EQ(refusal, W("Första raden \"Anna\" finns redan på en etikett. Måste vara unik."));
  EXPECT_TRUE(still_open);
  ASSERT_EQ(services.beep.beeps.size(), 2u);  // the refusal, then the default sound
  EXPECT_EQ(services.beep.beeps[0].frequency_hz, 440);
  EXPECT_EQ(services.beep.beeps[1].frequency_hz, 0);
  ASSERT_TRUE(OpenLabelFile());
  EXPECT_EQ(LabelCount(), 2);
  std::int32_t ref = 0;
  bool found = false, end = false;
  // The label is still found under "Berg", since the change kept its first line.
  LabelSeek(FindRtn, "Berg", ref, found, end);
  ASSERT_TRUE(found);
  EXPECT_EQ(CurEtikett.Etk.str(), "Berg\r\nGatan 3");
}

TEST_F(LabelRegisterTest, The300thLabelIsRefusedWhile299AreInUse) {
  ASSERT_TRUE(OpenLabelFile());
  // With kMaxLabels labels already stored, new only shows a status text; the dialog script fails
  // the test if a dialog is ever shown.
  for (int i = 1; i <= kMaxLabels; ++i) AddLabel("Etikett " + IntStrZero(i, 3));
  CloseLabelFile();
  ScopedViewScript<Dlg> dialogs([](Dlg&) { ADD_FAILURE() << "no dialog"; });
  std::string status;
  InRegister([&](Reg& reg) {
    reg.ERegFrameDlgnewbtnClick();
    status = reg.StatusText();
  });
  EXPECT_EQ(status, W("maxantalet uppnått kan ej addera registerpost!"));
  EXPECT_EQ(dialogs.shown, 0u);
}

TEST_F(LabelRegisterTest, AFileThatDoesNotOpenShowsNoRegisterButAStatusText) {
  // A file whose bytes are no label file keeps the register from opening, and comparing its bytes
  // afterwards shows that nothing was written over it.
  test::WriteFile(Path("Etikett.DAT"), "trasig");
  ScopedViewScript<Reg> user([](Reg&) { ADD_FAILURE() << "no register"; });
  OpenLabelRegister(owner);
  EXPECT_EQ(user.shown, 0u);
  EXPECT_EQ(MsgBuf.str(), "fel med Etikettfilerna");
  EXPECT_EQ(test::ReadFile(Path("Etikett.DAT")), "trasig");
}

TEST_F(LabelRegisterTest, TheSelectedLabelsPrintOnTheLabelSetupAsAJobOfTheirOwn) {
  TenthMmDevice();
  ASSERT_TRUE(OpenLabelFile());
  AddLabel("Anna");
  AddLabel("Berg");
  AddLabel("Cecilia");
  CloseLabelFile();
  // Rows 0 and 2 are Anna and Cecilia. Only selected rows print, in row order, into consecutive
  // cells.
  InRegister([&](Reg& reg) {
    reg.SetSelected(0, true);
    reg.SetSelected(2, true);
    reg.ERegFrameDlgprintbtnClick();
  });
  ASSERT_EQ(surfaces.jobs.size(), 1u);
  EXPECT_EQ(Job().request.title, "medlvorp:etiketter");
  const auto texts = PageTexts().at(0);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Anna");
  EXPECT_EQ(texts[1].text, "Cecilia");
  // The next cell, each centred: 2 + (600 - 4 * 28) / 2 and 704 + (600 - 7 * 28) / 2.
  EXPECT_EQ(texts[0].x, 246);
  EXPECT_EQ(texts[1].x, 906);
}

TEST_F(LabelTest, TheLabelDialogChoosesAPictureShowsItAndCancelPutsTheLabelBack) {
  ScopedTestChoosers choosers;
  // The picture is made 6 wide and 3 high, so a width of 6 shows the dialog loaded this very file.
  const std::string picture = Picture("Logga.png", 6, 3);
  choosers.pictures.answers = {picture};
  CurEtikett.Etk = "Anna";
  Dlg dlg;
  EXPECT_EQ(dlg.MemoText(), "Anna");
  EXPECT_TRUE(dlg.Picture().empty());
  dlg.Image1Click();
  EXPECT_EQ(dlg.MemoText(), "BITMAP" + picture);
  EXPECT_EQ(dlg.Picture().width, 6);
  EXPECT_EQ(dlg.StatusText(), "");
  dlg.Image1Click();  // cancelled: the picture stays
  // The chooser is offered the current picture as its starting file.
  EXPECT_EQ(choosers.pictures.asked.back().file, picture);
  EXPECT_EQ(dlg.Picture().width, 6);
  // 300 characters are cut to the label's limit of 240, with a status text and one beep.
  dlg.MemoChanged(std::string(300, 'x'));
  EXPECT_EQ(dlg.MemoText().size(), 240u);
  EXPECT_EQ(dlg.StatusText(), W("fel vid inmatning, etiketten rymmer högst 240 tecken"));  // and told
  EXPECT_EQ(services.beep.beeps.size(), 1u);
  // Cancel puts back the text the label had before the dialog opened, even after the picture and
  // the long text.
  dlg.BitBtn2Click();
  EXPECT_EQ(CurEtikett.Etk.str(), "Anna");

  services.beep.beeps.clear();
  // The prefix in lower case still marks a picture label; with its file missing, the dialog opens
  // with no picture, says why and beeps once.
  CurEtikett.Etk = "bitmap" + Path("saknas.png");
  Dlg missing;
  EXPECT_TRUE(missing.Picture().empty());
  EXPECT_EQ(missing.StatusText(), "kan ej ladda filen \"" + Path("saknas.png") + "\"");
  EXPECT_EQ(services.beep.beeps.size(), 1u);
}

TEST_F(LabelTest, PrintingFromTheDialogPrintsTheNumberAskedForEachWithTheSetupsCopies) {
  TenthMmDevice();
  CurEtikettEnv.Copies = 2;
  CurEtikett.Etk = "Anna";
  Dlg dlg;
  dlg.MemoChanged("Klubbstugan");
  // Three labels with the setup's two copies each give six texts on one page.
  dlg.CopiesChanged(3);
  dlg.printbtnClick();
  EXPECT_EQ(CurEtikett.Etk.str(), "Klubbstugan");  // taken in to print
  ASSERT_EQ(surfaces.jobs.size(), 1u);
  EXPECT_EQ(PageTexts().at(0).size(), 6u);
  // With zero asked for, print starts no job, so the count of jobs stays at one.
  dlg.CopiesChanged(0);
  dlg.printbtnClick();
  EXPECT_EQ(surfaces.jobs.size(), 1u);  // nothing for no labels
  dlg.BitBtn2Click();
  // Cancel after printing still brings back the text the label had when the dialog opened.
  EXPECT_EQ(CurEtikett.Etk.str(), "Anna");
}

}  // namespace
}  // namespace medl
