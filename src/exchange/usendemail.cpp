/*
 * Builds the e-mail form's work on the shared TSendEmail sender: LoadSettings copies the form's
 * fields, handlers, recipients and attachments into the sender, and each send button calls it just
 * before sending. A send runs in the foreground or in the background; a member pick adds every
 * picked member with an address in Bcc. The form's settings go to one settings file, with the
 * password sealed by a key file beside it. While any background send is counted, the form refuses
 * foreground sends, member sends and closing.
 */
#include "exchange/usendemail.h"

#include <algorithm>
#include <charconv>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "base/userdirs.h"
#include "exchange/protectedtext.h"
#include "exchange/sendemail.h"
#include "forms/bases/clubpicks.h"
#include "forms/ixport/inifile.h"
#include "forms/print/ewrite32.h"
#include "model/gubuffers.h"

namespace medl {

// Each preset gives a name, a host, the port as the edit's text, and an index of the encryption
// combo that LoadSettings maps as 0 neither, 1 SSL, 2 TLS, 3 both; for example, entry 0 sets SSL
// and TLS on port 465, and the header says that port starts TLS from the first byte.
const std::array<SmtpPreset, 9> kSmtpPresets = {{
    {"Gmail", "smtp.gmail.com", "465", 3},
    {"Outlook/Office 365", "smtp.office365.com", "587", 2},
    {"Hotmail", "smtp-mail.outlook.com", "587", 2},
    {"Yahoo", "smtp.mail.yahoo.com", "587", 2},
    {"SendGrid", "smtp.sendgrid.net", "465", 2},
    {"LocalWeb", "email-ssl.com.br", "465", 2},
    {"SparkPost", "smtp.sparkpostmail.com", "587", 2},
    {"Elastic Email", "smtp.elasticemail.com", "587", 0},
    {"Mail", "smtp.mail.com", "465", 2},
}};

namespace {

constexpr const char* kCaption = "SendEmail";
constexpr const char* kConfiguration = "CONFIGURATION";
constexpr const char* kRecipient = "RECIPIENT";
constexpr int kDefaultPort = 587;

// The message memo's first text: an example of an HTML body.
std::string DemonstrationMessage() {
  return W("<html><body>\n"
           "<h3>Hej!</h3>\n"
           "<p>Här skriver du ditt meddelande till medlemmarna.</p>\n"
           "<p>En bild som lagts till med \"Inline\" visas så: <img src=\"cid:bild.png\"></p>\n"
           "<p>Med vänlig hälsning<br>föreningen</p>\n"
           "</body></html>");
}

// Keeps only the last two decimal digits: 7 gives "07" and 123 gives "23", since the tens digit is
// n / 10 % 10.
std::string TwoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10); }

// The port of the field, 587 when it is not a whole number.
int PortOf(std::string_view text) {
  const std::string t = TrimBlanks(text);
  int port = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), port);
  // The whole trimmed text must parse: " 465 " gives 465, while "58a" stops after 58 and so gives
  // 587. An empty text, or a number too large for int (from_chars then reports out of range), also
  // gives 587.
  return !t.empty() && ec == std::errc() && end == t.data() + t.size() ? port : kDefaultPort;
}

// An item index as stored, and back: one outside the items shows no item.
int ItemIndex(int stored, std::size_t items) { return stored >= 0 && stored < static_cast<int>(items) ? stored : -1; }

