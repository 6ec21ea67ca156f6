/*
 * Calls the game backend's handler directly and checks the status, error name and data of each
 * answer. The fixture opens a fresh store, builds the backend on it and offers helpers that log
 * in, submit a statistic or read a board, nearly all by way of one method that sends JSON and
 * checks the status. A test usually logs in first and passes the ticket on to later calls, and it
 * takes the player's id out of that ticket. Time comes from a member that moves only when a test
 * changes it, so dates and expiry are exact.
 */
#include "app/backend/GameBackend.hpp"

#include <gtest/gtest.h>

#include "support/StoreKinds.hpp"
#include "support/TempDir.hpp"

namespace {

// The bundled backend's calls without HTTP in between, on a fresh store of each kind and a clock the
// test moves.
class GameBackendTest : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    where = FreshStore(GetParam(), folder.path());
    if (!where.unavailable.empty()) GTEST_SKIP() << where.unavailable;
    std::string error;
    store = where.Open(error);
    ASSERT_TRUE(store) << error;
    // Tickets last 3600 seconds and kills is the one statistic set to add up. The tests also use
    // highscore, which keeps its highest value, and last, which keeps its newest, without listing
    // either here. The clock reads now at each call.
    game = std::make_unique<backend::GameBackend>(
        *store, backend::Tickets(*store->SigningKey(error)),
        backend::GameBackend::Options{
            "TITLE", {{"kills", backend::Aggregation::Sum}}, 3600, [this] { return now; }, nullptr, {}});
  }

  // Sends the body as JSON and returns the parsed answer, after checking the status, which is 200
  // unless the caller names another. A ticket of nullopt stands for a call without one. A body
  // that is not valid JSON or UTF-8 cannot pass through here, so such tests use Handle directly.
  nlohmann::json Call(std::string_view method, const nlohmann::json& body,
                      const std::optional<std::string>& ticket, int expectedStatus = 200) {
    const backend::Reply reply = game->Handle(method, "application/json", ticket, body.dump());
    EXPECT_EQ(reply.status, expectedStatus) << method << " " << reply.body;
    return nlohmann::json::parse(reply.body);
  }
  // Returns the session ticket. By default an unknown device gets an account, so the same name
  // used twice in a test means the same player.
  std::string LogIn(const std::string& device, bool create = true) {
    return Call("LoginWithAndroidDeviceID",
                {{"TitleId", "TITLE"}, {"AndroidDeviceId", device}, {"CreateAccount", create}},
                std::nullopt)["data"]["SessionTicket"];
  }
  void Submit(const std::string& ticket, const std::string& statistic, int value) {
    // The innermost pairs form one object and the braces around them make it a list of one, which
    // is the shape the call expects.
    Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", statistic}, {"Value", value}}}}},
         ticket);
  }
  // Turns each entry into a short text: the first two characters of the player's id, the value,
  // then @ and the position. A value of 50 in second place for an id starting with 3F gives
  // "3F50@1". Tests with one player cut the first two characters off again.
  std::vector<std::string> Board(const std::string& ticket, const nlohmann::json& request,
                                 std::string_view method = "GetLeaderboard") {
    std::vector<std::string> rows;
    const nlohmann::json reply = Call(method, request, ticket);
    for (const auto& entry : reply["data"]["Leaderboard"])
      rows.push_back(entry["PlayFabId"].get<std::string>().substr(0, 2) +
                     std::to_string(entry["StatValue"].get<int>()) + "@" +
                     std::to_string(entry["Position"].get<int>()));
    return rows;
  }
  // The ticket carries the 16 characters of the player id from offset 33 on, so they stand at 33
  // to 48. This has to follow any change to the ticket's layout.
  std::string Id(const std::string& ticket) { return ticket.substr(33, 16); }

  TempDir folder;
  StoreLocation where;
  // This is 2023-11-14T22:13:20Z, the date the tests expect for logins, profiles and data written
  // before the clock moves.
  int64_t now = 1700000000;
  // The store is declared before the backend built on it, so it is destroyed after it.
  std::unique_ptr<backend::Store> store;
  std::unique_ptr<backend::GameBackend> game;
};

