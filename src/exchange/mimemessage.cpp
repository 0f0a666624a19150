/*
 * Builds the wire form of one e-mail from a MailMessage. BuildMessage first checks every address,
 * name and the subject with the validators here, then collects the envelope recipients, reads each
 * attachment and base64-encodes the HTML body and the files into parts. Inline pictures join the
 * body in a multipart/related, other files wrap that in a multipart/mixed, and the headers are
 * written last using the Content-Type that this nesting produced. Header texts pass through
 * EncodedHeaderText, which turns non-ASCII Windows-1252 into UTF-8 encoded words. Base64 and
 * FromBase64 also serve the secret store; nothing is kept between calls.
 */
#include "exchange/mimemessage.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/codepage.h"
#include "base/fileops.h"

namespace medl {
namespace {

// Standard base64 alphabet; the index of a character is its 6-bit value, which FromBase64 recovers
// by pointer difference.
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Longest whole address ValidMailAddress accepts, in bytes.
constexpr std::size_t kMaxAddress = 254;
// Longest local part (before the '@') accepted.
constexpr std::size_t kMaxLocalPart = 64;
// Longest single domain label accepted.
constexpr std::size_t kMaxLabel = 63;
// Bytes of UTF-8 per encoded word: 45 bytes give 60 base64 characters, so
// that "=?UTF-8?B?" ... "?=" stays within 75.
constexpr std::size_t kWordBytes = 45;
// 64 MiB; ReadFileBytes refuses a larger file before reading any of it.
constexpr std::int64_t kMaxAttachment = 64LL * 1024 * 1024;

// ASCII letters and digits plus the listed specials. Each caller rules out bytes above 127 first,
// since std::isalnum on those depends on the locale.
bool IsAtext(unsigned char c) {
  return std::isalnum(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Dot-separated atoms: no leading, trailing or doubled dot, only ASCII atom characters. s[i + 1]
// stays in range because the last character is known not to be a dot. Example: "anna.berg" passes,
// "anna..berg" fails at the first of the two dots.
bool ValidDotAtom(std::string_view s) {
  if (s.empty() || s.front() == '.' || s.back() == '.') return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '.') {
      if (s[i + 1] == '.') return false;
    } else if (c > 127 || !IsAtext(c)) {
      return false;
    }
  }
  return true;
}

// Either a bracketed literal holding only digits and dots, or labels of letters, digits and
// hyphens, 1 to 63 bytes each, not starting or ending with a hyphen, 253 bytes in all.
bool ValidDomain(std::string_view d) {
  if (d.size() >= 3 && d.front() == '[' && d.back() == ']') {  // an address literal: [192.0.2.1]
    const std::string_view ip = d.substr(1, d.size() - 2);
    return !ip.empty() && std::all_of(ip.begin(), ip.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
  }
  if (d.empty() || d.size() > 253) return false;
  std::size_t start = 0;
  // Walks label by label; the last label ends at the text's end (npos clamped to size), after
  // which start passes size and the loop ends. A trailing dot leaves an empty last label and
  // fails. Example: "mail.example.se" yields "mail", "example" and "se".
  while (start <= d.size()) {
    const std::size_t dot = std::min(d.find('.', start), d.size());
    const std::string_view label = d.substr(start, dot - start);
    if (label.empty() || label.size() > kMaxLabel || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    start = dot + 1;
  }
  return true;
}

// A control character (or DEL) anywhere.
bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || b == 127;
  });
}

// Printable ASCII only (32 to 126), so any Windows-1252 byte above 127 makes a text need encoding.
bool PlainPrintable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 32 && b < 127;
  });
}

// Characters a display name may hold without quoting or encoding.
bool PlainPhrase(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Blanks and ASCII atom characters only; a name such as "Berg, Anna" holds a comma and is
    // therefore sent as encoded words rather than quoted.
    return b == ' ' || (b < 128 && IsAtext(b));
  });
}

// UTF-8 cut into pieces of at most n bytes, never inside a character.
std::vector<std::string> Utf8Pieces(const std::string& utf8, std::size_t n) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t end = std::min(at + n, utf8.size());
    while (end < utf8.size() && end > at && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    pieces.push_back(utf8.substr(at, end - at));
    at = end;
  }
  return pieces;
}

