// The login dialog a print server that asks for a user name and password is
// answered from, driven as a user drives it: what OK gives, and what it
// says when the server refused the login before or no user name is given.
#include "forms/dialogs/eprintlogin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/codepage.h"
#include "kit/processtest.h"
#include "kit/testservices.h"

namespace medl {
namespace {

class PrintLoginTest : public test::ProcessTest {
 protected:
  ScopedTestServices services_;
};

TEST_F(PrintLoginTest, OkGivesTheLoginTypedAndCancelNone) {
  const QueueLoginRequest request{"Kansliet", "localhost", "anna", false};
  struct Case {
    const char* what;
    std::string user, password;  // typed; an empty user keeps the one offered
    bool ok;
    std::optional<QueueLogin> login;
  } cases[] = {
      {"the user offered and a password", "", "hemligt", true, QueueLogin{"anna", "hemligt"}},
      {"another user", W("Örjan"), W("lösen"), true, QueueLogin{W("Örjan"), W("lösen")}},
      {"cancelled", "bo", "hemligt", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogQueueLogins logins;
    std::string prompt, status;
    ScopedViewScript<TPrintLoginDlg> user([&](TPrintLoginDlg& d) {
      prompt = d.Prompt();
      status = d.StatusText();
      EXPECT_EQ(d.User(), "anna");
      if (!c.user.empty()) d.UserChange(c.user);
      d.PasswordChange(c.password);
      if (c.ok) d.BitBtn1Click();
      else d.BitBtn2Click();
    });
    const std::optional<QueueLogin> login = logins.Ask(request);
    EXPECT_EQ(user.shown, 1u);
    EXPECT_EQ(prompt, W("Skrivaren \"Kansliet\" på utskriftsservern \"localhost\" kräver inloggning."));
    EXPECT_EQ(status, "");
    ASSERT_EQ(login.has_value(), c.login.has_value());
    if (login) {
      EXPECT_EQ(login->user, c.login->user);
      EXPECT_EQ(login->password, c.login->password);
    }
  }
}

TEST_F(PrintLoginTest, ARefusedLoginIsSaidAndNoUserNameIsNotTaken) {
  DialogQueueLogins logins;
  std::string status_at_start, status_after_empty;
  bool open_after_empty = false;
  ScopedViewScript<TPrintLoginDlg> user([&](TPrintLoginDlg& d) {
    status_at_start = d.StatusText();
    d.UserChange("");
    d.BitBtn1Click();
    open_after_empty = d.ModalResult() == mr::kNone;
    status_after_empty = d.StatusText();
    d.UserChange("anna");
    d.PasswordChange("nytt");
    d.BitBtn1Click();
  });
  const std::optional<QueueLogin> login = logins.Ask({"Kansliet", "localhost", "anna", true});
  EXPECT_EQ(status_at_start, W("Fel användarnamn eller lösenord: försök igen"));
  EXPECT_TRUE(open_after_empty);
  EXPECT_EQ(status_after_empty, W("Ange ett användarnamn"));
  EXPECT_EQ(services_.beep.beeps.size(), 1u);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->password, "nytt");
}

TEST_F(PrintLoginTest, WithoutAViewTheLoginIsDeclined) {
  SetViewMaker<TPrintLoginDlg>({});
  DialogQueueLogins logins;
  EXPECT_FALSE(logins.Ask({"Kansliet", "localhost", "anna", false}));
}

}  // namespace
}  // namespace medl
