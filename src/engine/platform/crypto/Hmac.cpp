/*
 * Computes HMAC-SHA256 through OpenSSL's EVP_MAC interface and compares digests. The text-key
 * overload of Sha256 forwards to the byte-key one, which fetches the algorithm, makes a context
 * and runs init, update and final in that order. A failed step yields nothing instead of a partial
 * digest.
 */
#include "engine/platform/crypto/Hmac.hpp"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>

namespace engine {

std::optional<Hmac::Digest> Hmac::Sha256(std::span<const unsigned char> key, std::string_view message) {
  const std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr),
                                                              &EVP_MAC_free);
  if (!mac) return std::nullopt;
  const std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(EVP_MAC_CTX_new(mac.get()),
                                                                          &EVP_MAC_CTX_free);
  // A writable array, because the parameter constructor takes a non-const char pointer. The
  // parameter only points at it, so it must live until EVP_MAC_init has read it.
  char digest[] = "SHA256";
  // The length 0 tells OpenSSL to measure the string itself, and the end entry stops its walk
  // through the list.
  const std::array<OSSL_PARAM, 2> parameters{
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
  // OpenSSL refuses a null key pointer even for an empty key.
  static constexpr unsigned char kEmpty = 0;
  const unsigned char* keyBytes = key.empty() ? &kEmpty : key.data();
  Digest out{};
  size_t written = 0;
  // The || chain stops at the first failure, so a null context is not passed on and no step runs
  // after a failed one. `written` must equal the full 32 bytes.
  if (!context || EVP_MAC_init(context.get(), keyBytes, key.size(), parameters.data()) != 1 ||
      EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char*>(message.data()), message.size()) !=
          1 ||
      EVP_MAC_final(context.get(), out.data(), &written, out.size()) != 1 || written != out.size()) {
    return std::nullopt;
  }
  return out;
}

std::optional<Hmac::Digest> Hmac::Sha256(std::string_view key, std::string_view message) {
  // The length travels with the pointer, so zero bytes inside a text key count as part of it.
  return Sha256(std::span(reinterpret_cast<const unsigned char*>(key.data()), key.size()), message);
}

bool Hmac::Equal(std::span<const unsigned char> a, std::span<const unsigned char> b) {
  // The sizes must match first, since CRYPTO_memcmp reads the same number of bytes from both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine
