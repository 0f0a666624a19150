// A secret (the SMTP password) kept in a settings file: sealed with
// AES-256-GCM under a random key of the user's own, kept in a key file
// that only the user may read (mode 0600), made on first use.
//
//   std::string error;
//   auto stored = ProtectText(password, key_path, error);   // "{AES-256-GCM}..."
//   std::string back;
//   switch (UnprotectText(*stored, key_path, back)) { ... }
//
// The stored form is the marker kProtectedMarker followed by base64 of the
// 12-byte nonce, the sealed text and the 16-byte tag. A stored value
// without the marker is a plain password from an older file: it is taken
// as it stands (and written back sealed by the next save). A marked value
// that does not open (another key, a changed text) gives no password.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace medl {

inline constexpr std::string_view kProtectedMarker = "{AES-256-GCM}";

// The sealed form of the text; nothing when no key could be had or made
// (`error` says why).
std::optional<std::string> ProtectText(std::string_view plain, const std::string& key_path, std::string& error);

enum class StoredSecret {
  kPlain,       // no marker: the value is the secret itself
  kProtected,   // opened with the user's key
  kUnreadable,  // marked, but it does not open
};
// The secret of a stored value into `plain` (empty when unreadable).
StoredSecret UnprotectText(std::string_view stored, const std::string& key_path, std::string& plain);

}  // namespace medl
