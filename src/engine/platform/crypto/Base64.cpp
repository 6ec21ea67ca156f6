/*
 * Converts between bytes and padded base64 text through OpenSSL's block functions, which take int
 * lengths and write into buffers sized beforehand. Both directions therefore check the length
 * first, size the output for the largest result and trim it afterwards.
 */
#include "engine/platform/crypto/Base64.hpp"

#include <openssl/evp.h>

#include <climits>

namespace engine {

std::string Base64::Encode(std::span<const unsigned char> bytes) {
  // Keeps the input and the longer output within int. The empty result looks the same as that of
  // empty input.
  if (bytes.size() > INT_MAX / 2) return {};
  // Four characters for every three bytes begun: 4 bytes give 4 * (6 / 3) = 8. OpenSSL's closing
  // zero lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                      static_cast<int>(bytes.size()));
  out.resize(written < 0 ? 0 : static_cast<size_t>(written));
  return out;
}

std::optional<std::vector<unsigned char>> Base64::Decode(std::string_view text) {
  if (text.size() % 4 != 0 || text.size() > INT_MAX) return std::nullopt;
  // EVP_DecodeBlock skips surrounding white space by itself; this loop refuses such text.
  for (const char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                    c == '/' || c == '=';
    if (!ok) return std::nullopt;
  }
  std::vector<unsigned char> out(3 * (text.size() / 4));
  const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  if (written < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes.
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  // "TQ==" decodes to 3 bytes with a padding of 2, which leaves 1.
  out.resize(static_cast<size_t>(written) - padding);
  return out;
}

}  // namespace engine