std::string FileNameOf(const std::string& path) {
  // Only '/' separates; without one the whole path is the name.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Media type from the extension, compared case-insensitively: "Logo.PNG" gives image/png; no dot
// or an unknown extension gives application/octet-stream.
std::string ContentTypeOf(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  const std::string ext = dot == std::string::npos ? "" : LowerAscii(name.substr(dot + 1));
  static const std::pair<const char*, const char*> kTypes[] = {
      {"png", "image/png"},        {"jpg", "image/jpeg"},  {"jpeg", "image/jpeg"}, {"gif", "image/gif"},
      {"bmp", "image/bmp"},        {"svg", "image/svg+xml"}, {"pdf", "application/pdf"},
      {"htm", "text/html"},        {"html", "text/html"},  {"txt", "text/plain"},  {"csv", "text/csv"},
      {"xml", "application/xml"},  {"zip", "application/zip"},
  };
  for (const auto& [e, type] : kTypes)
    if (ext == e) return type;
  return "application/octet-stream";
}

// The whole file, through the file operations; an error text when it cannot
// be read.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  FileOps& ops = CurrentFileOps();
  int handle = -1;
  if (ops.OpenExisting(path, true, true, handle) != 0) {
    error = "Cannot open the attachment " + path;
    return false;
  }
  std::int64_t size = 0;
  int e = ops.Size(handle, size);
  // When Size fails this check is skipped, but e stays non-zero, so the read is skipped and the
  // error below is reported.
  if (e == 0 && size > kMaxAttachment) {
    ops.Close(handle);
    error = "The attachment " + path + " is larger than 64 MB";
    return false;
  }
  // Buffer sized up front; a short read counts as failure. An empty file reads nothing and
  // succeeds.
  bytes.assign(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
  std::size_t done = 0;
  if (e == 0 && !bytes.empty()) e = ops.ReadAt(handle, 0, bytes.data(), bytes.size(), done);
  ops.Close(handle);
  if (e != 0 || done < bytes.size()) {
    error = "Cannot read the attachment " + path;
    return false;
  }
  return true;
}

// "=_", the kind, "_" and 24 hex digits from 12 random bytes. Base64 output never holds "=_", so a
// boundary never appears inside an encoded part. When no random bytes can be had, a fixed fill is
// used instead.
std::string Boundary(const char* kind) {
  unsigned char r[12];
  if (RAND_bytes(r, sizeof r) != 1) std::fill(std::begin(r), std::end(r), 0x5A);
  std::string hex;
  for (unsigned char b : r) {
    static const char* digits = "0123456789abcdef";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return std::string("=_") + kind + "_" + hex;
}

// substr(4) drops the "=_m_" prefix, leaving 24 random hex digits; the domain is the sender's,
// e.g. "<…@example.se>", or localhost when the address holds no '@'.
std::string MessageId(const std::string& from) {
  const std::size_t at = from.find('@');
  std::string domain = at == std::string::npos ? "localhost" : from.substr(at + 1);
  const std::string unique = Boundary("m").substr(4);
  return "<" + unique + "@" + domain + ">";
}

// "Name <address>", the name encoded as it needs.
std::string Mailbox(const MailAddress& a) {
  // With no name, only "<address>". A name goes through phrase mode, so "Anna Berg" stays plain
  // while "Berg, Anna" becomes encoded words.
  if (a.name.empty()) return "<" + a.address + ">";
  return EncodedHeaderText(a.name, true) + " <" + a.address + ">";
}

std::string AddressList(const std::vector<MailAddress>& list) {
  std::string text;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // A comma and a folded line (CR LF plus a blank), so each further address starts its own
    // continuation line.
    if (i) text += ",\r\n ";
    text += Mailbox(list[i]);
  }
  return text;
}

// The filename parameter of a part: plain when ASCII, else RFC 2231 in UTF-8.
std::string FileNameParameter(const std::string& name) {
  // Printable ASCII without quotes or backslashes is sent as a quoted string. Anything else is
  // percent-encoded UTF-8 that keeps only letters, digits, '.', '-' and '_': "Årsmöte.pdf" becomes
  // filename*=UTF-8''%C3%85rsm%C3%B6te.pdf.
  if (PlainPrintable(name) && name.find_first_of("\"\\") == std::string::npos) return "filename=\"" + name + "\"";
  std::string encoded = "filename*=UTF-8''";
  for (unsigned char c : Cp1252ToUtf8(name)) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      encoded += static_cast<char>(c);
    } else {
      static const char* digits = "0123456789ABCDEF";
      encoded += '%';
      encoded += digits[c >> 4];
      encoded += digits[c & 15];
    }
  }
  return encoded;
}

// An inline picture is named in the body by a Content-ID of its file name
// (ASCII without the characters a message id may not hold).
std::string ContentIdOf(const std::string& name) {
  std::string id;
  // Each UTF-8 byte that is not an ASCII atom character or a dot becomes '_', so "bild ö.png"
  // gives "bild___.png": one for the blank and two for the two bytes of ö. The HTML must use this
  // form in its cid: references.
  for (unsigned char c : Cp1252ToUtf8(name)) id += (c < 128 && IsAtext(c)) || c == '.' ? static_cast<char>(c) : '_';
  return id;
}

struct Part {
  std::string headers;  // each ending in CR LF
  std::string body;
};

