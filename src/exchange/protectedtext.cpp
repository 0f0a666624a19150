/*
 * Seals a short secret with AES-256-GCM under a 32-byte key kept in a key file, and opens it
 * again. ProtectText gets the key through UserKey, which makes and writes a random key when the
 * file does not exist yet. UnprotectText only reads an existing key, so nothing can be opened
 * before a first seal has made one. Both set up the cipher the same way in SetUp, binding kContext
 * as additional data, and lay out the sealed bytes as nonce, ciphertext and tag under the marker
 * and base64.
 */
#include "exchange/protectedtext.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>

#include "base/fileops.h"
#include "exchange/mimemessage.h"
#include "forms/ixport/safefile.h"

namespace medl {
namespace {

constexpr std::size_t kKeyBytes = 32;
// The GCM nonce length, set explicitly in SetUp; a fresh random nonce is made for each seal.
constexpr std::size_t kNonceBytes = 12;
// Full-length GCM tag, stored after the ciphertext.
constexpr std::size_t kTagBytes = 16;
// Bound into every sealed value, so that it opens only as what it was sealed for.
constexpr std::string_view kContext = "sendemail smtp_password";

using Key = std::array<unsigned char, kKeyBytes>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Accepts only an existing key of exactly 32 bytes; any read error or other length gives false,
// and nothing is created.
bool ReadKey(const std::string& path, Key& key) {
  std::string bytes;
  if (ReadWholeFile(path, bytes) != 0 || bytes.size() != kKeyBytes) return false;
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return true;
}

// The user's key: read, or made when there is none yet.
bool UserKey(const std::string& path, Key& key, std::string& error) {
  std::string bytes;
  const int e = ReadWholeFile(path, bytes);
  if (e == 0) {
    if (bytes.size() == kKeyBytes) {
      std::copy(bytes.begin(), bytes.end(), key.begin());
      return true;
    }
    error = "The key file " + path + " is damaged";
    return false;
  }
  // Only a missing file leads to a new key. A damaged or unreadable file is an error, so an
  // existing key is never replaced and values sealed under it stay openable.
  if (e != winerr::kFileNotFound) {
    error = "Cannot read the key file " + path;
    return false;
  }
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
    error = "No random key could be made";
    return false;
  }
  // The key is used only if it was written, since a value sealed with an unsaved key could never
  // be opened again.
  if (WriteFileSafely(path, std::string_view(reinterpret_cast<const char*>(key.data()), key.size())) != 0) {
    error = "Cannot write the key file " + path;
    return false;
  }
  return true;
}

// The steps are ordered: choose the cipher, set the 12-byte nonce length, give key and nonce, then
// feed kContext as additional data (an update with no output buffer). Sealing and opening share
// these steps, so the context always matches on both sides.
bool SetUp(EVP_CIPHER_CTX* ctx, bool seal, const Key& key, const unsigned char* nonce) {
  int n = 0;
  const auto init = seal ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
  const auto update = seal ? EVP_EncryptUpdate : EVP_DecryptUpdate;
  return init(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
         init(ctx, nullptr, nullptr, key.data(), nonce) == 1 &&
         update(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(kContext.data()),
                static_cast<int>(kContext.size())) == 1;
}

}  // namespace

std::optional<std::string> ProtectText(std::string_view plain, const std::string& key_path, std::string& error) {
  Key key{};
  if (!UserKey(key_path, key, error)) return std::nullopt;
  // Layout: nonce, then ciphertext as long as the text (GCM adds no padding), then the tag; an
  // empty text gives 28 bytes.
  std::string sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int n = 0;
  int last = 0;
  // The nonce is drawn straight into the first 12 output bytes and then handed to SetUp. The tag
  // is fetched after the final step into the last 16 bytes.
  const bool ok = ctx && RAND_bytes(out, static_cast<int>(kNonceBytes)) == 1 && SetUp(ctx.get(), true, key, out) &&
                  EVP_EncryptUpdate(ctx.get(), out + kNonceBytes, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                                    static_cast<int>(plain.size())) == 1 &&
                  EVP_EncryptFinal_ex(ctx.get(), out + kNonceBytes + n, &last) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                                      out + kNonceBytes + plain.size()) == 1;
  // The key is wiped on success and failure alike.
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) {
    error = "The password could not be sealed";
    return std::nullopt;
  }
  return std::string(kProtectedMarker) + Base64(sealed);
}

StoredSecret UnprotectText(std::string_view stored, const std::string& key_path, std::string& plain) {
  plain.clear();
  // Without the marker the value is taken as an unsealed secret.
  if (stored.substr(0, kProtectedMarker.size()) != kProtectedMarker) {
    plain = std::string(stored);
    return StoredSecret::kPlain;
  }
  const std::optional<std::string> sealed = FromBase64(stored.substr(kProtectedMarker.size()));
  Key key{};
  // Not base64, shorter than nonce plus tag, or no usable key file: kUnreadable, with plain left
  // empty.
  if (!sealed || sealed->size() < kNonceBytes + kTagBytes || !ReadKey(key_path, key)) return StoredSecret::kUnreadable;
  const auto* in = reinterpret_cast<const unsigned char*>(sealed->data());
  const std::size_t length = sealed->size() - kNonceBytes - kTagBytes;
  std::string text(length, '\0');
  CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int n = 0;
  int last = 0;
  std::array<unsigned char, kTagBytes> tag{};
  // The tag must be set before the final step, where GCM checks it; a wrong key, changed bytes or
  // a different context make that step fail.
  std::copy(in + kNonceBytes + length, in + sealed->size(), tag.begin());
  const bool ok = ctx && SetUp(ctx.get(), false, key, in) &&
                  EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(text.data()), &n, in + kNonceBytes,
                                    static_cast<int>(length)) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) == 1 &&
                  EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(text.data()) + n, &last) == 1;
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) return StoredSecret::kUnreadable;
  // plain is filled only after the tag check passed.
  plain = std::move(text);
  return StoredSecret::kProtected;
}

}  // namespace medl
