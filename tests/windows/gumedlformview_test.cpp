/*
 * Exercises the Qt member dialog view QtMedlDlg over a TmedlDlg form and the Qt register view
 * QtRegFormDlg over a TguMedlRegForm, feeding them real key presses, clicks, clipboard pastes and
 * popup choices. Each test builds the form, wraps it in a view and calls Refresh before reading
 * any widget. It then checks the widgets, the form's own text and the stored CurMedl against each
 * other. Screenshots are taken at test::ShotScale, the same scale the fixture writes into the
 * global FormScale.
 */
#include "windows/gumedlformview.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/codepage.h"
#include "forms/bases/eregformview.h"
#include "kit/faultfileops.h"
#include "kit/qtapp.h"
#include "model/gubuffers.h"
#include "oneclubtest.h"
#include "windows/gumedlreg.h"
#include "windowevents.h"

namespace medl {
namespace {

using F = TmedlDlg;

using test::U;

// The member dialog's window over the member file of a club "Alfa OK", at
// the form scale of a screenshot run.
class MemberWindowTest : public test::OneClubTest {
 protected:
  // SetUp sets FormScale only after the club is set up, then clears the current member record so
  // every dialog starts from an empty CurMedl.
  void SetUp() override {
    test::App();
    OneClubTest::SetUp();
    FormScale = static_cast<std::int16_t>(test::ShotScale());
    ClearMedlRec();
  }
  // FormScale is global and changed by SetUp and by single tests, so it is put back to 100 before
  // the club is torn down.
  void TearDown() override {
    FormScale = 100;
    OneClubTest::TearDown();
  }
};

TEST_F(MemberWindowTest, TheDialogShowsItsLabelledEditsInTabOrderAndRebuildsTheKeyWhenANameIsLeft) {
  // The second argument true opens the dialog as for a new member, which is why the member number
  // edit shows 9999.
  TmedlDlg form(nullptr, true);
  QtMedlDlg view(form);
  // Refresh fills the widgets from the form; the edits are read only after it.
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), "medlemsregister");
  EXPECT_EQ(view.toolTip(),
            U("högerklicka med musen i aktuellt fält för att kopiera in fält från föregående inmatningsformulär"));
  QLineEdit* last = view.Edit(F::edLastname);
  EXPECT_EQ(last->maxLength(), 30);
  EXPECT_EQ(view.Edit(F::edFirstname)->maxLength(), 14);
  EXPECT_EQ(view.Edit(F::edMail)->toolTip(), U("mobiltelefon och/eller emailadress för medlemmen"));
  EXPECT_EQ(view.Edit(F::edSoftnr)->text(), "9999");
  EXPECT_TRUE(view.Edit(F::edSortordn)->isReadOnly());
  EXPECT_TRUE(view.findChild<QPushButton*>("BitBtn1")->isDefault());
  // The number and the key are passed by the Tab key; the rest follow the table.
  EXPECT_EQ(view.Edit(F::edSoftnr)->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(view.Edit(F::edSortordn)->focusPolicy(), Qt::ClickFocus);
  // Tab order is checked field by field in the order of the field enum, from edFirstname up to the
  // one before edRankingPoints; the trace names the field that fails.
  for (int f = F::edFirstname; f < F::edRankingPoints; ++f)
    EXPECT_EQ(test::NextTabStop(view.Edit(static_cast<F::Field>(f))), view.Edit(static_cast<F::Field>(f + 1)))
        << F::Info(static_cast<F::Field>(f)).name;
  // The last edit hands Tab to the OK button BitBtn1, which is also the default button.
  EXPECT_EQ(test::NextTabStop(view.Edit(F::edRankingPoints)), view.findChild<QPushButton*>("BitBtn1"));

  // The edit keeps the upper case as typed, but leaving it rebuilds the key in proper case, padded
  // with spaces after the 13 letters of Berg-Svensson.
  test::TypeKeys(last, "BERG-SVENSSON");
  test::TabOutOf(last);
  EXPECT_EQ(last->text(), "BERG-SVENSSON");
  EXPECT_TRUE(view.Edit(F::edSortordn)->text().startsWith("Berg-Svensson     "));
  test::TypeKeys(view.Edit(F::edFirstname), "anna");
  test::TabOutOf(view.Edit(F::edFirstname));
  // The first name is proper-cased into CurMedl once its edit is left, while the last name edit
  // above still shows what was typed.
  EXPECT_EQ(CurMedl.firstname, "Anna");
  // The class edit forces upper case while typing, so no Tab is needed before the check.
  test::TypeKeys(view.Edit(F::edAktiv), "d21");
  EXPECT_EQ(view.Edit(F::edAktiv)->text(), "D21");
  // Points are typed with a decimal point and stored in hundredths: 12.5 becomes 1250, as checked
  // after OK.
  test::TypeKeys(view.Edit(F::edRankingPoints), "12.5");
  test::Screenshot(view, "medlem-" + std::to_string(test::ShotScale()));
  view.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(form.ModalResult(), mr::kOk);
  EXPECT_EQ(CurMedl.rankingpoints, 1250);
  EXPECT_EQ(CurMedl.aktiv, "D21");
}

TEST_F(MemberWindowTest, ACharacterWindows1252CannotHoldIsRefusedAsItIsTyped) {
  TmedlDlg form(nullptr, true);
  QtMedlDlg view(form);
  view.Refresh();
  QLineEdit* first = view.Edit(F::edFirstname);
  // Windows-1252 has ë but not ł, so the second key press is dropped. The edit, the form text and
  // the status line all show it.
  test::TypeKeys(first, U("Zoë"));
  test::TypeKeys(first, U("ł"));
  EXPECT_EQ(first->text(), U("Zoë"));
  EXPECT_EQ(form.Text(F::edFirstname), W("Zoë"));
  EXPECT_EQ(view.findChild<QLabel*>("StatusBar1")->text(), "fel vid inmatning, tecknet kan ej lagras");
  test::TypeKeys(first, U("’"));  // taken as the apostrophe the program writes for it
  EXPECT_EQ(form.Text(F::edFirstname), W("Zoë'"));
}

// The dialog opens as a change (false) over a member that already has a 10-character number. The
// edit allows 13 characters so the yyyymmdd-xxxx form fits.
TEST_F(MemberWindowTest, ThePersonalNumberEditTakesThe12DigitFormAndShowsWhatIsStoredOnceLeft) {
  CurMedl.persnr = "750101-1111";
  TmedlDlg form(nullptr, false);
  QtMedlDlg view(form);
  view.Refresh();
  QLineEdit* persnr = view.Edit(F::edPersonnr);
  EXPECT_EQ(persnr->maxLength(), 13);
  persnr->setFocus();
  test::ClearByKeys(persnr);
  test::TypeKeys(persnr, "19850312-1234");
  EXPECT_EQ(persnr->text(), "19850312-1234");
  test::TabOutOf(persnr);
  // Once left, the 12-digit form is shown as the field stores it, without the century.
  EXPECT_EQ(persnr->text(), "850312-1234");
  test::Screenshot(view, "medlem-persnr-" + std::to_string(test::ShotScale()));
  test::ClearByKeys(persnr);
  // With a plus sign the number cannot be read, and OK refuses it with the format message. CurMedl
  // keeps the last number taken in, not the refused one.
  test::TypeKeys(persnr, "19850312+12345");  // the edit takes 13
  EXPECT_EQ(persnr->text(), "19850312+1234");
  test::TabOutOf(persnr);
  view.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(form.ModalResult(), mr::kNone);
  EXPECT_EQ(view.findChild<QLabel*>("StatusBar1")->text(), U("fel på personnumret, ange yymmdd-xxxx"));
  EXPECT_EQ(CurMedl.persnr, "850312-1234");
  test::ClearByKeys(persnr);
  test::TypeKeys(persnr, "198503121234");
  // OK is clicked with focus still in the edit and no dash typed; the number is still taken and
  // stored in its 10-character form.
  view.findChild<QPushButton*>("BitBtn1")->click();  // OK straight from the edit
  EXPECT_EQ(form.ModalResult(), mr::kOk);
  EXPECT_EQ(CurMedl.persnr, "850312-1234");
}

// Typed as a user does: the 12-digit number, Tab on, OK. The edit shows
// the field's own form once left, and OK still knows the century typed.
TEST_F(MemberWindowTest, ATwelveDigitNumberAfterTodayIsRefusedAtOkAsTheWindowRunsIt) {
  // The clock is fixed in May 2024, so a birth date of 2025-01-01 lies after today.
  services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
  TmedlDlg form(nullptr, true);
  QtMedlDlg view(form);
  view.Refresh();
  QLineEdit* persnr = view.Edit(F::edPersonnr);
  test::TypeKeys(view.Edit(F::edLastname), "Berg");
  test::TabOutOf(view.Edit(F::edLastname));
  persnr->setFocus();
  test::TypeKeys(persnr, "20250101-1234");
  test::TabOutOf(persnr);
  // The edit shows the short form once left, yet OK still refuses the date, because the century
  // typed is kept.
  EXPECT_EQ(persnr->text(), "250101-1234");
  // Only the beep of this OK is counted.
  services_.beep.beeps.clear();
  view.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(form.ModalResult(), mr::kNone);
  EXPECT_EQ(view.findChild<QLabel*>("StatusBar1")->text(), U("fel på personnumret, födelsedagen är senare än idag"));
  // The failed OK moves focus to the personal number field.
  EXPECT_EQ(form.FocusField(), F::edPersonnr);
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
  test::Screenshot(view, "medlem-persnr-senare-" + std::to_string(test::ShotScale()));
  test::ClearByKeys(persnr);
  // A date in January 2024 is before the fixed today, so OK closes the dialog and stores the short
  // form.
  test::TypeKeys(persnr, "20240101-1234");
  test::TabOutOf(persnr);
  view.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(form.ModalResult(), mr::kOk);
  EXPECT_EQ(CurMedl.persnr, "240101-1234");
}

// An edit takes no more than its field holds, typed or pasted, and says so.
TEST_F(MemberWindowTest, TextBeyondAnEditsWidthIsNotTakenInAndTheStatusLineSaysSo) {
  TmedlDlg form(nullptr, true);
  QtMedlDlg view(form);
  view.Refresh();
  QLabel* status = view.findChild<QLabel*>("StatusBar1");
  QLineEdit* adress = view.Edit(F::edAdress);
  EXPECT_EQ(adress->maxLength(), 22);
  adress->setFocus();
  services_.beep.beeps.clear();
  // The address field holds 22 characters. The typed text has 23, so the final t is not taken in.
  test::TypeKeys(adress, U("c/o Åsa Öberg-Lindqvist"));
  // The status line is polled until it has text before anything is checked.
  test::WaitFor([&] { return !status->text().isEmpty(); });
  EXPECT_EQ(adress->text(), U("c/o Åsa Öberg-Lindqvis"));
  EXPECT_EQ(form.Text(F::edAdress), W("c/o Åsa Öberg-Lindqvis"));
  EXPECT_EQ(status->text(), U("fel vid inmatning, fältet rymmer högst 22 tecken"));
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
  test::Screenshot(view, "medlem-adress-" + std::to_string(test::ShotScale()));

  QLineEdit* ort = view.Edit(F::edAdrOrt);
  ort->setFocus();
  QApplication::clipboard()->setText(U("Storvreta-Björklinge"));
  // The paste goes through the same limit: the 20 characters of Storvreta-Björklinge are cut to
  // the 12 of Storvreta-Bj.
  ort->paste();
  test::WaitFor([&] { return status->text().contains("12"); });
  EXPECT_EQ(form.Text(F::edAdrOrt), W("Storvreta-Bj"));
  EXPECT_EQ(status->text(), U("fel vid inmatning, fältet rymmer högst 12 tecken"));
  test::TabOutOf(ort);
  view.findChild<QPushButton*>("BitBtn1")->click();
  EXPECT_EQ(CurMedl.adress.str(), W("C/O Åsa Öberg-Lindqvis"));  // as shown, in proper case
  EXPECT_EQ(CurMedl.ort.str(), W("Storvreta-Bj"));
}

TEST_F(MemberWindowTest, AChoiceInTheHistoryPopupReplacesTheEditsText) {
  // Category 1 is named SE. The dialog is built at scale 150 to check that the popup takes the
  // dialog's font scale.
  CurInfo.Category[1].Name = "SE";
  FormScale = 150;
  TmedlDlg form(nullptr, true);
  QtMedlDlg view(form);
  view.Refresh();
  QStringList offered;
  double popup_points = 0;
  // The single-shot timer runs once the popup's own event loop has it open. It records the offered
  // captions and the font size, then picks the second entry with Return.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    popup_points = menu->font().pointSizeF();
    for (QAction* a : menu->actions()) offered << a->text();
    menu->setActiveAction(menu->actions().at(1));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &enter);
  });
  view.ShowHistoryPopup(F::edAvgkod, QPoint(2, 2));
  // The edit's current text comes first, then the named fee categories.
  EXPECT_EQ(offered, (QStringList{"ZZ", "SE", "ZZ"}));
  EXPECT_DOUBLE_EQ(popup_points, 1.5 * QApplication::font().pointSizeF());  // the dialog's scale
  EXPECT_EQ(view.Edit(F::edAvgkod)->text(), "SE");
  // Only edits with a history popup get a custom context menu; the personal number edit keeps the
  // default one.
  EXPECT_EQ(view.Edit(F::edAvgkod)->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_EQ(view.Edit(F::edPersonnr)->contextMenuPolicy(), Qt::DefaultContextMenu);
}