// The keys of the settings file kept as the text of an edit, and those kept
// as the item index of a combo box. The password, the read confirmation
// and the message have their own forms.
struct TextSetting {
  const char* section;
  const char* key;
  std::string TFormSendEmail::*field;
};
struct ItemSetting {
  const char* section;
  const char* key;
  int TFormSendEmail::*field;
  std::size_t items;
};
// LoadSettings and SaveConfiguration walk these two tables, reading and writing each field through
// its member pointer, so a setting added here is both saved and loaded.
const TextSetting kTextSettings[] = {
    {kConfiguration, "from", &TFormSendEmail::edtFrom},       {kConfiguration, "from_name", &TFormSendEmail::edtFromName},
    {kConfiguration, "smtp_host", &TFormSendEmail::edtHost},  {kConfiguration, "smtp_port", &TFormSendEmail::edtPort},
    {kConfiguration, "smtp_user", &TFormSendEmail::edtUser},  {kConfiguration, "ca_file", &TFormSendEmail::edtCaFile},
    {kRecipient, "to", &TFormSendEmail::edtTo},                {kRecipient, "to_name", &TFormSendEmail::edtToName},
    {kRecipient, "cc", &TFormSendEmail::edtCc},                {kRecipient, "cc_name", &TFormSendEmail::edtCcName},
    {kRecipient, "bcc", &TFormSendEmail::edtBcc},              {kRecipient, "bcc_name", &TFormSendEmail::edtBccName},
    {kRecipient, "subject", &TFormSendEmail::edtSubject},
};
// `items` bounds the stored index when loading, so a value outside the combo's items becomes -1.
const ItemSetting kItemSettings[] = {
    {kConfiguration, "encrypted", &TFormSendEmail::cmbEncrypted, kEncryptedItems.size()},
    {kConfiguration, "smtp_auth", &TFormSendEmail::cmbAuth, kAuthItems.size()},
    {kConfiguration, "type_log", &TFormSendEmail::cmbLogMode, kLogModeItems.size()},
    {kRecipient, "priority", &TFormSendEmail::cmbPriority, kPriorityItems.size()},
};
constexpr const char* kPasswordKey = "smtp_password";
constexpr const char* kReceiptKey = "read_confirmation";
constexpr const char* kMessageKey = "message";

}  // namespace

// The settings file and the password's key file both live in the configuration folder;
// SaveConfiguration creates that folder before writing.
std::string SendEmailSettingsPath() { return ConfigFolder() + "/sendemail.ini"; }
std::string SendEmailKeyPath() { return ConfigFolder() + "/sendemail.key"; }

TFormSendEmail::TFormSendEmail(WindowHandle owner) : owner_(owner) {
  mmMessage = DemonstrationMessage();
  maillistBtnCaption = "medlems-email";
  maillistBtnHint = "skicka email-message till medlemmar med email";
  FormCreate();
}

TFormSendEmail::~TFormSendEmail() {
  // The shared sender keeps no handler of a form that is gone.
  TSendEmail& mail = TSendEmail::New();
  // The sender outlives the form, and LoadSettings gave it handlers that capture `this`. These
  // calls replace them with empty handlers and keep the current log mode.
  mail.OnLog({}, mail.log_mode());
  mail.OnWorkBegin({});
  mail.OnWork({});
  mail.OnWorkEnd({});
}

void TFormSendEmail::FormCreate() {
  // Fills host, port, encryption and authentication from the preset selected in ragLoadSettings;
  // ApplyPreset does nothing for an index outside the table.
  ApplyPreset(ragLoadSettings);
  page = EmailPage::kConfiguration;
}

void TFormSendEmail::ApplyPreset(int index) {
  if (index < 0 || index >= static_cast<int>(kSmtpPresets.size())) return;
  const SmtpPreset& p = kSmtpPresets[static_cast<std::size_t>(index)];
  edtHost = p.host;
  edtPort = p.port;
  cmbEncrypted = p.encryption;
  // Every preset turns authentication on, which LoadSettings passes on as Auth(true).
  cmbAuth = 1;
}

void TFormSendEmail::ragLoadSettingsClick(int index) {
  ragLoadSettings = index;
  ApplyPreset(index);
  Refresh();
}