TEST_P(GameBackendTest, ALoginMakesAnAccountOnceAndChecksTitleAndDevice) {
  const nlohmann::json first =
      Call("LoginWithAndroidDeviceID",
           {{"TitleId", "TITLE"}, {"AndroidDeviceId", "d1"}, {"CreateAccount", true}}, std::nullopt);
  EXPECT_TRUE(first["data"]["NewlyCreated"].get<bool>());
  const nlohmann::json again =
      Call("LoginWithAndroidDeviceID",
           {{"TitleId", "TITLE"}, {"AndroidDeviceId", "d1"}, {"CreateAccount", true}}, std::nullopt);
  EXPECT_FALSE(again["data"]["NewlyCreated"].get<bool>());
  EXPECT_EQ(again["data"]["PlayFabId"], first["data"]["PlayFabId"]);
  EXPECT_EQ(again["data"]["LastLoginTime"], "2023-11-14T22:13:20Z");
  // The clock has not moved between the two logins, so the tickets differ by something other than
  // the time.
  EXPECT_NE(again["data"]["SessionTicket"], first["data"]["SessionTicket"]);

  struct Case {
    nlohmann::json body;
    int status;
    std::string error;
  };
  // The device d1 has an account by now, so the first case is refused for its title and not for an
  // unknown player. Only the case with the unknown device reaches the account lookup. The array
  // shows that a body must be an object.
  const std::vector<Case> cases{
      {{{"TitleId", "OTHER"}, {"AndroidDeviceId", "d1"}}, 400, "InvalidTitleId"},
      {{{"TitleId", "TITLE"}}, 400, "InvalidParams"},
      {{{"TitleId", "TITLE"}, {"AndroidDeviceId", "line\nbreak"}}, 400, "InvalidParams"},
      {{{"TitleId", "TITLE"}, {"AndroidDeviceId", 12}}, 400, "InvalidParams"},
      {{{"AndroidDeviceId", "d1"}}, 400, "InvalidParams"},
      {{{"TitleId", "TITLE"}, {"AndroidDeviceId", "unknown"}, {"CreateAccount", false}},
       400,
       "AccountNotFound"},
      {nlohmann::json::array(), 400, "InvalidParams"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Call("LoginWithAndroidDeviceID", c.body, std::nullopt, c.status)["error"], c.error) << c.body;
}

TEST_P(GameBackendTest, EveryCallButTheLoginNeedsATicketOfOursThatHasNotExpired) {
  const std::string ticket = LogIn("d1");
  std::string forged = ticket;
  // Offset 40 lies inside the id, which stands at 33 to 48. The letter is chosen to differ from
  // the one already there, since an unchanged ticket would be accepted.
  forged[40] = forged[40] == 'A' ? 'B' : 'A';  // another player's id under the same signature
  std::string badSignature = ticket;
  badSignature.back() = badSignature.back() == '0' ? '1' : '0';
  const nlohmann::json board{{"StatisticName", "highscore"}, {"StartPosition", 0}};
  EXPECT_EQ(Call("GetLeaderboard", board, std::nullopt, 401)["error"], "NotAuthenticated");
  // The last of these is a valid ticket with one character added, so the whole text has to fit and
  // not just its beginning.
  for (const std::string& bad : {forged, badSignature, std::string("nonsense"), ticket + "0"})
    EXPECT_EQ(Call("GetLeaderboard", board, bad, 401)["errorCode"], 1100) << bad;
  Call("GetLeaderboard", board, ticket);
  // Moves the clock by exactly the lifetime of a ticket: one that is 3600 seconds old is already
  // refused.
  now += 3600;
  EXPECT_EQ(Call("GetLeaderboard", board, ticket, 401)["error"], "InvalidSessionTicket") << "expired";
}

TEST_P(GameBackendTest, DisplayNamesAreUniqueCaseFoldedInFullUnicode) {
  const std::string a = LogIn("a");
  const std::string b = LogIn("b");
  // Lowercasing alone would not match these pairs. The sharp s has to become two letters, a letter
  // with a separate accent has to equal the single character, both forms of sigma have to meet,
  // and the Kelvin sign has to equal a plain k.
  const std::vector<std::pair<std::string, std::string>> sameNames{
      {"Rusty", "rUSTY"},        {"Ärger", "ärger"},     {"Ärger", "A\u0308RGER"},  // decomposed
      {"Straße", "STRASSE"},     {"ΣΊΣΥΦΟΣ", "σίσυφος"},                            // a final sigma
      {"Kelvin", "\u212Aelvin"},                                                    // the Kelvin sign
  };
  // In each round a takes a name, b is refused the same name in another spelling, and a may still
  // change to that spelling because the name is its own. The comparison uses a folded form, while
  // the store returns the spelling last written.
  for (const auto& [name, same] : sameNames) {
    Call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, a);
    EXPECT_EQ(Call("UpdateUserTitleDisplayName", {{"DisplayName", same}}, b, 400)["errorCode"], 1058) << same;
    Call("UpdateUserTitleDisplayName", {{"DisplayName", same}}, a);  // its own name in other letters
    EXPECT_EQ(store->DisplayNameOf(Id(a)), same) << "kept as written";
  }
  Call("UpdateUserTitleDisplayName", {{"DisplayName", "Ärger"}}, b);  // free once the other moved on
  // Stored character for character, so the quote and semicolons are treated as text and not as
  // part of a statement. With 24 characters it just fits the limit of 25.
  const std::string quoted = "'; DROP TABLE players;--";
  Call("UpdateUserTitleDisplayName", {{"DisplayName", quoted}}, b);
  EXPECT_EQ(store->DisplayNameOf(Id(b)), quoted);
}