// Joins the parts under a fresh boundary and sets content_type to the matching header value. Each
// part's body must end in CR LF, as base64 in lines does, because the next delimiter line follows
// it directly.
std::string Multipart(const char* kind, const std::vector<Part>& parts, std::string& content_type) {
  const std::string boundary = Boundary(kind);
  content_type = std::string("multipart/") + kind + "; boundary=\"" + boundary + "\"";
  std::string text;
  for (const Part& p : parts) text += "--" + boundary + "\r\n" + p.headers + "\r\n" + p.body;
  text += "--" + boundary + "--\r\n";
  return text;
}

// Maps 0..4 to X-Priority 1..5. 2 and any value outside 0..4 give Normal, the only case without an
// Importance header.
const char* PriorityHeader(int priority) {
  switch (priority) {
    case 0: return "X-Priority: 1 (Highest)\r\nImportance: High\r\n";
    case 1: return "X-Priority: 2 (High)\r\nImportance: High\r\n";
    case 3: return "X-Priority: 4 (Low)\r\nImportance: Low\r\n";
    case 4: return "X-Priority: 5 (Lowest)\r\nImportance: Low\r\n";
    default: return "X-Priority: 3 (Normal)\r\n";
  }
}

// Stops at the first bad entry and names the field (To, CC or BCC) in the error.
bool CheckAddresses(const char* field, const std::vector<MailAddress>& list, std::string& error) {
  for (const MailAddress& a : list) {
    if (!ValidMailAddress(a.address)) {
      error = std::string("The ") + field + " address \"" + a.address + "\" is not a valid e-mail address";
      return false;
    }
    if (HasControl(a.name)) {
      error = std::string("The ") + field + " name holds a control character";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ValidMailAddress(std::string_view address) {
  if (address.empty() || address.size() > kMaxAddress) return false;
  const std::size_t at = address.rfind('@');
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view local = address.substr(0, at);
  return local.size() <= kMaxLocalPart && ValidDotAtom(local) && ValidDomain(address.substr(at + 1));
}

// Plain text is returned as it is. Otherwise the text is converted to UTF-8 and cut into pieces of
// at most 45 bytes on character boundaries. Each piece becomes one base64 word, and the words are
// joined by CR LF and a blank. A 100-byte UTF-8 subject gives three words of about 45, 45 and 10
// bytes.
std::string EncodedHeaderText(std::string_view cp1252, bool phrase) {
  if (phrase ? PlainPhrase(cp1252) : PlainPrintable(cp1252)) return std::string(cp1252);
  std::string text;
  for (const std::string& piece : Utf8Pieces(Cp1252ToUtf8(cp1252), kWordBytes)) {
    if (!text.empty()) text += "\r\n ";
    text += "=?UTF-8?B?" + Base64(piece) + "?=";
  }
  return text;
}

// tm_gmtoff is seconds east of UTC; once in minutes it is split into hours and minutes. For
// example, 7200 s is 120 min, written +0200, and -16200 s is -270 min, written -0430. Day and
// month names are fixed English, whatever the locale.
std::string MailDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

// Encodes three bytes into four characters; a final group of one or two bytes is zero-filled and
// padded with '=', so "Ma" gives "TWE=". With lines, CR LF follows every 76 characters (19 groups,
// 57 input bytes) and also ends a last short line; the reserve covers both.
std::string Base64(std::string_view bytes, bool lines) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 * 2 + 2);
  std::size_t line = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k)
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    out += kBase64Digits[(v >> 18) & 63];
    out += kBase64Digits[(v >> 12) & 63];
    out += n > 1 ? kBase64Digits[(v >> 6) & 63] : '=';
    out += n > 2 ? kBase64Digits[v & 63] : '=';
    if (lines && (line += 4) == 76) {
      out += "\r\n";
      line = 0;
    }
  }
  if (lines && line > 0) out += "\r\n";
  return out;
}

// Collects 6 bits per character and emits a byte whenever 8 are held. CR, LF and blanks are
// skipped and '=' is counted. At the end, more than two '=' or six or more unused bits fail:
// "TQ==" gives one byte with 4 bits left over, while "T" alone leaves 6 bits and fails.
std::optional<std::string> FromBase64(std::string_view text) {
  std::string out;
  std::uint32_t v = 0;
  int bits = 0;
  int pad = 0;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ' ') continue;
    if (c == '=') {
      ++pad;
      continue;
    }
    const char* p = std::strchr(kBase64Digits, c);
    // strchr also matches the alphabet's terminating NUL, which !*p rejects; any digit after a '='
    // also fails.
    if (!p || !*p || pad) return std::nullopt;
    v = (v << 6) | static_cast<std::uint32_t>(p - kBase64Digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  if (pad > 2 || bits >= 6) return std::nullopt;
  return out;
}

