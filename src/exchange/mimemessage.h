// One e-mail message as it goes to the SMTP server: its addresses checked,
// its headers and its MIME body built. The sending unit (sendemail.h) hands
// the result to the server; nothing here touches the network.
//
//   MailMessage m;
//   m.from = {"kansli@orion.se", "OK Orion"};
//   m.to.push_back({"anna@example.se", "Anna Berg"});
//   m.subject = "Årsmöte";  m.body = "<p>Välkomna!</p>";
//   m.attachments.push_back({"/home/k/logo.png", MailDisposition::kInline});
//   std::string error;
//   if (auto wire = BuildMessage(m, error)) send(wire->envelope_from, wire->envelope_to, wire->text);
//
// Texts are Windows-1252, as everywhere in the program; on the wire the
// body is HTML in UTF-8 (base64), and display names, the subject and file
// names that are not plain ASCII are RFC 2047 encoded words in UTF-8. The
// message has no plain-text part. Bcc recipients are in the envelope only,
// never in a header. An inline picture is referred to from the HTML body by
// its file name: <img src="cid:logo.png">.
//
// Addresses are checked before anything is built: an address is a plain
// ASCII mailbox (local@domain, no display-name syntax, no blanks, no
// control characters); a display name, the subject and a file name may not
// hold control characters. A failed check names the field in `error`
// (English, as the sending unit's texts are) and builds nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace medl {

struct MailAddress {
  std::string address;  // "anna@example.se"
  std::string name;     // display name, may be empty
};

enum class MailDisposition : std::uint8_t { kAttachment = 0, kInline = 1 };

struct MailAttachment {
  std::string path;  // the file (Windows-1252 path)
  MailDisposition disposition = MailDisposition::kAttachment;
};

struct MailMessage {
  MailAddress from;
  std::vector<MailAddress> to;
  std::vector<MailAddress> cc;
  std::vector<MailAddress> bcc;
  std::optional<MailAddress> receipt;  // a read receipt is asked to this address
  int priority = 2;                    // 0 highest .. 4 lowest
  std::string subject;
  std::string body;  // HTML
  std::vector<MailAttachment> attachments;
};

// The message ready for the server.
struct WireMessage {
  std::string envelope_from;               // the From address
  std::vector<std::string> envelope_to;    // To, Cc and Bcc, each address once
  std::string text;                        // headers and body, CR LF line ends
};

// Whether the text (after trimming blanks) is a mailbox this unit sends to.
bool ValidMailAddress(std::string_view address);

// A header text as RFC 2047 encoded words of UTF-8 when it is not plain
// printable ASCII, else as it is; `phrase` (display names) also encodes a
// text holding characters that a phrase may not hold unquoted. The result
// may span several folded lines.
std::string EncodedHeaderText(std::string_view cp1252, bool phrase);

// "Thu, 16 May 2024 08:30:05 +0200": the local time now.
std::string MailDateNow();

// Checks the message, reads its files and builds it. Nothing when a check
// or a file fails; `error` then says which.
std::optional<WireMessage> BuildMessage(const MailMessage& message, std::string& error);

// Base64 of bytes, in lines of 76 characters ending in CR LF when
// `lines`, else in one piece.
std::string Base64(std::string_view bytes, bool lines = false);
// The bytes of a base64 text (line ends and blanks skipped); nothing when
// it is not base64.
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace medl