// Two members are added directly to the file before the register is opened.
TEST_F(MemberWindowTest, TheRegisterListsItsMembersInTheFixedPitchFont) {
  AddMember("Berg-Svensson", "Anna");
  AddMember("Holm", "Per");
  auto reg = TERegFormDlg::Create<TguMedlRegForm>(nullptr, "medlvorp");
  QtRegFormDlg view(*reg);
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), "medlemsregister");
  auto* list = view.findChild<QListWidget*>("ERegListBox");
  ASSERT_EQ(list->count(), 2);
  // A list line pads the last name with dots to 20 and the first name to 12, each followed by a
  // space, then leaves 8 places for the empty class.
  EXPECT_EQ(list->item(0)->text(), "Berg-Svensson....... Anna........         ");
  test::Screenshot(view, "medlemsregister-" + std::to_string(test::ShotScale()));
}

// A member added on a full disk: the register's status line tells it
// with the reason and the file.
TEST_F(MemberWindowTest, TheRegistersStatusLineNamesAFullDisk) {
  AddMember("Holm", "Per");
  auto reg = TERegFormDlg::Create<TguMedlRegForm>(nullptr, "medlvorp");
  QtRegFormDlg view(*reg);
  view.Refresh();
  // File writes go through a FaultFileOps that, once armed, fails writes with the disk-full error
  // converted to a Windows error.
  FaultFileOps faults(&files_);
  SetFileOps(&faults);
  faults.Arm(FaultFileOps::kWrite, 1, FaultFileOps::Action::kFailOnward, WinErrorFromErrno(ENOSPC));
  // The scripted user types a last name and presses OK when the new member dialog is shown by the
  // Ny click.
  ScopedViewScript<TmedlDlg> user([](TmedlDlg& d) {
    test::MemberTyping(d).Type(F::edLastname, "Berg").Press(&TmedlDlg::BitBtn1Click);
  });
  reg->ERegFrameDlgnewbtnClick();
  // The normal file operations are restored before the view is refreshed, so the refresh reads the
  // files as they are.
  SetFileOps(&files_);
  view.Refresh();
  auto* status = view.findChild<QStatusBar*>("StatusBar1");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->currentMessage(), U("registerposten kunde ej sparas! Btree: Reparationsförsöket misslyckades "
                                        "(disken är full: \"Medl01.DIA\")"));
  // The refused member is not listed; only Holm remains.
  EXPECT_EQ(view.findChild<QListWidget*>("ERegListBox")->count(), 1);
  test::Screenshot(view, "medlemsregister-fulldisk-" + std::to_string(test::ShotScale()));
}

}  // namespace
}  // namespace medl
