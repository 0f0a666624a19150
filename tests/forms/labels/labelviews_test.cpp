// The Qt windows of the label dialog, the giro slip dialog and their
// registers on the offscreen platform: each shows the controls its layout
// names, in the fonts the slips print in, and hands the user's doings to its
// controller. With MEDL_SCREENSHOTS set they are saved for a person to look
// at (at the scale MEDL_FORM_SCALE names).
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <string>

#include "base/codepage.h"
#include "forms/bases/eregformview.h"
#include "forms/labels/eetikettform.h"
#include "forms/labels/eetikettformview.h"
#include "forms/labels/eetikettreg32.h"
#include "forms/labels/egiroform.h"
#include "forms/labels/egiroformview.h"
#include "forms/labels/egiroreg32.h"
#include "forms/labeltest.h"
#include "forms/main/qtformviews.h"
#include "forms/qt/qtformparts.h"
#include "kit/qtapp.h"

namespace medl {
namespace {

using test::Child;
using test::U;

// Creates the Qt application before the label fixture's set-up. FormScale follows the screenshot
// scale, so the expected font sizes are scaled by ShotScale / 100. TearDown sets FormScale back to
// 100 for the tests that follow.
class LabelViewTest : public test::LabelTest {
 protected:
  void SetUp() override {
    test::App();
    LabelTest::SetUp();
    FormScale = static_cast<std::int16_t>(test::ShotScale());
    scale_ = std::to_string(test::ShotScale());
  }
  void TearDown() override {
    FormScale = 100;
    LabelTest::TearDown();
  }
  // The scale as text, used as the suffix of the screenshot names.
  std::string scale_;
};

// The label's CRLF line ends are shown as LF in the memo, and typed text reaches the controller
// with CRLF again. Text of 250 characters is cut to 240 on Refresh, with one beep and a status
// message. Rejecting the dialog cancels and leaves CurEtikett unchanged.
TEST_F(LabelViewTest, TheLabelDialogShowsTheLabelInTheSetupsNormalFontAndForwardsTheUsersTyping) {
  CurEtikett.Etk = "Anna Alm\r\nStorgatan 1\r\n123 45 Orsa";
  TEtikettDlg dlg;
  QtEtikettDlg view(dlg);
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), "etikett");
  auto* memo = Child<QPlainTextEdit>(view, "etikettMemo");
  EXPECT_EQ(memo->toPlainText(), "Anna Alm\nStorgatan 1\n123 45 Orsa");
  EXPECT_EQ(memo->font().family(), "Courier New");
  EXPECT_EQ(memo->font().pointSize(), 12 * test::ShotScale() / 100);
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(memo->placeholderText().startsWith(U("<skriv in text för etiketten här>")));
  EXPECT_EQ(Child<QLabel>(view, "Image1")->toolTip(), U("klicka för att välja bild för etikett"));
  EXPECT_EQ(Child<QSpinBox>(view, "Edit1")->value(), 1);
  EXPECT_EQ(Child<QPushButton>(view, "printbtn")->text(), "S&kriv");
  EXPECT_EQ(test::NextTabStop(memo), Child<QSpinBox>(view, "Edit1"));
  test::Screenshot(view, "etikett-" + scale_);

  memo->setPlainText("Klubbstugan\nBox 1");
  EXPECT_EQ(dlg.MemoText(), "Klubbstugan\r\nBox 1");
  services.beep.beeps.clear();
  memo->setPlainText(QString(250, 'x'));
  view.Refresh();  // as the dialog does after each change when it is shown
  EXPECT_EQ(memo->toPlainText().size(), 240);  // what the label holds
  EXPECT_EQ(Child<QLabel>(view, "StatusBar1")->text(), U("fel vid inmatning, etiketten rymmer högst 240 tecken"));
  EXPECT_EQ(services.beep.beeps.size(), 1u);
  Child<QSpinBox>(view, "Edit1")->setValue(4);
  EXPECT_EQ(dlg.Copies(), 4);
  view.reject();  // Escape: the label as it was
  EXPECT_EQ(dlg.ModalResult(), mr::kCancel);
  EXPECT_EQ(CurEtikett.Etk.str(), "Anna Alm\r\nStorgatan 1\r\n123 45 Orsa");
}