void TFormSendEmail::AddFiles(bool inline_pictures) {
  FileDialogRequest request;
  request.owner = Handle() ? Handle() : owner_;
  request.title = inline_pictures ? "Inline" : "Attachment";
  request.folder = Konfig.IxportDir.empty() ? DocumentsFolder() : Konfig.IxportDir.str();
  request.must_exist = true;
  if (inline_pictures) request.filter = "Bilder|*.png;*.jpg;*.jpeg;*.gif|Alla filer|*";
  // The prefix records the disposition; LoadSettings splits each line at its first '=' to get the
  // disposition and the path back.
  for (const std::string& path : FileChooser().ChooseMany(request))
    lbAttachment.push_back((inline_pictures ? "INLINE=" : "ATTACHMENTS=") + path);
  Refresh();
}

void TFormSendEmail::btnAttachmentClick() { AddFiles(false); }
void TFormSendEmail::btnInlineClick() { AddFiles(true); }

void TFormSendEmail::Remover1Click() {
  if (lbAttachmentIndex < 0 || lbAttachmentIndex >= static_cast<int>(lbAttachment.size())) return;
  lbAttachment.erase(lbAttachment.begin() + lbAttachmentIndex);
  // Keeps the selection on the same position, or on the new last item after removing the last one;
  // when the list becomes empty the index is -1.
  lbAttachmentIndex = std::min(lbAttachmentIndex, static_cast<int>(lbAttachment.size()) - 1);
  Refresh();
}

void TFormSendEmail::AddLog(const std::string& text) {
  const LocalDateTime now = Clock().Now();
  // Stamps each line as day-month-year hour:minute:second, for example "05-03-2024 09:07:02 text",
  // with the year as four digits.
  memoLog.push_back(TwoDigits(now.day) + "-" + TwoDigits(now.month) + "-" + IntStrZero(now.year, 4) + " " +
                    TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second) + " " + text);
  Refresh();
}

void TFormSendEmail::LoadSettings() {
  TSendEmail& mail = TSendEmail::New();
  // Clear drops the previous send's recipients, attachments, subject and message, so only what the
  // fields hold now is sent.
  mail.Clear();
  const int mode = ItemIndex(cmbLogMode, kLogModeItems.size());
  // A log-mode index outside the combo's items gives -1, and the sender then logs nothing
  // (kLogNone).
  mail.OnLog([this](const std::string& text) { AddLog(text); }, mode < 0 ? kLogNone : mode);
  mail.OnWorkBegin([this](std::int64_t size) {
    progressMax = size;
    progressPosition = 0;
    Refresh();
    if (view()) view()->RepaintProgress();
  });
  mail.OnWork([this](std::int64_t sent) {
    progressPosition = sent;
    Refresh();
    if (view()) view()->RepaintProgress();
  });
  mail.OnWorkEnd([this] {
    progressPosition = progressMax;
    Refresh();
    if (view()) view()->RepaintProgress();
  });
  mail.From(edtFrom, edtFromName);
  mail.AddTo(edtTo, edtToName);
  mail.AddCC(edtCc, edtCcName);
  mail.AddBCC(edtBcc, edtBccName);
  const int priority = ItemIndex(cmbPriority, kPriorityItems.size());
  // An unset or out-of-range priority falls back to 2, the middle of the 0..4 range.
  mail.Priority(priority < 0 ? 2 : priority);
  mail.Subject(edtSubject);
  mail.Message(mmMessage, true);
  if (chkReceiptRecipient) mail.AddReceiptRecipient(edtFrom, edtFromName);
  for (const std::string& line : lbAttachment) {
    // Only the first '=' separates the prefix, so a path that contains '=' stays whole; a line
    // whose prefix is neither ATTACHMENTS nor INLINE is skipped.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string kind = line.substr(0, eq);
    if (kind == "ATTACHMENTS") mail.AddAttachment(line.substr(eq + 1), MailDisposition::kAttachment);
    else if (kind == "INLINE") mail.AddAttachment(line.substr(eq + 1), MailDisposition::kInline);
  }
  mail.Host(TrimBlanks(edtHost));
  mail.Port(PortOf(edtPort));
  mail.Auth(cmbAuth == 1);
  mail.UserName(edtUser);
  mail.Password(edtPassword);
  // Item 3 sets both flags, item 0 neither, so with item 0 nothing is encrypted.
  mail.SSL(cmbEncrypted == 1 || cmbEncrypted == 3);
  mail.TLS(cmbEncrypted == 2 || cmbEncrypted == 3);
  mail.CaFile(TrimBlanks(edtCaFile));
}

