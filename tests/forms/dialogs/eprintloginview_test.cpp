// The Qt window of the login dialog on the offscreen platform: it opens with
// its prompt, the user name offered and the password hidden, and what a
// user types and clicks reaches its controller.
#include "forms/dialogs/eprintloginview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/codepage.h"
#include "base/ulktypes.h"
#include "forms/main/qtformviews.h"
#include "kit/processtest.h"
#include "kit/qtapp.h"
#include "kit/testservices.h"

namespace medl {
namespace {

// Types the text into the edit, a key at a time, as a user does.
void TypeInto(QLineEdit* edit, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

class PrintLoginViewTest : public test::ProcessTest {
 protected:
  void SetUp() override {
    FormScale = test::ShotScale();
    InstallQtFormViews();
  }
  void TearDown() override {
    FormScale = 100;
    SetViewMaker<TPrintLoginDlg>({});
    SetQueueLogins(nullptr);
  }
  QApplication& app = test::App();
  ScopedTestServices services_;
};

TEST_F(PrintLoginViewTest, TheWindowAsksForThePasswordOfTheUserOfferedAndOkGivesWhatWasTyped) {
  std::string caption, prompt, status;
  bool hidden = false, focus_on_password = false;
  test::WhenModalShows([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    prompt = modal->findChild<QLabel*>("Label1")->text().toStdString();
    status = modal->findChild<QLabel*>("StatusBar1")->text().toStdString();
    auto* user = modal->findChild<QLineEdit*>("EditUser");
    auto* password = modal->findChild<QLineEdit*>("EditPassword");
    hidden = password->echoMode() == QLineEdit::Password;
    focus_on_password = modal->focusWidget() == password;
    EXPECT_EQ(user->text(), "anna");
    TypeInto(password, QString::fromUtf8("hemligt-å"));
    test::Screenshot(*modal, "inloggning-" + std::to_string(test::ShotScale()));
    modal->findChild<QPushButton*>("BitBtn1")->click();
  });
  const std::optional<QueueLogin> login = QueueLogins().Ask({"Kansliet", "localhost", "anna", true});
  EXPECT_EQ(caption, "inloggning");
  EXPECT_EQ(prompt, "Skrivaren \"Kansliet\" på utskriftsservern \"localhost\" kräver inloggning.");
  EXPECT_EQ(status, "Fel användarnamn eller lösenord: försök igen");
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(focus_on_password);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->user, "anna");
  EXPECT_EQ(login->password, W("hemligt-å"));
}

}  // namespace
}  // namespace medl