// Plusgiro and postgiro use the same object names, and bankgiro has names of its own. Only
// postgiro has the reference edit "Edit1". Every case shows the same prepared slip, then types a
// payee and an amount and presses OK.
TEST_F(LabelViewTest, EachSlipDialogShowsTheControlsOfItsLayout) {
  struct Case {
    Tgirotyp kind;
    const char* object;
    const char* title;
    std::vector<const char*> edits;  // TillG, Mottagare, Lnr, EgetKonto
    const char* text;
    const char* address;
    const char* amount;
    const char* ok;
    const char* cancel;
    bool referens;
  } cases[] = {
      {Tgirotyp::plusgiro, "TplusgiroDlg", "plusgiroblankett", {"Edit2", "Edit3", "Edit5", "Edit4"}, "Memo2", "Memo1",
       "SpinEdit2", "BitBtn1", "BitBtn2", false},
      {Tgirotyp::postgiro, "TpostgiroDlg", "postgiroblankett", {"Edit2", "Edit3", "Edit5", "Edit4"}, "Memo2", "Memo1",
       "SpinEdit2", "BitBtn1", "BitBtn2", true},
      {Tgirotyp::bankgiro, "TbankgiroDlg", "bankgiro", {"tillgiro", "tillnamn1", "tillnamn2", "frombankgiro"},
       "girotext", "giroadress", "attbetala", "okBtn", "cancelBtn", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ClearGiroRec();
    CurGiro.TillG = "12345674";
    CurGiro.Mottagare = "Klubben";
    CurGiro.Lnr = "1";
    CurGiro.gtxt = "Medlemsavgift 2024\r\nTack!";
    CurGiro.gadrtxt = "Anna Alm\r\nStorgatan 1\r\n123 45 Orsa";
    CurGiro.AttBetala = "150";
    CurGiro.Referens = "4711";
    TGiroDlg dlg(owner, c.kind);
    QtGiroDlg view(dlg);
    view.Refresh();
    EXPECT_EQ(view.objectName(), c.object);
    EXPECT_EQ(view.windowTitle(), c.title);
    // findChild is used rather than Child because the reference edit is expected to be absent on
    // plusgiro and bankgiro.
    EXPECT_EQ(view.findChild<QLineEdit*>("Edit1") != nullptr, c.referens);
    EXPECT_EQ(Child<QLineEdit>(view, c.edits[0])->text(), "12345674");
    auto* payee = Child<QLineEdit>(view, c.edits[1]);
    EXPECT_EQ(payee->text(), "Klubben");
    EXPECT_EQ(payee->font().pointSize(), 16 * test::ShotScale() / 100);  // the big font
    EXPECT_EQ(Child<QLineEdit>(view, c.edits[2])->toolTip(),
              U("ange ev. littera för att skilja på flera blanketter med samma betalningsmottagare"));
    EXPECT_EQ(Child<QLineEdit>(view, c.edits[2])->maxLength(), 2);
    EXPECT_EQ(Child<QPlainTextEdit>(view, c.text)->toPlainText(), "Medlemsavgift 2024\nTack!");
    EXPECT_EQ(Child<QPlainTextEdit>(view, c.address)->font().pointSize(), 12 * test::ShotScale() / 100);
    auto* amount = Child<QSpinBox>(view, c.amount);
    EXPECT_EQ(amount->value(), 150);
    // The amount spin box's maximum follows the dialog's cap: 9999 on postgiro and 999999
    // otherwise.
    EXPECT_EQ(amount->maximum(), c.kind == Tgirotyp::postgiro ? 9999 : 999999);
    auto* ok = Child<QPushButton>(view, c.ok);
    EXPECT_EQ(ok->text(), "ok");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->toolTip(), U("spara aktuell blankett i  registret och återvänd"));
    EXPECT_EQ(Child<QPushButton>(view, c.cancel)->text(), "avbryt");
    EXPECT_EQ(Child<QPushButton>(view, "btnUtskrift")->text(), "utskrift");
    EXPECT_EQ(Child<QSpinBox>(view, "SpinEdit1")->value(), 1);
    test::Screenshot(view, std::string(c.title) + "-" + scale_);

    payee->setText("Orsa OK");
    // QLineEdit::setText does not emit textEdited, so the signal is emitted by hand to stand for
    // typing. That signal is what forwards the text to the controller.
    emit payee->textEdited("Orsa OK");
    EXPECT_EQ(dlg.EditText(GiroEdit::kMottagare), "Orsa OK");
    amount->setValue(200);
    EXPECT_EQ(dlg.Amount(), 200);
    // OK stores the typed fields into CurGiro, and the spin box value 200 is stored as the text
    // "200".
    ok->click();
    EXPECT_EQ(CurGiro.Mottagare.str(), "Orsa OK");
    EXPECT_EQ(CurGiro.AttBetala.str(), "200");
  }
}