void TFormSendEmail::ShowFailure(const std::string& text) { MessageBoxes().Show(text, kCaption, mb::kOk | mb::kIconHand); }

bool TFormSendEmail::RefuseWhileSending() {
  // BackgroundSends counts background sends not yet completed on the main thread, so a foreground
  // send cannot replace a message that a background send still has to report on.
  if (TSendEmail::New().BackgroundSends() == 0) return false;
  MessageBoxes().Show("A message is being sent in the background. Wait until it has been sent.", kCaption,
                      mb::kOk | mb::kIconExclamation);
  return true;
}

void TFormSendEmail::btnSendClick() {
  if (RefuseWhileSending()) return;
  page = EmailPage::kLog;
  LoadSettings();
  Refresh();
  // Send returns an empty text on success; any other text is the failure and goes to a message
  // box, while the log page shows the dialogue.
  if (const std::string failure = TSendEmail::New().Send(); !failure.empty()) ShowFailure(failure);
}

void TFormSendEmail::btnSendAsyncClick() {
  page = EmailPage::kLog;
  LoadSettings();
  Refresh();
  // SendAsync sends a copy, so the fields may change at once. The completion runs later on the
  // main thread, and CanClose keeps the form open until the count drops back to zero.
  TSendEmail::New().SendAsync([this](bool error, const std::string& text) {
    if (error) ShowFailure(text);
    else MessageBoxes().Show("Message sent!", kCaption, mb::kOk | mb::kIconAsterisk);
    Refresh();
  });
}

void TFormSendEmail::maillistBtnClick() {
  if (RefuseWhileSending()) return;
  MedlPickOptions options;
  options.emailonly = true;
  options.multi = true;
  options.sorter = true;
  options.filter = true;
  options.fforce = true;
  const WindowHandle owner = Handle() ? Handle() : owner_;
  std::unique_ptr<TEPick> pick = PickMembers(owner, W("Emaila medlem(mar)"), options);
  if (!pick || !pick->OkExec()) return;
  page = EmailPage::kLog;
  LoadSettings();
  TSendEmail& mail = TSendEmail::New();
  int members = 0;
  // Every picked member with a record: one that cannot be read is passed
  // over, and the walk goes on to the next.
  for (int i = 0; i < pick->Antal() && !PrintAborted(); ++i) {
    // A member is skipped when GetPickData answers zero or less or the address is blank; the name
    // and address are read from CurMedl after that call.
    if (pick->GetPickData(i) <= 0 || TrimBlanks(CurMedl.emailadr.view()).empty()) continue;
    const std::string address = CurMedl.emailadr.str();
    mail.AddBCC(address, CurMedl.firstname.str() + " " + CurMedl.lastname.str() + " (" + address + ")");
    ++members;
  }
  if (members == 0) {
    // LoadSettings has already replaced the sender's message and recipients here, even though
    // nothing is sent.
    AddLog("None of the picked members could be read: nothing was sent");
    return;
  }
  // When the To field added nobody, the sender's own address becomes the visible recipient, and
  // the members stay hidden in Bcc.
  if (mail.message().to.empty()) mail.AddTo(edtFrom, edtFromName);
  AddLog("The message goes to " + std::to_string(members) + " member(s) in Bcc");
  if (const std::string failure = mail.Send(); !failure.empty()) ShowFailure(failure);
}