// A name must show what it is: nothing in it may turn text around, join or hide, or show nothing.
TEST_P(GameBackendTest, DisplayNamesThatHideWhatTheyAreAreRefused) {
  const std::string a = LogIn("a");
  // Pairs a name with the exact reason given for it. Where several rules could apply the reason
  // shows which one wins: three zero-width spaces are refused as invisible characters, not as
  // white space.
  const std::vector<std::pair<std::string, std::string>> refused{
      {"ab", "should be 3 to 25 characters"},
      {std::string(26, 'x'), "should be 3 to 25 characters"},
      {"tab\there", "should hold no control characters"},
      {"abc\u2028", "should hold no control characters"},
      {"\u202Eevil", "should hold no format, invisible or unassigned characters"},  // right-to-left override
      {"\u200B\u200B\u200B",
       "should hold no format, invisible or unassigned characters"},                 // zero-width space
      {"Ru\u200Dsty", "should hold no format, invisible or unassigned characters"},  // zero-width joiner
      {"Ru\u00ADsty", "should hold no format, invisible or unassigned characters"},  // soft hyphen
      {"\u3164\u3164\u3164", "should hold no format, invisible or unassigned characters"},  // Hangul filler
      {"Rus\uFE00ty", "should hold no format, invisible or unassigned characters"},    // variation selector
      {"abc\U000E0041", "should hold no format, invisible or unassigned characters"},  // tag letter
      {"abc\U0003FFFF", "should hold no format, invisible or unassigned characters"},  // unassigned
      {"   ", "should hold more than white space"},
      {"\u3000\u00A0 ", "should hold more than white space"},
  };
  for (const auto& [name, why] : refused)
    EXPECT_EQ(
        Call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, a, 400)["errorDetails"]["DisplayName"][0],
        why)
        << name;
  // The byte FF never occurs in UTF-8, and dump would throw on it before the backend saw anything,
  // so the body is written out by hand.
  EXPECT_EQ(
      game->Handle("UpdateUserTitleDisplayName", "application/json", a, "{\"DisplayName\": \"bad\xff\"}")
          .status,
      400);
  // These mark the other side of the rules: length is counted in characters, so three symbols of
  // three bytes each are enough, right-to-left letters are fine without an override, and both
  // inner double spaces and private-use characters are accepted.
  for (const std::string name : {"Ünïcode Ace", "名前です", "مرحبا", "x  y", "☺☺☺", "\uE000abc"})
    Call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, a);
}

TEST_P(GameBackendTest, BoardsOrderByValueThenByWhoReachedItFirst) {
  const std::string a = LogIn("aa"), b = LogIn("bb"), c = LogIn("cc"), d = LogIn("dd");
  // The test's clock stands still through these calls, so it cannot settle the tie at 50: b stands
  // before a because it submitted first.
  Submit(b, "highscore", 50);
  Submit(a, "highscore", 50);
  Submit(c, "highscore", 70);
  Submit(d, "highscore", 10);
  Submit(c, "highscore", 20);  // highscore keeps the highest
  const std::string ia = Id(a).substr(0, 2), ib = Id(b).substr(0, 2), ic = Id(c).substr(0, 2),
                    id = Id(d).substr(0, 2);
  EXPECT_EQ(Board(a, {{"StatisticName", "highscore"}, {"StartPosition", 0}, {"MaxResultsCount", 3}}),
            (std::vector<std::string>{ic + "70@0", ib + "50@1", ia + "50@2"}));
  EXPECT_EQ(Board(a, {{"StatisticName", "highscore"}, {"StartPosition", 3}}),
            std::vector<std::string>{id + "10@3"});
  EXPECT_EQ(Board(a, {{"StatisticName", "highscore"}, {"MaxResultsCount", 1}}, "GetLeaderboardAroundPlayer"),
            std::vector<std::string>{ia + "50@2"});
  // The window of 3 is centred on the player: a is at position 2, so it covers 1 to 3.
  EXPECT_EQ(Board(a, {{"StatisticName", "highscore"}, {"MaxResultsCount", 3}}, "GetLeaderboardAroundPlayer"),
            (std::vector<std::string>{ib + "50@1", ia + "50@2", id + "10@3"}));
  // Centred on d at position 3 the window would cover 2 to 4, but the board ends at 3, so it moves
  // back to 1 to 3.
  EXPECT_EQ(Board(d, {{"StatisticName", "highscore"}, {"MaxResultsCount", 3}}, "GetLeaderboardAroundPlayer"),
            (std::vector<std::string>{ib + "50@1", ia + "50@2", id + "10@3"}))
      << "at the end the window slides to stay full";
  // A player without a value on a board has no place to centre on, and the answer is an empty list
  // and not an error.
  EXPECT_TRUE(Board(a, {{"StatisticName", "other"}}, "GetLeaderboardAroundPlayer").empty());
}

