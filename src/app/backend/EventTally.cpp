/*
 * Turns stored analytics events into increments in memory, keyed by kind, day and key. Add parses
 * one event, settles its day and counts through Count; a session start that names its user is also
 * listed, because whether it is a first is learned elsewhere and comes back through AddNewPlayer
 * and AddActivePlayer.
 */
#include "app/backend/EventTally.hpp"

#include <algorithm>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "protocol/JsonReader.hpp"

namespace backend {
namespace {

constexpr int64_t kOldestSeconds = 366 * EventTally::kDaySeconds;

std::string TextOf(const nlohmann::json& event, const char* field) {
  const auto found = event.find(field);
  return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<int64_t> IntegerOf(const nlohmann::json& event, const char* field) {
  const auto found = event.find(field);
  if (found == event.end() || !found->is_number()) return std::nullopt;
  return found->is_number_integer() ? found->get<int64_t>() : static_cast<int64_t>(found->get<double>());
}

// Floor division: a time before 1970 still lands in its own day.
int64_t Floor(int64_t value, int64_t by) {
  // Division in C++ rounds toward zero: -1 / 86400 is 0 with remainder -1, so one is taken off to
  // give day -1.
  return value / by - (value % by < 0 ? 1 : 0);
}

}  // namespace

int64_t EventTally::DayOf(int64_t clientTime, int64_t received) {
  // A client time exactly 31,622,400 seconds before arrival is kept; one second older, or one
  // second ahead of arrival, becomes the arrival.
  const int64_t time =
      clientTime > received || clientTime < received - kOldestSeconds ? received : clientTime;
  return Floor(time, kDaySeconds);
}

int64_t EventTally::LengthBucket(int64_t seconds) {
  // Finds the first bound above the length, so 59 gives 0, 60 gives 1 and 3600 gives 5, the
  // open-ended bucket.
  const auto* bound = std::upper_bound(std::begin(kLengthBounds), std::end(kLengthBounds), seconds);
  return static_cast<int64_t>(bound - std::begin(kLengthBounds));
}

void EventTally::Count(std::string_view kind, int64_t day, std::string key, int64_t amount) {
  counts_[{std::string(kind), day, std::move(key)}] += amount;
}

void EventTally::Add(std::string_view text, int64_t received) {
  std::string problem;
  const std::optional<nlohmann::json> event = protocol::ParseJson(text, problem);
  if (!event || !event->is_object()) return;
  const std::string category = TextOf(*event, "category");
  const int64_t day = DayOf(IntegerOf(*event, "client_ts").value_or(received), received);
  if (category == "user") {
    Count(kSessions, day, "");
    // Without a user id the session still counts, but no start is listed.
    if (const std::string user = TextOf(*event, "user_id"); !user.empty()) starts_.push_back({user, day});
  } else if (category == "session_end") {
    // A negative length would lower the day's sum, so it counts as 0.
    const int64_t length = std::max<int64_t>(0, IntegerOf(*event, "length").value_or(0));
    Count(kEnded, day, "");
    Count(kSeconds, day, "", length);
    Count(kLength, day, std::to_string(LengthBucket(length)));
  } else if (category == "progression" || category == "design") {
    if (std::string id = TextOf(*event, "event_id"); !id.empty())
      Count(category == "design" ? kDesign : kProgression, day, std::move(id));
  }
}

void EventTally::AddNewPlayer(int64_t day) {
  Count(kNew, day, "");
}

void EventTally::AddActivePlayer(int64_t day) {
  Count(kActive, day, "");
}

void EventTally::AddAccount(int64_t now) {
  Count(kAccounts, Floor(now, kDaySeconds), "");
}

}  // namespace backend
