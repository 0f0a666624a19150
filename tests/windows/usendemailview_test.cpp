/*
 * Tests the Qt send-email window against its form controller TFormSendEmail. The first test checks
 * that the view shows the form's pages, defaults and masked password, and that user edits reach
 * the form. The second runs a send on a held transport and checks that the window stays open until
 * the send ends. The last pair checks the window at scale 150 on small screens by starting the
 * disabled test once per screen size. FormScale, the SMTP transport and the fixed clock are shared
 * process state, and TearDown puts them back.
 */
#include "windows/usendemailview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/codepage.h"
#include "exchange/sendemail.h"
#include "forms/qt/qtscreenfit.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/qtscreen.h"
#include "kit/testservices.h"
#include "support/testsupport.h"

namespace medl {
namespace {

// A send that waits until the test lets it go.
class HeldTransport : public SmtpTransport {
 public:
  // Deliver polls every 5 ms until the test sets go, so the send stays in progress while the test
  // tries to close the window; go is atomic because another thread sets it while this loop reads
  // it.
  SmtpAttempt Deliver(const SmtpServer&, const WireMessage&, SmtpObserver&) override {
    while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return {true, "", true, false};
  }
  std::atomic<bool> go{false};
};

class EmailWindowTest : public test::ProcessTest {
 protected:
  // The screenshots are taken at the scale the run asks for; TearDown puts the scale back to 100.
  void SetUp() override {
    FormScale = test::ShotScale();
    // A fixed clock, so the log line checked below has a known time stamp.
    services_.clock.Set({2024, 5, 16, 4, 8, 30, 5, 0});
  }
  void TearDown() override {
    FormScale = 100;
    // held is local to its test, so the transport is cleared before it goes out of scope;
    // RunPostedWork drains anything the send posted.
    SetSmtpTransport(nullptr);
    RunPostedWork();
  }
  // Got before any widget is built, so a QApplication exists for the views.
  QApplication& app_ = test::App();
  ScopedTestServices services_;
};

TEST_F(EmailWindowTest, TheWindowShowsTheFormsPagesAndHidesThePassword) {
  TFormSendEmail form(nullptr);
  form.maillistBtnCaption = "medlems-email-message";
  form.edtPassword = "hemligt";
  QtSendEmailForm view(form);
  view.Refresh();
  EXPECT_EQ(view.windowTitle(), "SendEmail");
  auto* pages = view.findChild<QTabWidget*>("PageControl1");
  ASSERT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->tabText(0), "Configuration");
  EXPECT_EQ(pages->tabText(1), "Recipient");
  EXPECT_EQ(pages->tabText(2), "Log");
  EXPECT_EQ(pages->currentIndex(), 0);
  auto* password = view.findChild<QLineEdit*>("edtPassword");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->text(), "hemligt");
  EXPECT_EQ(view.findChild<QLineEdit*>("edtHost")->text(), "smtp.gmail.com");
  auto* encrypted = view.findChild<QComboBox*>("cmbEncrypted");
  ASSERT_EQ(encrypted->count(), 4);
  EXPECT_EQ(encrypted->itemText(2), "TSL");
  EXPECT_EQ(encrypted->currentText(), "SSL/TLS");
  EXPECT_EQ(view.findChild<QComboBox*>("cmbLogMode")->currentText(), "tLib");
  EXPECT_EQ(view.findChild<QComboBox*>("cmbPriority")->currentText(), "mpNormal");
  const auto presets = view.findChildren<QRadioButton*>();
  // The nine radio buttons are the server presets, and the first is checked when the window opens.
  ASSERT_EQ(presets.size(), 9);
  EXPECT_TRUE(presets[0]->isChecked());
  auto* maillist = view.findChild<QPushButton*>("maillistBtn");
  EXPECT_EQ(maillist->text(), "medlems-email-message");
  EXPECT_EQ(maillist->toolTip(), "skicka email-message till medlemmar med email");
  EXPECT_NE(view.findChild<QPlainTextEdit*>("mmMessage")->toPlainText().indexOf(QString::fromUtf8("Här skriver")), -1);
  test::Screenshot(view, "sendemail-configuration-" + std::to_string(test::ShotScale()));
  pages->setCurrentIndex(1);
  test::Screenshot(view, "sendemail-recipient-" + std::to_string(test::ShotScale()));