TEST_P(GameBackendTest, StatisticsKeepTheirAggregationAndRefuseBadValues) {
  const std::string a = LogIn("aa");
  Submit(a, "last", 9);
  Submit(a, "last", 3);
  Submit(a, "kills", 2);
  Submit(a, "kills", 5);
  EXPECT_EQ(Board(a, {{"StatisticName", "last"}, {"StartPosition", 0}})[0].substr(2), "3@0");
  EXPECT_EQ(Board(a, {{"StatisticName", "kills"}, {"StartPosition", 0}})[0].substr(2), "7@0");
  // The sum is now 7 + 2147483600 = 2147483607, just 40 below the largest 32-bit value. Adding 100
  // more would pass it, so the next call is refused.
  Submit(a, "kills", 2147483600);
  EXPECT_EQ(Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", "kills"}, {"Value", 100}}}}},
                 a, 400)["error"],
            "StatisticValueAggregationOverflow");
  // The first value is one past the 32-bit range. The fourth case names a statistic twice in one
  // call, which is refused even though each entry is valid by itself. The last two are an empty
  // list and something that is no list.
  const std::vector<nlohmann::json> bad{
      {{"Statistics", {{{"StatisticName", "x"}, {"Value", 2147483648LL}}}}},
      {{"Statistics", {{{"StatisticName", "x"}, {"Value", 1.5}}}}},
      {{"Statistics", {{{"StatisticName", ""}, {"Value", 1}}}}},
      {{"Statistics", {{{"StatisticName", "x"}, {"Value", 1}}, {{"StatisticName", "x"}, {"Value", 2}}}}},
      {{"Statistics", nlohmann::json::array()}},
      {{"Statistics", "x"}},
  };
  for (const nlohmann::json& body : bad)
    EXPECT_EQ(Call("UpdatePlayerStatistics", body, a, 400)["error"], "InvalidParams") << body;
  EXPECT_EQ(Call("GetLeaderboard", {{"StatisticName", "x"}, {"StartPosition", 0}, {"MaxResultsCount", 101}},
                 a, 400)["error"],
            "InvalidParams");
  EXPECT_EQ(Call("GetLeaderboard", {{"StatisticName", "x"}, {"StartPosition", -1}}, a, 400)["error"],
            "InvalidParams");
}

// A call naming several statistics is one write: refused for one of them, it changes none.
TEST_P(GameBackendTest, ACallRefusedForOneStatisticChangesNoneOfThem) {
  const std::string a = LogIn("aa");
  Submit(a, "highscore", 5);
  Submit(a, "kills", 2147483600);
  // The statistic that is fine comes first in the list, so a backend that wrote entries one by one
  // would leave highscore at 40. The sum for kills would be 2147483700, which is 53 past the
  // limit.
  EXPECT_EQ(
      Call(
          "UpdatePlayerStatistics",
          {{"Statistics",
            {{{"StatisticName", "highscore"}, {"Value", 40}}, {{"StatisticName", "kills"}, {"Value", 100}}}}},
          a, 400)["errorMessage"],
      "The sum of kills leaves the 32-bit range");
  EXPECT_EQ(Board(a, {{"StatisticName", "highscore"}, {"StartPosition", 0}})[0].substr(2), "5@0");
  EXPECT_EQ(Board(a, {{"StatisticName", "kills"}, {"StartPosition", 0}})[0].substr(2), "2147483600@0");
  // The same value goes through when sent alone, so the refusal above came from kills and not from
  // this entry.
  Submit(a, "highscore", 40);
  EXPECT_EQ(Board(a, {{"StatisticName", "highscore"}, {"StartPosition", 0}})[0].substr(2), "40@0");
}

TEST_P(GameBackendTest, WrongRoutesTypesAndBodiesGetTheirErrors) {
  const std::string a = LogIn("aa");
  EXPECT_EQ(game->Handle("Nope", "application/json", a, "{}").status, 404);
  EXPECT_EQ(game->Handle("GetLeaderboard", "text/plain", a, "{}").status, 400);
  EXPECT_NE(game->Handle("GetLeaderboard", "text/plain", a, "{}").body.find("1144"), std::string::npos);
  // Parameters after the media type are accepted; only the type itself has to be JSON.
  EXPECT_EQ(game->Handle("GetLeaderboard", "application/json; charset=utf-8", a,
                         R"({"StatisticName": "x", "StartPosition": 0})")
                .status,
            200);
  EXPECT_EQ(game->Handle("GetLeaderboard", "application/json", a, "{not json").status, 400);
  // 70000 spaces are not valid JSON either, so the answer 413 in place of 400 shows that the size
  // is checked before the body is parsed.
  EXPECT_EQ(game->Handle("GetLeaderboard", "application/json", a, std::string(70000, ' ')).status, 413);
}

