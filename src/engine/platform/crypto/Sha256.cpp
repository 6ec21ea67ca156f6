/*
 * Feeds the pieces given to Add into one OpenSSL digest context, where a failure in the
 * constructor or in Add sets failed_, so that later pieces are skipped and the caller need check
 * only the result of Finish.
 */
#include "engine/platform/crypto/Sha256.hpp"

#include <openssl/evp.h>

namespace engine {

struct Sha256::Context {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  failed_ = !context_->digest || EVP_DigestInit_ex(context_->digest.get(), EVP_sha256(), nullptr) != 1;
}

Sha256::~Sha256() = default;

void Sha256::Add(std::string_view bytes) {
  if (!failed_) failed_ = EVP_DigestUpdate(context_->digest.get(), bytes.data(), bytes.size()) != 1;
}

std::optional<Sha256::Digest> Sha256::Finish() {
  Digest out{};
  unsigned int written = 0;
  if (failed_ || EVP_DigestFinal_ex(context_->digest.get(), out.data(), &written) != 1 ||
      written != out.size())
    return std::nullopt;
  failed_ = true;  // a finished digest takes nothing more
  return out;
}

std::string Sha256::Hex(const Digest& digest) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (const unsigned char byte : digest) {
    // The high half of the byte comes first: 0x3a gives '3', then 'a'.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xf];
  }
  return text;
}

}  // namespace engine