std::optional<WireMessage> BuildMessage(const MailMessage& m, std::string& error) {
  // Every check runs before any file is read or any part is built: From, then To, CC and BCC, the
  // receipt and the subject. The first failure sets error and returns nothing.
  if (!ValidMailAddress(m.from.address)) {
    error = "The From address \"" + m.from.address + "\" is not a valid e-mail address";
    return std::nullopt;
  }
  if (HasControl(m.from.name)) {
    error = "The From name holds a control character";
    return std::nullopt;
  }
  if (!CheckAddresses("To", m.to, error) || !CheckAddresses("CC", m.cc, error) ||
      !CheckAddresses("BCC", m.bcc, error))
    return std::nullopt;
  if (m.receipt && (!ValidMailAddress(m.receipt->address) || HasControl(m.receipt->name))) {
    error = "The read-receipt address is not a valid e-mail address";
    return std::nullopt;
  }
  if (HasControl(m.subject)) {
    error = "The subject holds a control character";
    return std::nullopt;
  }

  WireMessage wire;
  wire.envelope_from = m.from.address;
  for (const auto* list : {&m.to, &m.cc, &m.bcc})
    for (const MailAddress& a : *list) {
      const bool known = std::any_of(wire.envelope_to.begin(), wire.envelope_to.end(), [&](const std::string& e) {
        return LowerAscii(e) == LowerAscii(a.address);
      });
      if (!known) wire.envelope_to.push_back(a.address);
    }
  if (wire.envelope_to.empty()) {
    error = "The message has no recipient";
    return std::nullopt;
  }

  // The parts: the HTML body, the inline pictures beside it (related), the
  // attachments after both (mixed).
  std::vector<Part> related;
  std::vector<Part> attached;
  // The HTML body is always the first related part, so a related size of 1 means there are no
  // inline pictures.
  related.push_back({"Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n",
                     Base64(Cp1252ToUtf8(m.body), true)});
  for (const MailAttachment& a : m.attachments) {
    const std::string name = FileNameOf(a.path);
    if (HasControl(name)) {
      error = "An attachment's file name holds a control character";
      return std::nullopt;
    }
    std::string bytes;
    // The first file that cannot be read or is too large ends the build with that file's error.
    if (!ReadFileBytes(a.path, bytes, error)) return std::nullopt;
    std::string headers = "Content-Type: " + ContentTypeOf(name) + "\r\nContent-Transfer-Encoding: base64\r\n";
    // Inline files join the body as related parts carrying a Content-ID; all other files become
    // mixed parts.
    if (a.disposition == MailDisposition::kInline) {
      headers += "Content-Disposition: inline; " + FileNameParameter(name) + "\r\nContent-ID: <" + ContentIdOf(name) + ">\r\n";
      related.push_back({headers, Base64(bytes, true)});
    } else {
      headers += "Content-Disposition: attachment; " + FileNameParameter(name) + "\r\n";
      attached.push_back({headers, Base64(bytes, true)});
    }
  }
  std::string content_type;
  std::string body;
  if (related.size() == 1) {
    // The type text also carries the transfer-encoding line. The single Content-Type write below
    // therefore emits both headers, and the same two lines head the body part if it is wrapped in
    // mixed.
    content_type = "text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64";
    body = related.front().body;
  } else {
    body = Multipart("related", related, content_type);
    // The type parameter names the root part's type.
    content_type += "; type=\"text/html\"";
  }
  // Attachments wrap whatever was built so far as the first mixed part: either the body alone or
  // the related part.
  if (!attached.empty()) {
    std::string inner_type = content_type;
    std::vector<Part> mixed{{"Content-Type: " + inner_type + "\r\n", body}};
    mixed.insert(mixed.end(), attached.begin(), attached.end());
    body = Multipart("mixed", mixed, content_type);
  }

  std::string& t = wire.text;
  t += "Date: " + MailDateNow() + "\r\n";
  t += "From: " + Mailbox(m.from) + "\r\n";
  // Without To addresses an empty group is named, so a CC- or BCC-only message still carries a To
  // field.
  t += m.to.empty() ? std::string("To: undisclosed-recipients:;\r\n") : "To: " + AddressList(m.to) + "\r\n";
  if (!m.cc.empty()) t += "Cc: " + AddressList(m.cc) + "\r\n";
  // Non-phrase mode: printable ASCII with punctuation stays plain.
  t += "Subject: " + EncodedHeaderText(m.subject, false) + "\r\n";
  t += "Message-ID: " + MessageId(m.from.address) + "\r\n";
  t += PriorityHeader(m.priority);
  if (m.receipt) t += "Disposition-Notification-To: " + Mailbox(*m.receipt) + "\r\n";
  t += "MIME-Version: 1.0\r\n";
  t += "Content-Type: " + content_type + "\r\n\r\n";
  t += body;
  return wire;
}

}  // namespace medl