// A custom id is a credential of its own: the same text as a device id names another account.
TEST_P(GameBackendTest, ALoginByCustomIdMakesItsOwnAccountOnceAndChecksItsId) {
  const nlohmann::json login{{"TitleId", "TITLE"}, {"CustomId", "d1"}, {"CreateAccount", true}};
  const nlohmann::json first = Call("LoginWithCustomID", login, std::nullopt);
  EXPECT_TRUE(first["data"]["NewlyCreated"].get<bool>());
  const nlohmann::json again = Call("LoginWithCustomID", login, std::nullopt);
  EXPECT_FALSE(again["data"]["NewlyCreated"].get<bool>());
  EXPECT_EQ(again["data"]["PlayFabId"], first["data"]["PlayFabId"]);
  EXPECT_NE(Id(LogIn("d1")), first["data"]["PlayFabId"]) << "the device d1 is another account";
  // The id itself is allowed, letters outside ASCII included. It is refused because nobody has it
  // and the call does not ask for an account to be made.
  EXPECT_EQ(
      Call("LoginWithCustomID", {{"TitleId", "TITLE"}, {"CustomId", "名前"}}, std::nullopt, 400)["error"],
      "AccountNotFound");
  // 100 characters is the longest custom id accepted; the list below has one of 101.
  Call("LoginWithCustomID",
       {{"TitleId", "TITLE"}, {"CustomId", std::string(100, 'c')}, {"CreateAccount", true}}, std::nullopt);

  const std::vector<std::pair<nlohmann::json, std::string>> refused{
      {{{"TitleId", "OTHER"}, {"CustomId", "d1"}}, "InvalidTitleId"},
      {{{"TitleId", "TITLE"}}, "InvalidParams"},
      {{{"TitleId", "TITLE"}, {"CustomId", ""}}, "InvalidParams"},
      {{{"TitleId", "TITLE"}, {"CustomId", std::string(101, 'c')}}, "InvalidParams"},
      {{{"TitleId", "TITLE"}, {"CustomId", "line\nbreak"}}, "InvalidParams"},
      {{{"TitleId", "TITLE"}, {"CustomId", 7}}, "InvalidParams"},
      {{{"TitleId", "TITLE"}, {"CustomId", "d1"}, {"InfoRequestParameters", {{"GetUserData", "yes"}}}},
       "InvalidParams"},
  };
  for (const auto& [body, error] : refused)
    EXPECT_EQ(Call("LoginWithCustomID", body, std::nullopt, 400)["error"], error) << body;
}

