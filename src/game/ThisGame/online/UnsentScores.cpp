/*
 * Keeps a small map from board to best waiting score in the preference store. No copy stays in
 * memory: Keep and Sent read the whole map, change it and write it back, and Waiting returns what
 * it reads. Reading also tidies the store, since entries that fail the checks are logged and
 * removed. SendScore calls Keep before it sends, and Sent ends the wait once the backend has taken
 * the score.
 */
#include "game/ThisGame/online/UnsentScores.hpp"

#include <functional>
#include <limits>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/platform/Preferences.hpp"
#include "game/ThisGame/data/PreferenceStore.hpp"
#include "protocol/JsonReader.hpp"

namespace {

using ScoresByBoard = std::map<std::string, int32_t, std::less<>>;

// A stored score: a whole number within 32 bits.
std::optional<int32_t> StoredScore(const nlohmann::json& value) {
  // Tested first because is_number_integer is true for unsigned values too, and a very large one
  // read as int64_t would turn negative. 3000000000 is above 2147483647 and gives nothing; 12.0 is
  // a floating-point number and fails the integer test below.
  if (value.is_number_unsigned()) {
    const auto score = value.get<uint64_t>();
    if (score > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(score);
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto score = value.get<int64_t>();
  if (score < std::numeric_limits<int32_t>::min() || score > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(score);
}

void WriteUnsentScores(const ScoresByBoard& scores) {
  engine::Preferences& store = PreferenceStore();
  if (scores.empty()) {
    // With the key gone, the next read ends at HasKey and parses nothing.
    store.DeleteKey(UnsentScores::KEY);
    return;
  }
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [board, score] : scores)
    object[board] = score;
  store.SetString(UnsentScores::KEY, protocol::Dump(object));
}

// What the store holds. A value that cannot be read is dropped with one error line: it cannot be
// sent, and keeping it would only say so again at every read.
ScoresByBoard ReadUnsentScores() {
  engine::Preferences& store = PreferenceStore();
  ScoresByBoard scores;
  if (!store.HasKey(UnsentScores::KEY)) return scores;
  std::string problem;
  const std::optional<nlohmann::json> stored =
      protocol::ParseJson(store.GetString(UnsentScores::KEY), problem);
  size_t unreadable = 0;
  if (stored && stored->is_object()) {
    for (const auto& [board, value] : stored->items()) {
      const std::optional<int32_t> score = StoredScore(value);
      // Entries past the limit are counted here too, which holds the map to kMaxBoards: of nine
      // good entries eight are kept and one is dropped.
      if (board.empty() || !score || scores.size() == UnsentScores::kMaxBoards) {
        ++unreadable;
        continue;
      }
      scores.emplace(board, *score);
    }
  }
  if (!stored || !stored->is_object()) {
    engine::Log::Error("The scores kept for the backend (preference " + std::string(UnsentScores::KEY) +
                       ") cannot be read; they are dropped");
    store.DeleteKey(UnsentScores::KEY);
  } else if (unreadable > 0) {
    engine::Log::Error("The scores kept for the backend (preference " + std::string(UnsentScores::KEY) +
                       ") hold " + std::to_string(unreadable) +
                       " entries that are no scores; they are dropped");
    // Writes back only the accepted entries, so the next read does not log the same error again.
    WriteUnsentScores(scores);
  }
  return scores;
}

}  // namespace

bool UnsentScores::Keep(const std::string& board, int32_t score) {
  ScoresByBoard scores = ReadUnsentScores();
  auto waiting = scores.find(board);
  if (waiting != scores.end()) {
    // With 900 waiting, 700 changes nothing and still returns true, while 950 replaces it. A board
    // that waits already is not subject to the limit below.
    if (waiting->second >= score) return true;
    waiting->second = score;
  } else if (scores.size() >= kMaxBoards) {
    return false;
  } else {
    scores.emplace(board, score);
  }
  WriteUnsentScores(scores);
  return true;
}

void UnsentScores::KeepForTheNextLogin(const std::string& board, int32_t score) {
  const std::string what = "The score " + std::to_string(score) + " for " + board;
  if (Keep(board, score)) {
    engine::Log::Info(what + " is kept to send at the next login");
  } else {
    engine::Log::Warning(what + " is not kept: the scores of " + std::to_string(kMaxBoards) +
                         " boards wait already");
  }
}

void UnsentScores::Sent(const std::string& board, int32_t score) {
  ScoresByBoard scores = ReadUnsentScores();
  auto waiting = scores.find(board);
  // A better score may have been kept while this one was under way: when 700 is taken but 900
  // waits, 900 stays. An equal score is erased.
  if (waiting == scores.end() || waiting->second > score) return;
  scores.erase(waiting);
  WriteUnsentScores(scores);
}

// Returns a copy, so the login can walk through it while SendScore and its answers rewrite the
// store.
std::vector<std::pair<std::string, int32_t>> UnsentScores::Waiting() {
  const ScoresByBoard scores = ReadUnsentScores();
  return {scores.begin(), scores.end()};
}