// Read-only disables every bankgiro field except the message, and also the copies box and
// printing. OK stays enabled so that the message can be saved.
TEST_F(LabelViewTest, AReadOnlySlipLetsOnlyTheMessageBeTyped) {
  ClearGiroRec();
  TGiroDlg dlg(owner, Tgirotyp::bankgiro);
  dlg.SetReadOnly(true);
  QtGiroDlg view(dlg);
  view.Refresh();
  for (const char* name : {"tillgiro", "tillnamn1", "tillnamn2", "frombankgiro"})
    EXPECT_FALSE(Child<QLineEdit>(view, name)->isEnabled()) << name;
  EXPECT_FALSE(Child<QPlainTextEdit>(view, "giroadress")->isEnabled());
  EXPECT_FALSE(Child<QSpinBox>(view, "attbetala")->isEnabled());
  EXPECT_FALSE(Child<QSpinBox>(view, "SpinEdit1")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(view, "btnUtskrift")->isEnabled());
  EXPECT_TRUE(Child<QPlainTextEdit>(view, "girotext")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(view, "okBtn")->isEnabled());
  view.reject();
  EXPECT_EQ(dlg.ModalResult(), mr::kCancel);
}

// The address memo takes what the slip stores: typed on at its end, the
// character beyond is not taken in, and the status line says so.
TEST_F(LabelViewTest, TheSlipsAddressMemoTakesWhatTheSlipStoresAndSaysSo) {
  // Makes EditGiroSlip show the Qt view, so that WhenModalShows can drive the modal window.
  InstallQtFormViews();
  TGiroRec slip;
  std::string lines;
  while (lines.size() + 24 <= TGiroRec::kAddressMax - 1) lines += std::string(22, 'x') + "\r\n";
  // Lines are 22 x's plus CRLF, 24 characters each, added while they fit within kAddressMax - 1
  // characters. With the 316 that the status names, this gives 13 lines (312 characters) and then
  // 3 y's, for 315 in all.
  lines += std::string(TGiroRec::kAddressMax - 1 - lines.size(), 'y');  // one short of full
  slip.gadrtxt = lines;
  QString shown;
  QString told;
  bool at_end = false;
  test::WhenModalShows([&](QWidget* modal) {
    auto* memo = Child<QPlainTextEdit>(*modal, "giroadress");
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    services.beep.beeps.clear();
    test::TypeKeys(memo, "ab");
    shown = memo->toPlainText();
    at_end = memo->textCursor().atEnd();
    told = Child<QLabel>(*modal, "StatusBar1")->text();
    test::Screenshot(*modal, "bankgiro-adress-" + scale_);
    Child<QPushButton>(*modal, "okBtn")->click();
  });
  ASSERT_EQ(EditGiroSlip(owner, Tgirotyp::bankgiro, false, slip), mr::kOk);
  // Of the two typed keys only "a" is taken, since it makes 316 characters. The text is compared
  // in the memo's shown form.
  EXPECT_EQ(shown, ShownText(lines + "a"));
  EXPECT_TRUE(at_end);
  EXPECT_EQ(told, U("fel vid inmatning, adressen rymmer högst 316 tecken"));
  // Exactly one beep: for the refused "b".
  EXPECT_EQ(services.beep.beeps.size(), 1u);
  EXPECT_EQ(slip.gadrtxt.str(), lines + "a");
}

// The label register lists "Anna Alm" first of the three labels. The giro register lists each slip
// as its giro number padded with dots to 16 characters, then its key; an empty littera shows the
// payee alone.
TEST_F(LabelViewTest, TheRegistersShowTheirLines) {
  ASSERT_TRUE(OpenLabelFile());
  for (const char* text : {"Klubbstugan\r\nBox 1", "Anna Alm", "BITMAP/bilder/logga.png"}) test::AddLabel(text);
  {
    auto reg = TERegFormDlg::Create<TEEtikettRegForm>(owner, "medlvorp");
    QtRegFormDlg view(*reg);
    view.Refresh();
    EXPECT_EQ(view.windowTitle(), "etikettegister");
    auto* list = Child<QListWidget>(view, "ERegListBox");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "Anna Alm");
    test::Screenshot(view, "etikettregister-" + scale_);
  }
  CloseLabelFile();

  ASSERT_TRUE(OpenGiroFile(Tgirotyp::postgiro));
  test::AddSlip("Klubben", "1", "12345674");
  test::AddSlip("Klubben", "2", "18");
  test::AddSlip("Orsa Orienteringsklubb", "", "4711");
  auto reg = TERegFormDlg::Create<TEGiroRegForm>(owner, "medlvorp", Tgirotyp::postgiro);
  QtRegFormDlg view(*reg);
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), "giroregister");
  auto* list = Child<QListWidget>(view, "ERegListBox");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "12345674........ Klubben_1");
  EXPECT_EQ(list->item(2)->text(), "4711............ Orsa Orienteringsklubb");
  test::Screenshot(view, "giroregister-" + scale_);
}

}  // namespace
}  // namespace medl
