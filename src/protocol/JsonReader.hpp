#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace protocol {

// What is wrong with a body, by field name ("DisplayName" -> ["should be text"]); the backend sends
// it as errorDetails, the client writes it into its error line.
using Problems = std::map<std::string, std::vector<std::string>>;

// Reads the fields of one JSON object into plain values, noting every field that is missing or of
// the wrong kind instead of throwing: bodies come from the network.
class JsonReader {
 public:
  // `prefix` names the object within the body ("Statistics[0].") in the problems.
  JsonReader(const nlohmann::json& object, Problems& problems, std::string prefix = {});

  bool isObject() const { return object_.is_object(); }

  void Required(std::string_view name, std::string& out);
  void Required(std::string_view name, int32_t& out);
  void Optional(std::string_view name, std::string& out);
  void Optional(std::string_view name, bool& out);
  void Optional(std::string_view name, std::optional<int32_t>& out);
  void Optional(std::string_view name, std::optional<uint32_t>& out);
  // A list of texts; absent or null leaves `out` empty (the caller's "all").
  void Optional(std::string_view name, std::optional<std::vector<std::string>>& out);
  // The field's value when present and not null; null otherwise.
  const nlohmann::json* Find(std::string_view name) const;
  void Note(std::string_view name, std::string problem);

 private:
  bool Int(std::string_view name, const nlohmann::json& value, int64_t min, int64_t max, int64_t& out);

  const nlohmann::json& object_;
  Problems& problems_;
  std::string prefix_;
};

// The problems as one line: "DisplayName: should be text; Value: is missing".
std::string ProblemsText(const Problems& problems);

// A body as text. Bytes that are not UTF-8 (user text may hold any) become U+FFFD instead of throwing.
std::string Dump(const nlohmann::json& json);

// How deep arrays and objects may nest in JSON from outside (a body, an answer, a request line).
// Copying or writing out a document goes down it recursively, so a deeper one is refused before it
// is parsed, as malformed JSON is.
inline constexpr size_t kMaxJsonDepth = 1000;

// Whether arrays and objects in the text open deeper than `limit` levels (brackets inside strings do
// not count; whether they match is the parser's business).
bool NestsDeeperThan(std::string_view text, size_t limit);

// Parses a body; nothing (and the parser's complaint in `problem`) when it is not JSON or nests
// deeper than kMaxJsonDepth.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& problem);

}  // namespace protocol
