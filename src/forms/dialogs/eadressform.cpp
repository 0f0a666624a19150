/*
 * Converts address blocks between code pages and between a block and the memo's CR LF text, and
 * drives the address dialog. Edits come in through MemoChanged, which stores the limited text and
 * a refusal message. OkClick turns the stored memo text back into the block, and EditAddress
 * copies it out only on OK.
 */
#include "forms/dialogs/eadressform.h"

#include <vector>

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"

namespace medl {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Every line break at the end goes: an empty block shows an empty memo, so
// what is typed into it starts on line 1.
std::string_view WithoutTrailingBreaks(std::string_view text) {
  while (text.ends_with(kCrLf)) text.remove_suffix(kCrLf.size());
  return text;
}

// The text cut at each CR LF; the rest after the last break is a line too.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Example: "a\r\nb" gives "a" and "b", while "a\r\n" gives "a" and an empty last line, which is
  // why trailing breaks are removed before AddressFromMemo calls Lines.
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find(kCrLf, at);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(at));
      return lines;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + kCrLf.size();
  }
}

}  // namespace

void AddressToOem(TAdress& address) {
  for (Strng22& line : address) line.assign(AnsiToOemText(line.view()));
}

void AddressToAnsi(TAdress& address) {
  for (Strng22& line : address) line.assign(OemToAnsiText(line.view()));
}

std::string AddressMemoText(const TAdress& address) {
  std::string text;
  for (const Strng22& line : address) text += line.str() + std::string(kCrLf);
  return std::string(WithoutTrailingBreaks(text));
}

TAdress AddressFromMemo(std::string_view text) {
  TAdress address;
  const std::vector<std::string_view> lines = Lines(WithoutTrailingBreaks(text));
  for (int i = 1; i <= kAddressLines && i <= static_cast<int>(lines.size()); ++i) address[i].assign(lines[i - 1]);
  return address;
}

std::string LimitAddressMemo(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  std::string limited;
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kAddressLines); ++i) {
    if (i > 0) limited += kCrLf;
    limited += lines[i].substr(0, kAddressLineMax);
  }
  return limited;
}

std::string AddressMemoRefusal(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.size() > static_cast<std::size_t>(kAddressLines))
    return W("adressen rymmer högst ") + IntStr(kAddressLines, 0) + " rader";
  for (std::string_view line : lines)
    if (line.size() > kAddressLineMax)
      return W("adressraden rymmer högst ") + IntStr(static_cast<std::int32_t>(kAddressLineMax), 0) + " tecken";
  return {};
}

TadressDlg::TadressDlg(const TAdress& address) : adress_(address), memo_(AddressMemoText(address)) {}

void TadressDlg::MemoChanged(std::string_view text) {
  memo_ = LimitAddressMemo(text);
  // The refusal is judged on the text as typed, not on the limited one, so it names what was cut.
  status_ = AddressMemoRefusal(text);
  if (!status_.empty()) Pip();
  Refresh();
}

void TadressDlg::OkClick() {
  adress_ = AddressFromMemo(memo_);
  Close(mr::kOk);
}

const FontRec& TadressDlg::MemoFont() const { return CurEtikettEnv.Printer.MediumFont; }

bool EditAddress(WindowHandle, TAdress& address) {
  TadressDlg dlg(address);
  const bool ok = dlg.ShowModal() == mr::kOk;
  if (ok) address = dlg.adress();
  return ok;
}

}  // namespace medl
