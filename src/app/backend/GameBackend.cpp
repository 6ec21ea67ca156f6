/*
 * Answers a game client's JSON calls from a store of accounts, statistics and player data. Handle
 * passes a call to Answer, which finds its handler by name, parses the body and, for calls that
 * need one, checks the session ticket that a login issued. The handler validates the request,
 * calls the store and turns its outcome into a reply. SubmitVerifiedScore goes its own way: it
 * refuses hopeless replays at once, queues the rest to a verifier and writes the score from the
 * verifier's callback. Refusals travel as Reply values, store failures as exceptions that both
 * entry points catch.
 */
#include "app/backend/GameBackend.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <set>

#include "app/backend/DisplayNames.hpp"
#include "engine/platform/crypto/Base64.hpp"
#include "protocol/AccountMessages.hpp"

namespace backend {
namespace {

using protocol::ErrorCode;
using protocol::Problems;

// The refusal messages further down spell these limits out as digits, so a changed limit needs its
// message changed as well.
constexpr size_t kMaxDeviceIdBytes = 128;
constexpr size_t kMaxStatisticNameBytes = 50;
constexpr size_t kMaxStatisticsPerCall = 25;

Reply InvalidParams(Problems details) {
  return Reply::Error(ErrorCode::InvalidParams, 400, "Invalid input parameters", std::move(details));
}

// Printable ASCII from 1 to `maxBytes` bytes: device ids and statistic names.
bool IsPlainText(const std::string& text, size_t maxBytes) {
  if (text.empty() || text.size() > maxBytes) return false;
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second. Either way non-ASCII text is refused.
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

bool IsJsonType(std::string_view contentType) {
  // Parameters after a semicolon do not matter: "Application/JSON; charset=utf-8" passes. Without
  // a semicolon find gives npos, and substr then takes the whole text.
  const std::string_view type = contentType.substr(0, contentType.find(';'));
  std::string lower;
  for (const char c : type) {
    if (c != ' ' && c != '\t') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower == "application/json";
}

// Reads a request out of parsed JSON, collecting what is wrong by field for the caller to hand to
// InvalidParams. `problems` has to be empty on entry, since an entry already in it would make a
// good body fail.
template <class T>
std::optional<T> ReadBody(const nlohmann::json& body, Problems& problems) {
  T value;
  protocol::Read(body, value, problems);
  if (!problems.empty()) return std::nullopt;
  return value;
}

nlohmann::json EntriesToJson(const std::vector<Store::Entry>& entries) {
  protocol::GetLeaderboardResult result;
  for (const Store::Entry& entry : entries)
    result.Leaderboard.push_back(
        {entry.playerId, entry.displayName, entry.value, entry.position, entry.verified});
  return protocol::ToJson(result);
}

// Characters of UTF-8 text: every byte but the continuation bytes.
size_t CharacterCount(std::string_view text) {
  // "Ä" is the bytes C3 84: the first counts, the second masks to 0x80 and does not, which makes
  // one character.
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// Data keys are kept without the white space around them, as the service keeps them.
std::string Trimmed(std::string_view key) {
  // isspace is undefined for negative values other than EOF, which a signed char of UTF-8 text can
  // be, hence the cast.
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!key.empty() && space(key.front()))
    key.remove_prefix(1);
  while (!key.empty() && space(key.back()))
    key.remove_suffix(1);
  return std::string(key);
}

// Why a data key is refused; nothing for a key within the limits.
std::optional<Reply> KeyRefusal(const std::string& key, const std::string& field) {
  // Expects a key that went through Trimmed: a key of blanks is empty by then, and a "!" behind
  // leading blanks has become the first character.
  if (key.empty() || key.front() == '!')
    return InvalidParams({{field, {"a key should not be empty nor begin with !"}}});
  if (CharacterCount(key) > GameBackend::kMaxDataKeyLength)
    return Reply::Error(ErrorCode::KeyLengthExceeded, 400, "A key is over 64 characters");
  return std::nullopt;
}

// A count out of range is refused, not clamped. Nothing is returned exactly when a problem has
// been added, so callers may use the count once they have seen that `problems` is empty.
std::optional<int32_t> ResultCount(const std::optional<int32_t>& asked, Problems& problems) {
  const int32_t count = asked.value_or(GameBackend::kDefaultResults);
  if (count < 1 || count > GameBackend::kMaxResults) {
    problems["MaxResultsCount"].push_back("should be 1 to 100");
    return std::nullopt;
  }
  return count;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here. payload_
// reads the title id from options_, so options_ has to stay declared before it.
GameBackend::GameBackend(Store& store, Tickets tickets, Options options)
    : store_(store),
      tickets_(std::move(tickets)),
      options_(std::move(options)),
      payload_(store, options_.titleId) {}

// Unix seconds. A clock given in the options takes the place of the system's, and since ticket
// expiry, ticket checks, logins and data writes all ask here, they move together with it.
int64_t GameBackend::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A rule set in the options comes first, so even "highscore" can be given another. Plain updates
// and verified scores both ask here, so a statistic is merged by the same rule whichever way its
// value arrives.
Aggregation GameBackend::AggregationOf(std::string_view statistic) const {
  if (const auto found = options_.aggregation.find(statistic); found != options_.aggregation.end())
    return found->second;
  return statistic == "highscore" ? Aggregation::Max : Aggregation::Last;
}

const GameBackend::Call* GameBackend::Find(std::string_view name) {
  static const std::array<Call, 12> kCalls{{
      {"LoginWithAndroidDeviceID", false, &GameBackend::LoginWithAndroidDeviceID},
      {"LoginWithCustomID", false, &GameBackend::LoginWithCustomID},
      {"UpdateUserTitleDisplayName", true, &GameBackend::UpdateDisplayName},
      {"UpdatePlayerStatistics", true, &GameBackend::UpdateStatistics},
      {"GetLeaderboard", true, &GameBackend::GetLeaderboard},
      {"GetLeaderboardAroundPlayer", true, &GameBackend::GetLeaderboardAroundPlayer},
      {"GetPlayerProfile", true, &GameBackend::GetPlayerProfile},
      {"GetPlayerStatistics", true, &GameBackend::GetPlayerStatistics},
      {"GetUserData", true, &GameBackend::GetUserData},
      {"UpdateUserData", true, &GameBackend::UpdateUserData},
      {"GetAccountInfo", true, &GameBackend::GetAccountInfo},
  }};
  const auto found =
      std::find_if(kCalls.begin(), kCalls.end(), [name](const Call& call) { return call.name == name; });
  return found == kCalls.end() ? nullptr : &*found;
}

// Runs a call and turns a store failure into a reply: 503 where trying again may help, 500 where
// it will not. Only Store::Failure is caught; other exceptions pass on to whoever called.
Reply GameBackend::Handle(std::string_view method, std::string_view contentType,
                          const std::optional<std::string>& authorization, std::string_view body) {
  try {
    return Answer(method, contentType, authorization, body);
  } catch (const Store::Failure& failure) {
    // The call did not happen (or, its commit cut off, may have): the client may try again.
    if (failure.temporary())
      return Reply::Error(ErrorCode::ServiceUnavailable, 503, "The store cannot be reached; try again");
    return Reply::Error(ErrorCode::InternalServerError, 500, "The store failed");
  }
}

Reply GameBackend::Answer(std::string_view method, std::string_view contentType,
                          const std::optional<std::string>& authorization, std::string_view body) {
  const Call* call = Find(method);
  if (call == nullptr) return Reply::Error(ErrorCode::InvalidRequest, 404, "No such call");
  Reply refusal;
  // The body is checked before the ticket, so a call that is too large or malformed is refused
  // without asking the store about its player.
  const std::optional<nlohmann::json> json = JsonBody(contentType, body, kMaxBodyBytes, refusal);
  if (!json) return refusal;
  // A login has no player yet, so its handler gets an empty id and leaves that parameter unnamed.
  if (!call->needsTicket) return (this->*call->handler)(std::string(), *json);
  const std::optional<std::string> player = Caller(authorization, refusal);
  if (!player) return refusal;
  return (this->*call->handler)(*player, *json);
}

// Writes `refusal` just when it returns nothing. The size is checked first, so text over the limit
// is never parsed; the limit is a parameter because a body with a replay in it may be of another
// size than an ordinary one.
std::optional<nlohmann::json> GameBackend::JsonBody(std::string_view contentType, std::string_view body,
                                                    size_t limit, Reply& refusal) const {
  if (body.size() > limit) {
    refusal = Reply::Error(ErrorCode::InvalidRequest, 413, "The request is too large");
    return std::nullopt;
  }
  if (!IsJsonType(contentType)) {
    refusal = Reply::Error(ErrorCode::InvalidContentType, 400, "Content-Type should be application/json");
    return std::nullopt;
  }
  std::string problem;
  std::optional<nlohmann::json> json = protocol::ParseJson(body, problem);
  if (!json) refusal = InvalidParams({{"body", {problem}}});
  return json;
}

std::optional<std::string> GameBackend::Caller(const std::optional<std::string>& authorization,
                                               Reply& refusal) {
  // A missing ticket and a bad one get different codes: the first tells the client to send a
  // ticket, the second to log in again.
  if (!authorization || authorization->empty()) {
    refusal = Reply::Error(ErrorCode::NotAuthenticated, 401, "This call needs X-Authorization");
    return std::nullopt;
  }
  std::optional<std::string> player = tickets_.Check(*authorization, Now());
  // A ticket can pass its own check while the store does not know the player it names; that is
  // refused like a bad ticket. The order matters: *player is only there once Check has returned
  // one.
  if (!player || !store_.PlayerExists(*player)) {
    refusal =
        Reply::Error(ErrorCode::InvalidSessionTicket, 401, "The session ticket is not valid; log in again");
    return std::nullopt;
  }
  return player;
}

// Answers through `reply`, not a return value, because playing a replay takes place elsewhere. A
// refusal is sent from within this call; the result of a queued replay comes from the callback.
void GameBackend::SubmitVerifiedScore(const std::optional<std::string>& authorization,
                                      std::string_view contentType, std::string_view body,
                                      std::function<void(Reply)> reply) {
  Reply refusal;
  // Declared outside the try block because the steps after it, which decode and queue the replay,
  // still need them.
  std::optional<std::string> player;
  protocol::SubmitVerifiedScoreRequest request;
  std::string replayBytes;
  try {
    const std::optional<nlohmann::json> json = JsonBody(contentType, body, kMaxReplayBodyBytes, refusal);
    if (!json) return reply(refusal);
    player = Caller(authorization, refusal);
    if (!player) return reply(refusal);
    Problems problems;
    const auto read = ReadBody<protocol::SubmitVerifiedScoreRequest>(*json, problems);
    if (!read) return reply(InvalidParams(std::move(problems)));
    request = *read;
    if (!IsPlainText(request.StatisticName, kMaxStatisticNameBytes))
      return reply(InvalidParams({{"StatisticName", {"should be 1 to 50 printable characters"}}}));
    const std::optional<std::vector<unsigned char>> decoded = engine::Base64::Decode(request.Replay);
    if (!decoded) return reply(InvalidParams({{"Replay", {"should be base64"}}}));
    replayBytes.assign(decoded->begin(), decoded->end());
  } catch (const Store::Failure&) {
    return reply(Reply::Error(ErrorCode::ServiceUnavailable, 503, "The store cannot be reached; try again"));
  }
  std::string problem;
  // Decoded here only to read what the replay says of itself for the checks in Unverifiable; the
  // verifier is given the raw bytes.
  const std::optional<protocol::Replay> replay = protocol::Replay::Decode(replayBytes, problem);
  if (!replay)
    return reply(Reply::Error(ErrorCode::ScoreNotVerified, 400, "The replay is refused: " + problem));
  // This has to come before Submit: it also refuses when there is no verifier, and the next
  // statement uses the pointer unchecked.
  if (std::optional<Reply> unverifiable = Unverifiable(request, *replay)) return reply(*unverifiable);
  const bool queued = options_.verifier->Submit(
      std::move(replayBytes),
      [this, player = *player, request, reply](const ReplayVerifier::Verdict& verdict) {
        try {
          reply(Verified(player, request, verdict));
        } catch (const Store::Failure&) {
          reply(Reply::Error(ErrorCode::ServiceUnavailable, 503, "The store cannot be reached; try again"));
        }
      });
  if (!queued) reply(Reply::Error(ErrorCode::VerificationBusy, 503, "The verifier is busy; try later"));
}

// Gives the reason a replay is not worth playing, or nothing. These checks compare only what the
// replay states about itself, which costs little and keeps hopeless ones out of the queue; passing
// them proves nothing about the score, which Verified settles from the verdict.
std::optional<Reply> GameBackend::Unverifiable(const protocol::SubmitVerifiedScoreRequest& request,
                                               const protocol::Replay& replay) const {
  auto refused = [](std::string why) {
    return Reply::Error(ErrorCode::ScoreNotVerified, 400, std::move(why));
  };
  if (options_.verifier == nullptr) return refused("This backend verifies no replays");
  // Build and content hash have to match within one entry. The build of one known entry with the
  // content of another is refused.
  const bool known = std::any_of(options_.builds.begin(), options_.builds.end(), [&](const KnownBuild& each) {
    return each.build == replay.build && each.contentSha256 == replay.contentSha256;
  });
  if (!known)
    return refused("The replay was recorded by build " + replay.build +
                   " with content this backend does not know; it verifies only the builds it can play");
  if (replay.architecture != protocol::Replay::ThisArchitecture())
    return refused("The replay was recorded on " + replay.architecture +
                   "; this backend's verifier runs on " + std::string(protocol::Replay::ThisArchitecture()) +
                   ", whose floating point is only promised to reproduce runs of its own kind of processor");
  if (replay.summary.mode != "challenge" || replay.summary.state != "GameOver")
    return refused("The replay is not of a finished challenge");
  // Compares the score the replay claims. With 500 submitted and 480 in the summary the replay is
  // refused here, before it is played.
  if (replay.summary.score != request.Value) return refused("The replay's score is not the score submitted");
  return std::nullopt;
}

// Runs from the verifier's callback and is the only step of a submission that writes. A store
// failure leaves it as an exception, which the callback catches.
Reply GameBackend::Verified(const std::string& player, const protocol::SubmitVerifiedScoreRequest& request,
                            const ReplayVerifier::Verdict& verdict) {
  if (verdict.outcome != ReplayVerifier::Verdict::Outcome::Verified)
    return Reply::Error(ErrorCode::ScoreNotVerified, 400, "The score is not verified: " + verdict.error);
  // The score compared here is the one the verifier reached by playing. A summary claiming 500
  // gets past Unverifiable for a request of 500, but is refused here if the run ends at 480.
  if (verdict.score != request.Value)
    return Reply::Error(ErrorCode::ScoreNotVerified, 400,
                        "The score is not verified: the replay plays to another");
  size_t failed = 0;
  // The trailing true is set here alone; UpdateStatistics leaves that field at its default, so a
  // client's plain update does not carry it.
  const Store::StatisticUpdate update{request.StatisticName, request.Value,
                                      AggregationOf(request.StatisticName), true};
  switch (store_.UpdateStatistics(player, {update}, failed)) {
    case Store::Outcome::Done:
      // The reply repeats the value submitted, which need not be what the statistic holds after
      // aggregation.
      return Reply::Success(
          protocol::ToJson(protocol::SubmitVerifiedScoreResult{request.StatisticName, request.Value}));
    case Store::Outcome::Overflow:
      return Reply::Error(ErrorCode::StatisticValueAggregationOverflow, 400,
                          "The sum of " + request.StatisticName + " leaves the 32-bit range");
    default:
      return Reply::Error(ErrorCode::InternalServerError, 500, "The store failed");
  }
}

Reply GameBackend::LoginWithAndroidDeviceID(const std::string&, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::LoginWithAndroidDeviceIDRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  if (request->TitleId != options_.titleId)
    return Reply::Error(ErrorCode::InvalidTitleId, 400, "The title id does not name this title");
  if (!IsPlainText(request->AndroidDeviceId, kMaxDeviceIdBytes))
    return InvalidParams({{"AndroidDeviceId", {"should be 1 to 128 printable characters"}}});
  return LogIn(Store::Credential::Device(request->AndroidDeviceId), request->CreateAccount,
               request->InfoRequestParameters);
}

Reply GameBackend::LoginWithCustomID(const std::string&, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::LoginWithCustomIDRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  if (request->TitleId != options_.titleId)
    return Reply::Error(ErrorCode::InvalidTitleId, 400, "The title id does not name this title");
  // Custom ids are measured in characters, unlike device ids: a letter of two bytes counts once
  // against the limit.
  const size_t length = CharacterCount(request->CustomId);
  if (length == 0 || length > kMaxCustomIdLength || HasControlCharacter(request->CustomId))
    return InvalidParams({{"CustomId", {"should be 1 to 100 characters, none of them a control character"}}});
  return LogIn(Store::Credential::Custom(request->CustomId), request->CreateAccount,
               request->InfoRequestParameters);
}

// The shared end of both logins, reached once title and id have been checked. It finds or makes
// the account, issues a ticket and, if asked, adds the account's details to the same reply.
Reply GameBackend::LogIn(const Store::Credential& credential, bool create,
                         const std::optional<protocol::GetPlayerCombinedInfoRequestParams>& ask) {
  const int64_t now = Now();
  std::string error;
  const std::optional<Store::Player> player = store_.LogIn(credential, create, now, error);
  // No player means one of two things: with an error text the store failed, without one no account
  // goes with the id. The text itself is not sent to the client.
  if (!player) {
    if (!error.empty()) return Reply::Error(ErrorCode::InternalServerError, 500, "The store failed");
    return Reply::Error(ErrorCode::AccountNotFound, 400, "No account is linked to this id");
  }
  // The ticket carries its end, not its length: a login at 1000 with ticketSeconds 3600 is issued
  // until 4600, and Caller later checks it against Now().
  const std::optional<std::string> ticket = tickets_.Issue(player->id, now + options_.ticketSeconds);
  if (!ticket) return Reply::Error(ErrorCode::InternalServerError, 500, "No session ticket could be made");
  protocol::LoginResult result;
  result.SessionTicket = *ticket;
  result.PlayFabId = player->id;
  result.NewlyCreated = player->newlyCreated;
  // A lastLogin of 0 stands for no earlier login; the field is then left unset, so that the client
  // is not shown a date in 1970.
  if (player->lastLogin > 0) result.LastLoginTime = PlayerPayload::IsoTime(player->lastLogin);
  nlohmann::json data = protocol::ToJson(result);
  if (ask) {
    const std::optional<Store::Account> account = store_.AccountOf(player->id);
    // The login has just succeeded, so a missing account is the store's failure and not an unknown
    // id: 500, not AccountNotFound.
    if (!account) return Reply::Error(ErrorCode::InternalServerError, 500, "The store failed");
    data["InfoResultPayload"] = payload_.LoginPayload(*account, *ask, player->newlyCreated);
  }
  return Reply::Success(std::move(data));
}

Reply GameBackend::UpdateDisplayName(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::UpdateUserTitleDisplayNameRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  if (const std::string problem = DisplayNames::Problem(request->DisplayName); !problem.empty())
    return InvalidParams({{"DisplayName", {problem}}});
  // Whether the name is free is learned from the write itself. Asking first and writing afterwards
  // would let two players both find the same name free.
  switch (store_.SetDisplayName(player, request->DisplayName)) {
    case Store::Outcome::Done:
      return Reply::Success(
          protocol::ToJson(protocol::UpdateUserTitleDisplayNameResult{request->DisplayName}));
    case Store::Outcome::NameTaken:
      return Reply::Error(ErrorCode::NameNotAvailable, 400, "Name not available");
    default:
      return Reply::Error(ErrorCode::InternalServerError, 500, "The store failed");
  }
}

Reply GameBackend::UpdateStatistics(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::UpdatePlayerStatisticsRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  if (request->Statistics.empty() || request->Statistics.size() > kMaxStatisticsPerCall)
    return InvalidParams({{"Statistics", {"should hold 1 to 25 updates"}}});
  // Problems are gathered over the whole list before refusing, so the client sees them all at
  // once. For the names a, b, a the third, Statistics[2], is reported as named twice.
  std::set<std::string> names;
  for (size_t i = 0; i < request->Statistics.size(); ++i) {
    const std::string& name = request->Statistics[i].StatisticName;
    if (!IsPlainText(name, kMaxStatisticNameBytes))
      problems["Statistics[" + std::to_string(i) + "].StatisticName"].push_back(
          "should be 1 to 50 printable characters");
    if (!names.insert(name).second)
      problems["Statistics[" + std::to_string(i) + "].StatisticName"].push_back("is named twice");
  }
  if (!problems.empty()) return InvalidParams(std::move(problems));
  // One call is one write: a refused or failed one leaves every statistic it names as it was.
  std::vector<Store::StatisticUpdate> updates;
  for (const protocol::StatisticUpdate& update : request->Statistics)
    updates.push_back({update.StatisticName, update.Value, AggregationOf(update.StatisticName)});
  // On overflow the store leaves here the index of the update that caused it. It indexes
  // `updates`, so that list has to keep the order in which it was passed.
  size_t failed = 0;
  switch (store_.UpdateStatistics(player, updates, failed)) {
    case Store::Outcome::Done:
      return Reply::Success(nlohmann::json::object());
    case Store::Outcome::Overflow:
      return Reply::Error(ErrorCode::StatisticValueAggregationOverflow, 400,
                          "The sum of " + updates[failed].name + " leaves the 32-bit range");
    default:
      return Reply::Error(ErrorCode::InternalServerError, 500, "The store failed");
  }
}

Reply GameBackend::GetLeaderboard(const std::string&, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::GetLeaderboardRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  const std::optional<int32_t> count = ResultCount(request->MaxResultsCount, problems);
  if (request->StartPosition < 0) problems["StartPosition"].push_back("should be 0 or more");
  if (!IsPlainText(request->StatisticName, kMaxStatisticNameBytes))
    problems["StatisticName"].push_back("should be 1 to 50 printable characters");
  // Past this check `count` holds a value, since ResultCount adds a problem whenever it returns
  // nothing.
  if (!problems.empty()) return InvalidParams(std::move(problems));
  return Reply::Success(EntriesToJson(store_.Top(request->StatisticName, request->StartPosition, *count)));
}

Reply GameBackend::GetLeaderboardAroundPlayer(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::GetLeaderboardAroundPlayerRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  const std::optional<int32_t> count = ResultCount(request->MaxResultsCount, problems);
  if (!IsPlainText(request->StatisticName, kMaxStatisticNameBytes))
    problems["StatisticName"].push_back("should be 1 to 50 printable characters");
  if (!problems.empty()) return InvalidParams(std::move(problems));
  // An empty PlayFabId centres the list on the caller, another id on that player; the id is not
  // looked up first.
  const std::string centre = request->PlayFabId.empty() ? player : request->PlayFabId;
  return Reply::Success(EntriesToJson(store_.Around(request->StatisticName, centre, *count)));
}

Reply GameBackend::GetPlayerProfile(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::GetPlayerProfileRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  const std::optional<Store::Account> account =
      store_.AccountOf(request->PlayFabId.empty() ? player : request->PlayFabId);
  if (!account) return Reply::Error(ErrorCode::PlayerNotInGame, 400, "No such player plays this title");
  // A request without constraints is treated as one with default-made constraints, so Profile
  // needs no case for their absence.
  const auto show = request->ProfileConstraints.value_or(protocol::PlayerProfileViewConstraints{});
  return Reply::Success({{"PlayerProfile", payload_.Profile(*account, show)}});
}

Reply GameBackend::GetPlayerStatistics(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::GetPlayerStatisticsRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  // StatisticNames wins when both lists are given; the versions are then not looked at. With
  // neither, `names` stays unset and is passed on that way, which is not the same as an empty
  // list.
  std::optional<std::vector<std::string>> names = request->StatisticNames;
  if (!names && request->StatisticNameVersions) {
    // Statistics are never reset here, so version 0 is the one there is.
    names.emplace();
    for (const protocol::StatisticNameVersion& asked : *request->StatisticNameVersions) {
      if (asked.Version == 0) names->push_back(asked.StatisticName);
    }
  }
  // One bad name refuses the whole call. value_or returns a list by value, and the loop keeps it
  // alive; without names there is nothing to go through.
  for (const std::string& name : names.value_or(std::vector<std::string>{})) {
    if (!IsPlainText(name, kMaxStatisticNameBytes))
      return InvalidParams({{"StatisticNames", {"a name should be 1 to 50 printable characters"}}});
  }
  return Reply::Success({{"Statistics", payload_.Statistics(player, names)}});
}

Reply GameBackend::GetUserData(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::GetUserDataRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  // A player who gives their own id is still the owner, and gets the owner's view of the data.
  const bool own = request->PlayFabId.empty() || request->PlayFabId == player;
  const std::string& whose = own ? player : request->PlayFabId;
  // Only another player's id needs this check: Caller has already found the caller in the store.
  if (!own && !store_.PlayerExists(whose))
    return Reply::Error(ErrorCode::AccountNotFound, 400, "No such player");
  const Store::PlayerData data = store_.DataOf(whose);
  // A client that has version 5 gets empty Data while the stored version is 5, and the records
  // from 6 on. DataVersion is sent in both cases.
  const bool changed =
      !request->IfChangedFromDataVersion || data.version > *request->IfChangedFromDataVersion;
  nlohmann::json records =
      changed ? PlayerPayload::Data(data, request->Keys,
                                    own ? PlayerPayload::Viewer::Owner : PlayerPayload::Viewer::Other)
              : nlohmann::json::object();
  return Reply::Success({{"Data", std::move(records)}, {"DataVersion", data.version}});
}

Reply GameBackend::UpdateUserData(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::UpdateUserDataRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  if (request->Permission != "Private" && request->Permission != "Public")
    return InvalidParams({{"Permission", {"should be Private or Public"}}});
  // The limit holds for each list by itself, so one call can carry 10 writes and 10 removals.
  if (request->Data.size() > kMaxDataKeysPerCall || request->KeysToRemove.size() > kMaxDataKeysPerCall)
    return Reply::Error(ErrorCode::TooManyKeys, 400, "A call writes at most 10 keys and removes at most 10");
  std::vector<Store::DataChange> changes;
  std::set<std::string> written;
  for (const auto& [given, value] : request->Data) {
    std::string key = Trimmed(given);
    if (std::optional<Reply> refusal = KeyRefusal(key, "Data")) return *refusal;
    if (value && value->size() > kMaxDataValueBytes)
      return Reply::Error(ErrorCode::DataLengthExceeded, 400, "The value of " + key + " is over 10000 bytes");
    // Keys are compared after trimming, so "a" and " a " are the same key and clash. The set takes
    // a copy, which is why `key` may be moved only after this line.
    if (!written.insert(key).second) return InvalidParams({{"Data", {"the key " + key + " is named twice"}}});
    // A key given without a value becomes a change without one, the same form the KeysToRemove
    // loop makes for a removal.
    changes.push_back({std::move(key), value});
  }
  for (const std::string& given : request->KeysToRemove) {
    std::string key = Trimmed(given);
    if (std::optional<Reply> refusal = KeyRefusal(key, "KeysToRemove")) return *refusal;
    const auto same = std::find_if(changes.begin(), changes.end(),
                                   [&](const Store::DataChange& c) { return c.key == key; });
    // Only a key with a value conflicts with its removal. One already listed without a value, from
    // Data or from an earlier entry in KeysToRemove, is simply not listed again.
    if (same != changes.end() && same->value)
      return Reply::Error(ErrorCode::DeleteKeyConflict, 400,
                          "The key " + key + " is both written and removed");
    if (same == changes.end()) changes.push_back({std::move(key), std::nullopt});
  }
  uint32_t version = 0;
  // With nothing to change the store is not written to, and the client gets the version as it
  // stands.
  if (changes.empty()) return Reply::Success({{"DataVersion", store_.DataOf(player).version}});
  // The limit on a player's keys goes along to the store, because it depends on the keys already
  // kept, which this call has not read. The one Permission covers the whole call.
  switch (store_.UpdateData(player, changes, request->Permission == "Public", Now(), kMaxDataKeysPerPlayer,
                            version)) {
    case Store::Outcome::Done:
      return Reply::Success({{"DataVersion", version}});
    case Store::Outcome::TooManyKeys:
      return Reply::Error(ErrorCode::TooManyKeys, 400, "A player keeps at most 300 keys");
    default:
      return Reply::Error(ErrorCode::InternalServerError, 500, "The store failed");
  }
}

Reply GameBackend::GetAccountInfo(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::GetAccountInfoRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  // The first field given decides: id, then user name or email, then display name, and the caller
  // when all are empty. A request with both a user name and a display name therefore finds nobody,
  // even if the display name exists.
  std::optional<std::string> whose = player;
  if (!request->PlayFabId.empty()) {
    whose = request->PlayFabId;
  } else if (!request->Username.empty() || !request->Email.empty()) {
    whose.reset();  // accounts here have neither
  } else if (!request->TitleDisplayName.empty()) {
    whose = store_.PlayerNamed(request->TitleDisplayName);
  }
  const std::optional<Store::Account> account = whose ? store_.AccountOf(*whose) : std::nullopt;
  if (!account) return Reply::Error(ErrorCode::AccountNotFound, 400, "No such account");
  // Judged by the account found, not by how it was asked for: players who look themselves up by
  // display name still get the owner's view.
  const auto viewer = account->id == player ? PlayerPayload::Viewer::Owner : PlayerPayload::Viewer::Other;
  return Reply::Success({{"AccountInfo", payload_.AccountInfo(*account, viewer)}});
}

}  // namespace backend
