#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Scores the backend has not taken yet (the call is under way or failed, or the game was not logged
// in), kept in the preference store so that the next login sends them again, after a restart too.
// Only the best score waiting for each board counts, and at most kMaxBoards boards wait. Stored under
// KEY as one JSON object from board name to score, so that a frame's commit writes the whole set or
// nothing of it.
class UnsentScores {
 public:
  static constexpr std::string_view KEY = "US00";
  static constexpr size_t kMaxBoards = 8;

  UnsentScores() = delete;

  // Keeps `score` for `board`, unless one at least as good waits for it already; false when the
  // board cannot wait, kMaxBoards others doing so already.
  static bool Keep(const std::string& board, int32_t score);
  // The same for a score the backend did not take, with a line saying where it went.
  static void KeepForTheNextLogin(const std::string& board, int32_t score);
  // The backend took `score` for `board`: one waiting for it that is no better is done.
  static void Sent(const std::string& board, int32_t score);
  // The scores waiting, one per board, in the order of the boards' names.
  static std::vector<std::pair<std::string, int32_t>> Waiting();
};
