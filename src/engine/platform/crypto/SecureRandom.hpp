#pragma once

#include <span>

namespace engine {

// Random bytes from the operating system's secure source, through OpenSSL: for ids and keys that
// must not be guessed (device ids, session tickets, signing keys, analytics session ids).
class SecureRandom {
 public:
  // False when the source failed; the bytes are then not to be used.
  static bool Fill(std::span<unsigned char> bytes);
};

}  // namespace engine