// A login answers the parts its InfoRequestParameters ask for and no others, but the two data
// versions, always there; a flag the backend does not know is ignored.
TEST_P(GameBackendTest, ALoginAnswersTheInfoItsParametersAskFor) {
  // Logs in the same device each time, so the first call makes the player and later ones return to
  // it. A null argument leaves the parameters out altogether, which differs from sending an empty
  // object.
  const auto login = [&](const nlohmann::json& ask) {
    nlohmann::json body{{"TitleId", "TITLE"}, {"AndroidDeviceId", "p1"}, {"CreateAccount", true}};
    if (!ask.is_null()) body["InfoRequestParameters"] = ask;
    return Call("LoginWithAndroidDeviceID", body, std::nullopt)["data"];
  };
  // The JSON library keeps object keys sorted, so the expected lists in this test have to be in
  // alphabetical order.
  const auto keysOf = [](const nlohmann::json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
      keys.push_back(key);
    return keys;
  };
  const nlohmann::json fresh = login({{"GetPlayerProfile", true}, {"GetUserData", true}});
  EXPECT_EQ(keysOf(fresh["InfoResultPayload"]),
            (std::vector<std::string>{"UserData", "UserDataVersion", "UserReadOnlyDataVersion"}))
      << "no profile for the player this login made";
  EXPECT_FALSE(fresh.contains("EntityToken"));

  const std::string ticket = fresh["SessionTicket"];
  Submit(ticket, "highscore", 12);
  Submit(ticket, "kills", 3);
  Call("UpdateUserData", {{"Data", {{"level", "3"}, {"skin", "red"}}}}, ticket);
  Call("UpdateUserTitleDisplayName", {{"DisplayName", "Rusty"}}, ticket);
  EXPECT_FALSE(login(nullptr).contains("InfoResultPayload")) << "nothing asked, nothing answered";

  struct Case {
    nlohmann::json ask;
    std::vector<std::string> parts;
  };
  // An empty object still gets the two versions, and a flag set to false counts as not asked. The
  // ten flags of the last case give 13 parts: one each, a second one for the virtual currency, and
  // the two versions.
  const std::vector<Case> cases{
      {nlohmann::json::object(), {"UserDataVersion", "UserReadOnlyDataVersion"}},
      {{{"GetPlayerProfile", true}, {"GetNewThing", true}, {"GetUserData", false}},
       {"PlayerProfile", "UserDataVersion", "UserReadOnlyDataVersion"}},
      {{{"GetUserAccountInfo", true},
        {"GetUserInventory", true},
        {"GetUserVirtualCurrency", true},
        {"GetUserData", true},
        {"GetUserReadOnlyData", true},
        {"GetCharacterInventories", true},
        {"GetCharacterList", true},
        {"GetTitleData", true},
        {"GetPlayerStatistics", true},
        {"GetPlayerProfile", true}},
       {"AccountInfo", "CharacterInventories", "CharacterList", "PlayerProfile", "PlayerStatistics",
        "TitleData", "UserData", "UserDataVersion", "UserInventory", "UserReadOnlyData",
        "UserReadOnlyDataVersion", "UserVirtualCurrency", "UserVirtualCurrencyRechargeTimes"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keysOf(login(c.ask)["InfoResultPayload"]), c.parts) << c.ask;

  // Each filter applies to its own part: UserDataKeys cuts the data down to level and
  // PlayerStatisticNames cuts the list to kills, while the statistics inside the profile still
  // number two.
  const nlohmann::json payload =
      login({{"GetUserAccountInfo", true},
             {"GetUserData", true},
             {"UserDataKeys", {"level"}},
             {"GetPlayerStatistics", true},
             {"PlayerStatisticNames", {"kills"}},
             {"GetPlayerProfile", true},
             {"ProfileConstraints", {{"ShowStatistics", true}}}})["InfoResultPayload"];
  EXPECT_EQ(keysOf(payload["UserData"]), std::vector<std::string>{"level"});
  EXPECT_EQ(payload["UserData"]["level"]["Value"], "3");
  // Two keys were written but in one call, and the version counts calls.
  EXPECT_EQ(payload["UserDataVersion"], 1);
  EXPECT_EQ(payload["PlayerStatistics"],
            nlohmann::json::parse(R"([{"StatisticName": "kills", "Value": 3, "Version": 0}])"));
  EXPECT_EQ(payload["PlayerProfile"]["DisplayName"], "Rusty");
  EXPECT_EQ(payload["PlayerProfile"]["Statistics"].size(), 2u);
  EXPECT_EQ(payload["AccountInfo"]["AndroidDeviceInfo"]["AndroidDeviceId"], "p1");
  EXPECT_EQ(payload["AccountInfo"]["TitleInfo"]["Origination"], "Android");
}

// A player's data: written and removed by key, a version one more with every write, other players
// shown its public keys alone, and the service's limits kept, a call beyond them changing nothing.
TEST_P(GameBackendTest, PlayerDataKeepsItsVersionPermissionsAndLimits) {
  const std::string a = LogIn("a"), b = LogIn("b");
  EXPECT_EQ(Call("GetUserData", nlohmann::json::object(), a)["data"],
            nlohmann::json::parse(R"({"Data": {}, "DataVersion": 0})"));
  // The spaces around the key are trimmed: the third write removes it as level, and later only
  // badge and skin are left.
  EXPECT_EQ(Call("UpdateUserData", {{"Data", {{" level ", "3"}, {"skin", "red"}}}}, a)["data"]["DataVersion"],
            1);
  EXPECT_EQ(Call("UpdateUserData", {{"Data", {{"badge", "gold"}}}, {"Permission", "Public"}},
                 a)["data"]["DataVersion"],
            2);
  // Both ways of removing a key in one call: a null value for skin and the KeysToRemove list for
  // level. Together they raise the version by one.
  EXPECT_EQ(Call("UpdateUserData", {{"Data", {{"skin", nullptr}}}, {"KeysToRemove", {"level"}}},
                 a)["data"]["DataVersion"],
            3);
  Call("UpdateUserData", {{"Data", {{"skin", "blue"}}}}, a);
  const nlohmann::json own = Call("GetUserData", nlohmann::json::object(), a)["data"];
  EXPECT_EQ(own["DataVersion"], 4);
  EXPECT_EQ(own["Data"]["badge"]["Permission"], "Public");
  EXPECT_EQ(own["Data"]["skin"]["Value"], "blue");
  EXPECT_EQ(own["Data"]["skin"]["LastUpdated"], "2023-11-14T22:13:20Z");
  EXPECT_FALSE(own["Data"].contains("level")) << "removed";
  EXPECT_EQ(Call("GetUserData", {{"Keys", {"skin", "none"}}}, a)["data"]["Data"].size(), 1u);
  // The data stands at version 4, so a caller who already has 4 gets no keys, and one who has 3
  // gets both, not just the key changed since.
  EXPECT_TRUE(Call("GetUserData", {{"IfChangedFromDataVersion", 4}}, a)["data"]["Data"].empty());
  EXPECT_EQ(Call("GetUserData", {{"IfChangedFromDataVersion", 3}}, a)["data"]["Data"].size(), 2u);
  const nlohmann::json seen = Call("GetUserData", {{"PlayFabId", Id(a)}}, b)["data"]["Data"];
  EXPECT_EQ(seen.size(), 1u) << "the public key alone";
  EXPECT_TRUE(seen.contains("badge"));
  EXPECT_EQ(Call("GetUserData", {{"PlayFabId", "0000000000000000"}}, b, 400)["error"], "AccountNotFound");
  EXPECT_EQ(Call("GetUserData", {{"PlayFabId", Id(a) + std::string("\0x", 2)}}, b, 400)["error"],
            "AccountNotFound")
      << "an id with NUL in it names nobody, nor the player whose id comes before the NUL";

  // Keys and values are kept as the JSON gave them, NUL and all.
  const std::string odd("a\0b", 3);
  // The key has a NUL in the middle and the value adds a two-byte letter, five bytes in all. Code
  // that treated either as a C string would cut it to "a".
  Call("UpdateUserData", {{"Data", {{odd, odd + "\xc3\xa9"}}}}, b);
  EXPECT_EQ(Call("GetUserData", {{"Keys", {odd}}}, b)["data"]["Data"][odd]["Value"], odd + "\xc3\xa9");
  // Leaves b without any keys, which the count to 300 below depends on.
  Call("UpdateUserData", {{"KeysToRemove", {odd}}}, b);

  // One more than the ten keys a single call may write.
  nlohmann::json eleven = nlohmann::json::object();
  for (int i = 0; i < 11; ++i)
    eleven["k" + std::to_string(i)] = "v";
  // The fifth key is blank once trimmed, and the conflict arises from writing and removing the
  // same key in one call. None of these calls may leave anything behind.
  const std::vector<std::pair<nlohmann::json, std::string>> refused{
      {{{"Data", eleven}}, "TooManyKeys"},
      {{{"Data", {{std::string(65, 'k'), "v"}}}}, "KeyLengthExceeded"},
      {{{"Data", {{"k", std::string(10001, 'v')}}}}, "DataLengthExceeded"},
      {{{"Data", {{"!k", "v"}}}}, "InvalidParams"},
      {{{"Data", {{"  ", "v"}}}}, "InvalidParams"},
      {{{"Data", {{"k", 5}}}}, "InvalidParams"},
      {{{"Data", {{"k", "v"}}}, {"KeysToRemove", {"k"}}}, "DeleteKeyConflict"},
      {{{"Data", {{"k", "v"}}}, {"Permission", "Secret"}}, "InvalidParams"},
      {{{"KeysToRemove", "k"}}, "InvalidParams"},
  };
  for (const auto& [body, error] : refused)
    EXPECT_EQ(Call("UpdateUserData", body, a, 400)["error"], error) << body;
  // The longest key and value accepted, 64 and 10000 characters; the refused ones above are each
  // one longer.
  Call("UpdateUserData", {{"Data", {{std::string(64, 'k'), std::string(10000, 'v')}}}}, a);

  // A player keeps at most 300 keys: the call that would pass it writes none of its keys.
  for (int call = 0; call < 30; ++call) {
    // 30 calls of 10 keys give 300, with names such as c0-0 that do not repeat, so each call adds
    // ten new keys.
    nlohmann::json ten = nlohmann::json::object();
    for (int i = 0; i < 10; ++i)
      ten["c" + std::to_string(call) + "-" + std::to_string(i)] = "v";
    Call("UpdateUserData", {{"Data", ten}}, b);
  }
  const nlohmann::json full = Call("GetUserData", nlohmann::json::object(), b)["data"];
  EXPECT_EQ(full["Data"].size(), 300u);
  EXPECT_EQ(Call("UpdateUserData", {{"Data", {{"one more", "v"}}}}, b, 400)["error"], "TooManyKeys");
  // The version has not moved, so the refused call was not counted as a write.
  EXPECT_EQ(Call("GetUserData", nlohmann::json::object(), b)["data"]["DataVersion"], full["DataVersion"]);
  // Replacing a key adds none, so it works even when the player is at the limit.
  Call("UpdateUserData", {{"Data", {{"c0-0", "replaced"}}}}, b);
}

TEST_P(GameBackendTest, ProfilesStatisticsAndAccountsShowWhatEachCallerMaySee) {
  const std::string a = LogIn("a"), b = LogIn("b");
  const std::string custom =
      Call("LoginWithCustomID", {{"TitleId", "TITLE"}, {"CustomId", "player-c"}, {"CreateAccount", true}},
           std::nullopt)["data"]["SessionTicket"];
  Call("UpdateUserTitleDisplayName", {{"DisplayName", "Rusty"}}, a);
  Submit(a, "highscore", 40);
  Submit(a, "kills", 7);

  const nlohmann::json profile =
      Call("GetPlayerProfile", nlohmann::json::object(), a)["data"]["PlayerProfile"];
  // Compares the whole object, so it also shows that the statistics stay out of a profile unless
  // they are asked for. Without a PlayFabId the call is about the caller.
  EXPECT_EQ(profile, nlohmann::json({{"PlayerId", Id(a)},
                                     {"TitleId", "TITLE"},
                                     {"DisplayName", "Rusty"},
                                     {"Created", "2023-11-14T22:13:20Z"},
                                     {"LastLogin", "2023-11-14T22:13:20Z"}}));
  const nlohmann::json withStatistics =
      Call("GetPlayerProfile", {{"PlayFabId", Id(a)}, {"ProfileConstraints", {{"ShowStatistics", true}}}}, b);
  EXPECT_EQ(withStatistics["data"]["PlayerProfile"]["Statistics"][0],
            nlohmann::json::parse(R"({"Name": "highscore", "Value": 40, "Version": 0})"));
  EXPECT_EQ(Call("GetPlayerProfile", {{"PlayFabId", "0000000000000000"}}, a, 400)["error"],
            "PlayerNotInGame");

  EXPECT_EQ(Call("GetPlayerStatistics", nlohmann::json::object(), a)["data"]["Statistics"].size(), 2u);
  // A name the player has no value for is left out without an error.
  EXPECT_EQ(Call("GetPlayerStatistics", {{"StatisticNames", {"kills", "none"}}}, a)["data"]["Statistics"],
            nlohmann::json::parse(R"([{"StatisticName": "kills", "Value": 7, "Version": 0}])"));
  EXPECT_EQ(Call("GetPlayerStatistics",
                 {{"StatisticNameVersions",
                   {{{"StatisticName", "kills"}, {"Version", 0}},
                    {{"StatisticName", "highscore"}, {"Version", 3}}}}},
                 a)["data"]["Statistics"]
                .size(),
            1u)
      << "no statistic here has a version past 0";
  EXPECT_EQ(Call("GetPlayerStatistics", nlohmann::json::object(), b)["data"]["Statistics"],
            nlohmann::json::array());
  EXPECT_EQ(Call("GetPlayerStatistics", {{"StatisticNames", {std::string(51, 's')}}}, a, 400)["error"],
            "InvalidParams");
  EXPECT_EQ(Call("GetPlayerStatistics", {{"StatisticNames", "kills"}}, a, 400)["error"], "InvalidParams");

  // Its own account shows the caller its credential; another's never does, whoever names it.
  const nlohmann::json mine = Call("GetAccountInfo", nlohmann::json::object(), custom)["data"]["AccountInfo"];
  EXPECT_EQ(mine["CustomIdInfo"]["CustomId"], "player-c");
  EXPECT_EQ(mine["TitleInfo"]["Origination"], "CustomId");
  // Looks for the same player by id and by display name, the name in other letters than it was set
  // in, so this lookup folds case too. The caller is b, so the device a logs in with must not
  // appear.
  for (const nlohmann::json& other :
       {nlohmann::json{{"PlayFabId", Id(a)}}, nlohmann::json{{"TitleDisplayName", "rUSTY"}}}) {
    const nlohmann::json info = Call("GetAccountInfo", other, b)["data"]["AccountInfo"];
    EXPECT_EQ(info["PlayFabId"], Id(a)) << other;
    EXPECT_EQ(info["TitleInfo"]["DisplayName"], "Rusty") << other;
    EXPECT_FALSE(info.contains("AndroidDeviceInfo")) << other;
  }
  // The username rusty finds nobody although a is displayed as Rusty: a display name does not
  // count as a username.
  for (const nlohmann::json& unknown :
       {nlohmann::json{{"PlayFabId", "0000000000000000"}}, nlohmann::json{{"TitleDisplayName", "Nobody"}},
        nlohmann::json{{"Username", "rusty"}}, nlohmann::json{{"Email", "a@b.c"}}})
    EXPECT_EQ(Call("GetAccountInfo", unknown, b, 400)["error"], "AccountNotFound") << unknown;
}

TEST_P(GameBackendTest, TheSigningKeyIsMadeOnceAndKeptInTheStore) {
  std::string error;
  // The fixture asked for the key already when it built the backend. After the store is opened
  // again the same 32 bytes have to come back, or tickets issued earlier would stop being valid.
  const std::string key = *store->SigningKey(error);
  EXPECT_EQ(key.size(), 32u);
  store.reset();
  game.reset();
  store = where.Open(error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(*store->SigningKey(error), key);
  if (GetParam() == StoreKind::Sqlite) {
    // The database file holds the signing key, so neither the group nor others may have any access
    // to it. The mask keeps just their permission bits, and none of them may be set. This applies
    // to SQLite alone, where the store is a file in the test's folder.
    EXPECT_EQ(std::filesystem::status(folder.path() / "backend.sqlite").permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
  }
}

// Runs the whole suite once for each kind of store, so all kinds have to give the same answers.
INSTANTIATE_TEST_SUITE_P(Stores, GameBackendTest, EveryStore(), NameOf);

}  // namespace