void TFormSendEmail::btnSaveConfigurationClick() {
  const std::string path = SendEmailSettingsPath();
  MakeFolders(ConfigFolder());
  std::string stored_password;
  // The password is sealed before anything is written, so a failed seal leaves the file as it was;
  // an empty password is stored as an empty value.
  if (!edtPassword.empty()) {
    std::string error;
    const std::optional<std::string> sealed = ProtectText(edtPassword, SendEmailKeyPath(), error);
    if (!sealed) {
      ShowFailure("The settings were not saved: " + error);
      return;
    }
    stored_password = *sealed;
  }
  TIniFile ini(path);
  for (const TextSetting& t : kTextSettings) ini.WriteString(t.section, t.key, this->*t.field);
  for (const ItemSetting& c : kItemSettings) ini.WriteInteger(c.section, c.key, this->*c.field);
  ini.WriteString(kConfiguration, kPasswordKey, stored_password);
  ini.WriteBool(kConfiguration, kReceiptKey, chkReceiptRecipient);
  // EscapeLines lets the multi-line message be stored as one value; LoadConfiguration reverses it
  // with UnescapeLines.
  ini.WriteString(kRecipient, kMessageKey, EscapeLines(mmMessage));
  // Nothing reaches the disk before UpdateFile; a nonzero result is reported with the path and the
  // error number.
  if (const int e = ini.UpdateFile(); e != 0) {
    ShowFailure("The settings could not be written to " + path + " (error " + std::to_string(e) + ")");
    return;
  }
  AddLog("Settings saved in " + path);
}

void TFormSendEmail::btnLoadConfigurationClick() {
  const std::string path = SendEmailSettingsPath();
  const TIniFile ini(path);
  // On a read error no field changes.
  if (ini.ReadError() != 0) {
    ShowFailure("The settings file " + path + " cannot be read (error " + std::to_string(ini.ReadError()) + ")");
    return;
  }
  // The field's current value is the default, so a missing key leaves that field as it was.
  for (const TextSetting& t : kTextSettings) this->*t.field = ini.ReadString(t.section, t.key, this->*t.field);
  for (const ItemSetting& c : kItemSettings)
    this->*c.field = ItemIndex(ini.ReadInteger(c.section, c.key, this->*c.field), c.items);
  if (ini.ValueExists(kConfiguration, kPasswordKey)) {
    std::string password;
    // A plain value is still used, but the log suggests saving again. A value this user's key
    // cannot open leaves the password field unchanged.
    switch (UnprotectText(ini.ReadString(kConfiguration, kPasswordKey, ""), SendEmailKeyPath(), password)) {
      case StoredSecret::kPlain:
        edtPassword = password;
        if (!password.empty()) AddLog("The password was stored unsealed; Save Configuration stores it sealed");
        break;
      case StoredSecret::kProtected: edtPassword = password; break;
      case StoredSecret::kUnreadable:
        AddLog("The stored password cannot be opened with this user's key; enter it again");
        break;
    }
  }
  chkReceiptRecipient = ini.ReadBool(kConfiguration, kReceiptKey, chkReceiptRecipient);
  if (ini.ValueExists(kRecipient, kMessageKey)) mmMessage = UnescapeLines(ini.ReadString(kRecipient, kMessageKey, ""));
  // A file lacking both sections counts as nothing saved, even though reading it succeeded.
  AddLog((ini.SectionExists(kConfiguration) || ini.SectionExists(kRecipient) ? "Settings loaded from "
                                                                               : "No settings saved in ") + path);
  Refresh();
}

bool TFormSendEmail::CanClose() {
  // The form stays open while a background send is counted; the beep and the log line tell the
  // user why.
  if (TSendEmail::New().BackgroundSends() == 0) return true;
  Pip();
  AddLog("A message is still being sent; the form can close when it has been sent");
  return false;
}

void TFormSendEmail::btnDoneClick() {
  if (CanClose()) Close(mr::kOk);
}

void ShowSendEmailForm(WindowHandle owner) {
  // The form lives on the stack for the modal run, and the caption set after construction replaces
  // the one the constructor gave.
  TFormSendEmail form(owner);
  form.maillistBtnCaption = "medlems-email-message";
  form.ShowModal();
}

}  // namespace medl
