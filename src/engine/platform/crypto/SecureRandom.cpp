/*
 * Fills a caller's buffer with OpenSSL's random bytes, refusing a span too long for RAND_bytes's
 * int length.
 */
#include "engine/platform/crypto/SecureRandom.hpp"

#include <openssl/rand.h>

#include <climits>

namespace engine {

bool SecureRandom::Fill(std::span<unsigned char> bytes) {
  return bytes.size() <= INT_MAX && RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1;
}

}  // namespace engine