  // What the user does reaches the form.
  presets[7]->click();
  // Clicking a preset writes the preset's values to the form; Refresh then pulls them back into
  // the widgets, which is why the encryption combo reads "None".
  view.Refresh();  // as the form asks its view when it is shown
  EXPECT_EQ(form.edtHost, "smtp.elasticemail.com");
  EXPECT_EQ(encrypted->currentText(), "None");
  auto* to = view.findChild<QLineEdit*>("edtTo");
  to->setText(QString::fromUtf8("åsa@example.se"));
  // setText does not emit textEdited, which Qt sends only for user edits, so the test emits it by
  // hand.
  emit to->textEdited(to->text());
  EXPECT_EQ(form.edtTo, W("åsa@example.se"));
  view.findChild<QPlainTextEdit*>("mmMessage")->setPlainText("<p>ny</p>");
  EXPECT_EQ(form.mmMessage, "<p>ny</p>");
  // The signal is invoked directly, as if the user had picked the first priority.
  view.findChild<QComboBox*>("cmbPriority")->activated(0);
  EXPECT_EQ(form.cmbPriority, 0);
}

TEST_F(EmailWindowTest, TheWindowStaysOpenWhileABackgroundSendRuns) {
  HeldTransport held;
  SetSmtpTransport(&held);
  SetViewMaker<TFormSendEmail>([](TFormSendEmail& f) { return std::make_unique<QtSendEmailForm>(f); });
  bool closed_while_sending = false;
  bool log_shown = false;
  // Runs once the modal window appears, inside ShowModal's event loop.
  test::WhenModalShows([&](QWidget* window) {
    auto* view = static_cast<QtSendEmailForm*>(window);
    view->findChild<QLineEdit*>("edtFrom")->setText("kansli@orion.se");
    emit view->findChild<QLineEdit*>("edtFrom")->textEdited("kansli@orion.se");
    view->findChild<QLineEdit*>("edtTo")->setText("anna@example.se");
    emit view->findChild<QLineEdit*>("edtTo")->textEdited("anna@example.se");
    view->findChild<QPushButton*>("btnSendAsync")->click();
    log_shown = view->findChild<QTabWidget*>("PageControl1")->currentIndex() == 2;
    view->findChild<QPushButton*>("btnDone")->click();
    view->close();
    // Done and close come while Deliver is still held; the window must still be visible
    // afterwards.
    closed_while_sending = !view->isVisible();
    held.go = true;
    // After releasing the transport, the test pumps posted work until the one "Message sent!" box
    // shows. The second Done click then lets ShowModal return kOk.
    test::WaitFor([&] { RunPostedWork(); return services_.boxes.shown.size() == 1; });
    view->findChild<QPushButton*>("btnDone")->click();
  });
  TFormSendEmail form(nullptr);
  EXPECT_EQ(form.ShowModal(), mr::kOk);
  SetViewMaker<TFormSendEmail>({});
  EXPECT_TRUE(log_shown);
  EXPECT_FALSE(closed_while_sending);
  ASSERT_EQ(services_.boxes.shown.size(), 1u);
  EXPECT_EQ(services_.boxes.shown[0].text, "Message sent!");
  EXPECT_EQ(form.memoLog.back(), "16-05-2024 08:30:05 Message sent to 1 recipient(s)");
}

// At scale 150 on a small screen, fitted to it as every window is, each
// page shows whole with its buttons, and so do the buttons below.
TEST_F(EmailWindowTest, DISABLED_WholeAt150OnThisScreen) {
  // Disabled so that it runs only when started for one screen size; this assert stops it
  // otherwise.
  ASSERT_TRUE(test::OnTheScreenAskedFor());
  const ScopedScreenFit fitting;
  FormScale = 150;
  TFormSendEmail form(nullptr);
  form.maillistBtnCaption = "medlems-email-message";
  QtSendEmailForm view(form);
  view.Refresh();
  view.show();
  auto* pages = view.findChild<QTabWidget*>("PageControl1");
  for (int page = 0; page < pages->count(); ++page) {
    SCOPED_TRACE(pages->tabText(page).toStdString());
    pages->setCurrentIndex(page);
    // Events are processed so the page's layout settles before it is measured.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    test::ExpectWhole(view);
    test::Screenshot(view, "sendemail-small-" + std::string(std::getenv(test::kScreenAskedFor)) + "-" +
                               std::to_string(page));
  }
}

TEST(EmailWindowScreen, TheFormIsWholeAt150OnSmallScreens) {
  // Each size starts the disabled test by name on a screen of that size.
  for (const QSize screen : {QSize(1366, 768), QSize(1024, 600)}) {
    SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
    test::RunOnScreen(screen.width(), screen.height(), "EmailWindowTest.DISABLED_WholeAt150OnThisScreen");
  }
}

}  // namespace
}  // namespace medl
