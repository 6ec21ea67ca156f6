#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A SHA-256 digest over OpenSSL, taken in pieces: what identifies a content pack and finds it
// damaged. Needs nothing else of the engine.
class Sha256 {
 public:
  using Digest = std::array<unsigned char, 32>;

  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(std::string_view bytes);
  // The digest of everything added; nothing when OpenSSL cannot compute it.
  std::optional<Digest> Finish();

  // The digest as 64 lower-case hexadecimal digits.
  static std::string Hex(const Digest& digest);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
  bool failed_ = false;
};

}  // namespace engine
