// The e-mail form "SendEmail": one HTML message through an SMTP server, to
// the addresses typed into the form, or ("medlems-email") to every picked
// member with an e-mail address, all in one message. The sending is the
// SendEmail unit's (sendemail.h); the form hands it its settings.
//
//   ShowSendEmailForm(owner);          // "skicka email": modal until "Done"
//
// Pages: "Configuration" (the server, a preset of nine providers, the
// log mode), "Recipient" (addresses, subject, priority, the HTML message,
// attachments and inline pictures), "Log". Below them the progress bar and
// "Save Configuration" / "Load Configuration".
//
// The settings file is sendemail.ini in the user's configuration folder
// (beside the configuration file), readable by the user only; it is read
// on "Load Configuration" and written on "Save Configuration" alone. The
// password is kept sealed (protectedtext.h); an unsealed one from an older
// file is taken as it stands and sealed by the next save. The password is
// never shown, logged or written in the clear.
//
// Members picked for "medlems-email" go in Bcc, so that none sees another's
// address; the club's own address (From) stands in To when the form names
// no To. While a background send runs the form sends nothing else and does
// not close.
//
// Texts are Windows-1252. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/services.h"
#include "forms/bases/emodal.h"

namespace medl {

// The form's view: it shows every component from the form's fields in
// Refresh and forwards every user event.
class SendEmailView : public ModalView {
 public:
  // Paints the progress bar at once, whatever else is pending.
  virtual void RepaintProgress() {}
};

// One preset of "Load Settings - Server SMTP".
struct SmtpPreset {
  const char* caption;
  const char* host;
  const char* port;
  int encryption;  // item of cmbEncrypted
};

inline constexpr std::array<const char*, 4> kEncryptedItems = {"None", "SSL", "TSL", "SSL/TLS"};
inline constexpr std::array<const char*, 2> kAuthItems = {"No", "Yes"};
inline constexpr std::array<const char*, 4> kLogModeItems = {"tComponent", "tLib", "tAll", "None"};
inline constexpr std::array<const char*, 5> kPriorityItems = {"mpHighest", "mpHigh", "mpNormal", "mpLow", "mpLowest"};
extern const std::array<SmtpPreset, 9> kSmtpPresets;

// The pages, in order.
enum class EmailPage : int { kConfiguration = 0, kRecipient = 1, kLog = 2 };

class TFormSendEmail : public TModalForm<TFormSendEmail, SendEmailView> {
 public:
  // Creates the form (FormCreate: the current preset applied, the page
  // "Configuration").
  explicit TFormSendEmail(WindowHandle owner);
  ~TFormSendEmail() override;

  // ---- The components' state ("Configuration") ----
  std::string edtFrom;
  std::string edtFromName;
  int cmbEncrypted = 0;  // item index; -1 shows no item
  std::string edtHost;
  std::string edtPort;
  int cmbAuth = 0;
  std::string edtUser;
  std::string edtPassword;  // shown as "*"
  std::string edtCaFile;    // a CA file for a private server; empty: the system's CA store
  int ragLoadSettings = 0;
  bool chkReceiptRecipient = false;
  int cmbLogMode = 1;
  // ---- "Recipient" ----
  std::string edtTo;
  std::string edtToName;
  std::string edtCc;
  std::string edtCcName;
  std::string edtBcc;
  std::string edtBccName;
  std::string edtSubject;
  int cmbPriority = 2;
  std::string mmMessage;  // the HTML body
  std::vector<std::string> lbAttachment;  // "ATTACHMENTS=<path>" or "INLINE=<path>"
  int lbAttachmentIndex = -1;             // the current line
  // ---- "Log" and below the pages ----
  std::vector<std::string> memoLog;
  std::int64_t progressMax = 100;
  std::int64_t progressPosition = 0;
  EmailPage page = EmailPage::kConfiguration;
  std::string maillistBtnCaption;
  std::string maillistBtnHint;

  // ---- Events ----
  void ragLoadSettingsClick(int index);
  void btnAttachmentClick();
  void btnInlineClick();
  void Remover1Click();
  void btnSendClick();
  void btnSendAsyncClick();
  void maillistBtnClick();
  void btnSaveConfigurationClick();
  void btnLoadConfigurationClick();
  // "Done": closes the form, unless a background send still runs.
  void btnDoneClick();
  // Whether the form may close now (not while a background send runs;
  // then the log says why). The view asks before the window closes.
  bool CanClose();

  // Hands every setting of the form to the SendEmail unit.
  void LoadSettings();
  // One line of the log: the date, the time and the text.
  void AddLog(const std::string& text);

  WindowHandle Owner() const { return owner_; }

 private:
  void FormCreate();
  void ApplyPreset(int index);
  void AddFiles(bool inline_pictures);
  // A background send still runs: a box says so and nothing starts.
  bool RefuseWhileSending();
  void ShowFailure(const std::string& text);

  WindowHandle owner_;
};

// "skicka email": the form, modal, its member button captioned
// "medlems-email-message".
void ShowSendEmailForm(WindowHandle owner);

// Where the form keeps its settings and the key of the password.
std::string SendEmailSettingsPath();
std::string SendEmailKeyPath();

}  // namespace medl
