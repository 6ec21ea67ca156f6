/*
 * Answer sorts a request by path and method: signing in and out take POST, all else GET. Without a
 * session a page request gets the sign-in form and a data request a 401; with one, Data passes the
 * route to a reader that turns the store's rows into JSON, three of them by way of Fresh, which
 * shares a recent reply. Apart from the requests, Record counts calls in meter_ and a thread
 * carries them to the store through Flush. kept_ is guarded by keeping_ and stopping_ by
 * flushing_, and neither mutex is held while the store is called.
 */
#include "app/backend/Dashboard.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/backend/DashboardFiles.hpp"
#include "engine/platform/crypto/Hmac.hpp"

namespace backend {
namespace {

using nlohmann::json;

// SignIn issues tickets for this name and SignedIn accepts no other, so the two must go on sharing
// it.
constexpr std::string_view kOperator = "operator";
// Answer cuts this whole prefix off, last slash included, to get the route: "/dashboard/api/board"
// leaves "board".
constexpr std::string_view kApi = "/dashboard/api/";
// The page's own files and Chart.js: its script and style only from itself, nothing inline, no frames.
constexpr std::string_view kPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

std::string_view PagePath(std::string_view target) {
  // Without a '?' find gives npos and substr keeps the whole target. The result points into the
  // target, which must outlive it.
  return target.substr(0, target.find('?'));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // -1 lets FormDecoded tell a real escape from a stray '%'.
  return -1;
}

// A form's or a query's text as sent (application/x-www-form-urlencoded): '+' a space, %XX a byte.
std::string FormDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      // Both digits must be there: in "%41" i + 2 is 2, below the size of 3. A '%' cut short or
      // followed by other characters stays as it was sent, so "5%" remains "5%".
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      // "%C3" gives 12 * 16 + 3 = 195, one byte; a character of several bytes is put together from
      // several escapes.
      decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      // Passes the two digits; the loop's own step passes the '%'.
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// The value of `name` in a form body or a query ("a=1&b=2"), decoded; nothing when it has none.
std::optional<std::string> FormValue(std::string_view form, std::string_view name) {
  while (!form.empty()) {
    // Pairs are split before they are decoded, so an escaped '&' or '=' (%26, %3D) stays part of
    // its name or value.
    const size_t amp = form.find('&');
    const std::string_view pair = form.substr(0, amp);
    const size_t equals = pair.find('=');
    // The first pair of the name wins. A name without '=' gives an empty text, which differs from
    // the nothing given for a name that is absent.
    if (FormDecoded(pair.substr(0, equals)) == name)
      return equals == std::string_view::npos ? std::string() : FormDecoded(pair.substr(equals + 1));
    // The last pair ends the loop here: npos + 1 wraps round to 0, so the next line would take the
    // same text again for ever.
    if (amp == std::string_view::npos) break;
    form = form.substr(amp + 1);
  }
  return std::nullopt;
}

std::optional<std::string> QueryText(std::string_view target, std::string_view name) {
  const size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  return FormValue(target.substr(question + 1), name);
}

// The value of a cookie in a Cookie header ("a=1; b=2").
std::optional<std::string> CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const size_t semicolon = header.find(';');
    std::string_view pair = header.substr(0, semicolon);
    // Browsers put a space after each semicolon, so the second pair of "a=1; b=2" arrives as "
    // b=2".
    while (!pair.empty() && pair.front() == ' ')
      pair.remove_prefix(1);
    const size_t equals = pair.find('=');
    // Names are compared as sent, with no decoding. The value runs to the end of the pair, further
    // '=' included.
    if (equals != std::string_view::npos && pair.substr(0, equals) == name)
      return std::string(pair.substr(equals + 1));
    if (semicolon == std::string_view::npos) break;
    header = header.substr(semicolon + 1);
  }
  return std::nullopt;
}

Reply WithPageHeaders(Reply reply) {
  // The sign-in form and the dashboard share one address, so a stored copy could show the one in
  // place of the other.
  reply.headers.emplace_back("Cache-Control", "no-store");
  reply.headers.emplace_back("Content-Security-Policy", std::string(kPolicy));
  reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
  reply.headers.emplace_back("X-Frame-Options", "DENY");
  reply.headers.emplace_back("Referrer-Policy", "no-referrer");
  return reply;
}

Reply JsonReply(int status, const json& body) {
  return WithPageHeaders(Reply::Json(status, body));
}

Reply Declined(int status, std::string_view why) {
  return JsonReply(status, {{"error", why}});
}

Reply FileReply(std::string_view name) {
  const std::optional<DashboardFiles::File> file = DashboardFiles::Named(name);
  if (!file) return Declined(404, "no such page");
  return WithPageHeaders(Reply::Of(200, std::string(file->text), std::string(file->contentType)));
}

// The sign-in page, saying why when a sign-in was refused.
Reply SignInPage(int status, std::string_view why) {
  std::optional<DashboardFiles::File> file = DashboardFiles::Named("signin.html");
  // Without the file the page is empty, holds no mark, and goes out with its status alone.
  std::string page(file ? file->text : "");
  constexpr std::string_view kMark = "<!--why-->";
  // The mark goes even when there is nothing to say. `why` enters the HTML unescaped, so it has to
  // remain a fixed text of the program, as it is in every call here.
  if (const size_t at = page.find(kMark); at != std::string::npos)
    page.replace(at, kMark.size(),
                 why.empty() ? "" : "<p class=\"refused\" id=\"refused\">" + std::string(why) + "</p>");
  return WithPageHeaders(Reply::Of(status, std::move(page), "text/html; charset=utf-8"));
}

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file comes back as an empty text; nothing is returned only when the file cannot be
  // opened.
  text << in.rdbuf();
  return text.str();
}

// The key of the dashboard's session tickets: the store's own key and the operator key together.
std::string SessionKey(const std::string& signingKey, const std::string& operatorKey) {
  // The leading line sets this digest apart from the one IsOperatorKey makes with the same signing
  // key over the operator key alone.
  const std::optional<engine::Hmac::Digest> digest =
      engine::Hmac::Sha256(signingKey, "operator dashboard sessions\n" + operatorKey);
  if (!digest) return {};
  // The digest is raw bytes and may hold a zero, so its size is given; a text made from the
  // pointer alone would end at the first zero.
  return {reinterpret_cast<const char*>(digest->data()), digest->size()};
}

// The time under which `share` of `counts` (by bucket, as CallMeter counts them) lie, in milliseconds.
double Percentile(const std::map<int, int64_t>& counts, int64_t total, double share) {
  if (total == 0) return 0;
  // The rank of the wanted call, rounded up: of 3 calls, half is 1.5, plus 0.999999 is 2.499999,
  // cut to 2.
  const auto wanted = static_cast<int64_t>(static_cast<double>(total) * share + 0.999999);
  int64_t seen = 0;
  // The map runs from the shortest times to the longest. With 5 calls in bucket 3, 4 in bucket 4
  // and 1 in bucket 9, the median has rank 5 and is met in bucket 3; the 99th percentile has rank
  // 10 and is met in bucket 9.
  for (const auto& [bucket, count] : counts) {
    seen += count;
    if (seen >= wanted) return static_cast<double>(CallMeter::UpperOf(bucket).count()) / 1000.0;
  }
  // Reached only if the rank lies beyond the sum of the counts. It needs at least one bucket,
  // which Calls ensures by raising count and times together.
  return static_cast<double>(CallMeter::UpperOf(counts.rbegin()->first).count()) / 1000.0;
}

json EntryJson(const Store::Entry& entry) {
  // Where the board knows which scores were verified, "verified" goes here beside each entry.
  return {{"position", entry.position},
          {"playerId", entry.playerId},
          {"name", entry.displayName},
          {"value", entry.value}};
}

}  // namespace

// tickets_ is made from options_, as the parameter has been moved from by then. Members are built
// in the order the class declares them, so options_ must stay declared before tickets_.
Dashboard::Dashboard(Store& store, const std::string& signingKey, Options options)
    : store_(store),
      options_(std::move(options)),
      signingKey_(signingKey),
      tickets_(SessionKey(signingKey, options_.operatorKey)) {
  // While off, no file is read and no thread started, which is why the destructor asks whether
  // there is one to join.
  if (!on()) return;
  // Read once, so a script installed later is served only after a restart. If it cannot be read,
  // Answer gives 404 for it and the rest works on.
  chartScript_ = ReadWhole(options_.chartScript);
  // Started last, when every member the thread uses is ready.
  flusher_ = std::thread([this] { FlushEvery(); });
}

Dashboard::~Dashboard() {
  if (flusher_.joinable()) {
    {
      // Set under the thread's mutex; otherwise it could change between the thread's test and its
      // sleep, the wake-up would be lost, and join would wait out the rest of flushEvery.
      std::lock_guard lock(flushing_);
      stopping_ = true;
    }
    wake_.notify_all();
    flusher_.join();
  }
  // After the join, so that it also takes what was counted since the thread's last turn.
  Flush();
}

bool Dashboard::IsRoute(std::string_view target) {
  const std::string_view path = PagePath(target);
  // The slash keeps "/dashboards" out while "/dashboard" and "/dashboard/api/calls?x=1" are in.
  return path == kPath || path.starts_with(std::string(kPath) + "/");
}

int64_t Dashboard::Now() const {
  // Tickets, days, minutes and the age of kept replies all go by this one clock, so a clock given
  // in the options moves them together. The flusher's waiting does not follow it.
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Dashboard::Record(std::string_view call, int status, std::chrono::microseconds took) {
  // While off there is no flusher to empty the meter, and counting would only make it grow.
  if (on()) meter_.Record(call, status, took, Now());
}

void Dashboard::Flush() {
  // The counts leave the meter before the store is called, so calls can go on being counted during
  // a slow write; Keep puts them back if the write fails.
  const std::vector<CallMeter::Count> counts = meter_.Take();
  if (counts.empty()) return;
  try {
    store_.AddCallCounts(counts);
  } catch (const Store::Failure&) {
    meter_.Keep(counts);  // the store is away: the next turn tries again
  }
}

void Dashboard::FlushEvery() {
  std::unique_lock lock(flushing_);
  while (!stopping_) {
    // Ends after flushEvery or as soon as stopping_ is set; a chance wake-up before then goes back
    // to waiting.
    wake_.wait_for(lock, options_.flushEvery, [this] { return stopping_; });
    // Let go while the store is written, so that the destructor can set stopping_ meanwhile, and
    // taken again before the loop reads it.
    lock.unlock();
    Flush();
    lock.lock();
  }
}

bool Dashboard::IsOperatorKey(std::string_view given) const {
  // Compared as digests, in a time that says nothing of where they differ, nor of the key's length.
  const std::optional<engine::Hmac::Digest> expected =
      engine::Hmac::Sha256(signingKey_, options_.operatorKey);
  const std::optional<engine::Hmac::Digest> offered = engine::Hmac::Sha256(signingKey_, given);
  // A digest that could not be made counts as a wrong key.
  return expected && offered && engine::Hmac::Equal(*expected, *offered);
}

bool Dashboard::SignedIn(const HttpRequest& request) const {
  const std::optional<std::string> header = request.Header("Cookie");
  if (!header) return false;
  const std::optional<std::string> ticket = CookieValue(*header, kCookie);
  // No ticket, or one that Check does not answer with the operator's name at this time, means not
  // signed in.
  return ticket && tickets_.Check(*ticket, Now()) == kOperator;
}

Reply Dashboard::Answer(const HttpRequest& request) {
  // Comes before every route, so that with no operator key set nobody can sign in by sending an
  // empty one.
  if (!on()) return Declined(404, "no such page: the dashboard is off (no operator key is set)");
  const std::string_view path = PagePath(request.target);
  const bool get = request.method == "GET";
  // Signing in and out are matched before the test for GET below, which would turn their POST
  // away.
  if (path == "/dashboard/signin") {
    if (request.method != "POST") return Declined(405, "sign in with POST");
    return SignIn(request);
  }
  if (path == "/dashboard/signout") {
    if (request.method != "POST") return Declined(405, "sign out with POST");
    return SignedOut();
  }
  if (!get) return Declined(405, "the dashboard only reads");
  if (path == kPath || path == "/dashboard/") return Page(request);
  if (path == "/dashboard/chart.js") {
    if (!chartScript_) return Declined(404, "Chart.js is not installed (Debian's libjs-chart.js)");
    return WithPageHeaders(Reply::Of(200, *chartScript_, "text/javascript; charset=utf-8"));
  }
  if (path.starts_with(kApi)) {
    if (!SignedIn(request)) return Declined(401, "sign in first");
    // Only a failure of the store becomes a 503; any other exception passes on to the caller.
    try {
      return Data(path.substr(kApi.size()), request.target);
    } catch (const Store::Failure&) {
      return Declined(503, "the store does not answer; try again");
    }
  }
  // Relies on a target that IsRoute accepts: "/dashboard" itself was answered above, so a slash
  // follows the prefix here, and the cut leaves "dashboard.js" of "/dashboard/dashboard.js".
  const std::string_view name = path.substr(kPath.size() + 1);
  // Only these two are given by name, without a session, since they hold no data. dashboard.html
  // is left to Page, which looks for a session first.
  if (name == "dashboard.js" || name == "dashboard.css") return FileReply(name);
  return Declined(404, "no such page");
}

Reply Dashboard::Page(const HttpRequest& request) {
  if (!SignedIn(request)) return SignInPage(200, "");
  return FileReply("dashboard.html");
}

Reply Dashboard::SignIn(const HttpRequest& request) {
  const std::optional<std::string> key = FormValue(request.body, "key");
  // A form without the field is answered just like a wrong key.
  if (!key || !IsOperatorKey(*key)) return SignInPage(401, "That is not the operator key.");
  // The ticket ends at the same time as the cookie's Max-Age: with the default of 3600 seconds,
  // one issued at 10000 is made out to 13600.
  const std::optional<std::string> ticket =
      tickets_.Issue(std::string(kOperator), Now() + options_.sessionSeconds);
  if (!ticket) return SignInPage(500, "The session could not be made; try again.");
  // A 303 has the browser fetch the dashboard with GET, so that reloading it does not send the key
  // again.
  Reply reply = WithPageHeaders(Reply::Of(303, "", "text/plain; charset=utf-8"));
  reply.headers.emplace_back("Location", std::string(kPath));
  reply.headers.emplace_back("Set-Cookie",
                             std::string(kCookie) + "=" + *ticket + "; Path=" + std::string(kPath) +
                                 "; Max-Age=" + std::to_string(options_.sessionSeconds) +
                                 "; HttpOnly; SameSite=Strict" + (options_.tls ? "; Secure" : ""));
  return reply;
}

Reply Dashboard::SignedOut() const {
  Reply reply = WithPageHeaders(Reply::Of(303, "", "text/plain; charset=utf-8"));
  reply.headers.emplace_back("Location", std::string(kPath));
  // Max-Age=0 makes the browser drop the cookie. Name and Path must match those SignIn sets, or
  // the browser would take this for another cookie and keep the first.
  reply.headers.emplace_back("Set-Cookie", std::string(kCookie) + "=; Path=" + std::string(kPath) +
                                               "; Max-Age=0; HttpOnly; SameSite=Strict" +
                                               (options_.tls ? "; Secure" : ""));
  return reply;
}

Reply Dashboard::Data(std::string_view route, std::string_view target) {
  // Only routes without parameters go through Fresh, as it keeps replies by route alone; with
  // "board" among them, one board's entries would be given out for another's.
  if (route == "figures") return Fresh(route, [this] { return Figures(); });
  if (route == "calls") return Fresh(route, [this] { return Calls(); });
  if (route == "boards")
    return Fresh(route, [this] { return JsonReply(200, {{"boards", store_.Boards()}}); });
  if (route == "board") return Board(target);
  if (route == "search") return Search(target);
  return Declined(404, "no such data");
}

Reply Dashboard::Fresh(std::string_view route, const std::function<Reply()>& read) {
  // Taken before the read, so a reply's age includes the time it took to read.
  const int64_t now = Now();
  {
    std::lock_guard lock(keeping_);
    // A reply read at second 100 is given out up to 104 and read anew from 105. It is copied under
    // the lock, since another thread may replace it.
    if (const auto found = kept_.find(route);
        found != kept_.end() && now - found->second.read < kFreshSeconds)
      return found->second.reply;
  }
  Reply reply = read();  // a failing store throws: nothing is kept
  std::lock_guard lock(keeping_);
  kept_[std::string(route)] = {now, reply};
  return reply;
}

Reply Dashboard::Figures() {
  const int64_t lastDay = Now() / EventTally::kDaySeconds;
  // Both ends count: with lastDay 20000 the first is 19971, and `at` maps the 30 days to 0 to 29.
  const int64_t firstDay = lastDay - kDays + 1;
  const auto at = [firstDay](int64_t day) { return static_cast<size_t>(day - firstDay); };
  const auto series = [] { return std::vector<int64_t>(kDays, 0); };
  std::map<std::string, std::vector<int64_t>, std::less<>> daily;
  // Rows of zeros from the start make a day without a tally show as 0, and a kind that has no row
  // here is passed over below.
  for (const std::string_view kind : EventTally::kWholeKinds)
    daily[std::string(kind)] = series();
  // One more than the bounds, for the sessions longer than the last of them.
  std::vector<int64_t> lengths(std::size(EventTally::kLengthBounds) + 1, 0);
  std::map<std::string, std::map<std::string, int64_t>> funnel;  // stage, status, count
  std::map<std::string, std::vector<int64_t>> design;
  for (const EventTally::Counted& counted : store_.Tallies(firstDay, lastDay, kDesignIds)) {
    // Keeps `at` inside the rows, whatever days the store returns.
    if (counted.day < firstDay || counted.day > lastDay) continue;
    if (counted.kind == EventTally::kLength) {
      // The key is the bucket's number as text. atoll makes 0 of anything else, and the clamp
      // keeps the index within lengths.
      const size_t bucket = static_cast<size_t>(
          std::clamp<int64_t>(std::atoll(counted.key.c_str()), 0, static_cast<int64_t>(lengths.size()) - 1));
      lengths[bucket] += counted.count;
    } else if (counted.kind == EventTally::kProgression) {
      // "Start:cave" counts under stage "cave", status "Start". The first colon divides, so a
      // stage's name may hold colons of its own.
      const size_t colon = counted.key.find(':');
      if (colon == std::string::npos) continue;
      funnel[counted.key.substr(colon + 1)][counted.key.substr(0, colon)] += counted.count;
    } else if (counted.kind == EventTally::kDesign) {
      // The first count of an id makes its row of zeros; later ones find that row and add to it.
      design.try_emplace(counted.key, series()).first->second[at(counted.day)] += counted.count;
    } else if (const auto found = daily.find(counted.kind); found != daily.end()) {
      found->second[at(counted.day)] += counted.count;
    }
  }
  json stages = json::array();
  for (const auto& [stage, statuses] : funnel) {
    const std::map<std::string, int64_t>& counts = statuses;
    // A status never counted for the stage gives 0.
    const auto count = [&counts](const char* status) {
      const auto found = counts.find(status);
      return found == counts.end() ? int64_t{0} : found->second;
    };
    stages.push_back({{"stage", stage},
                      {"start", count("Start")},
                      {"complete", count("Complete")},
                      {"fail", count("Fail")}});
  }
  json designs = json::array();
  for (const auto& [id, days] : design) {
    int64_t total = 0;
    for (const int64_t count : days)
      total += count;
    designs.push_back({{"id", id}, {"total", total}, {"days", days}});
  }
  // Largest total first, equal totals by id, so that the order does not shift from one reading to
  // the next.
  std::sort(designs.begin(), designs.end(), [](const json& a, const json& b) {
    return a["total"].get<int64_t>() != b["total"].get<int64_t>()
               ? a["total"].get<int64_t>() > b["total"].get<int64_t>()
               : a["id"].get<std::string>() < b["id"].get<std::string>();
  });
  // A kind read here must be one of kWholeKinds: for any other, daily[] would make an empty list
  // in place of 30 numbers.
  return JsonReply(200, {{"firstDay", firstDay},
                         {"lastDay", lastDay},
                         {"players",
                          {{"total", store_.TalliedPlayers()},
                           {"accounts", store_.PlayerCount()},
                           {"new", daily[std::string(EventTally::kNew)]},
                           {"active", daily[std::string(EventTally::kActive)]},
                           {"accountsMade", daily[std::string(EventTally::kAccounts)]}}},
                         {"sessions",
                          {{"started", daily[std::string(EventTally::kSessions)]},
                           {"ended", daily[std::string(EventTally::kEnded)]},
                           {"seconds", daily[std::string(EventTally::kSeconds)]},
                           {"lengthBounds", EventTally::kLengthBounds},
                           {"lengths", lengths}}},
                         {"funnel", stages},
                         {"design", designs}});
}

Reply Dashboard::Calls() {
  const int64_t lastMinute = Now() / 60;
  // The window ends with the running minute, which is still filling: index 59 is now, index 0 is
  // 59 minutes ago.
  const int64_t firstMinute = lastMinute - kCallMinutes + 1;
  struct Figures {
    std::vector<int64_t> perMinute = std::vector<int64_t>(kCallMinutes, 0);
    std::vector<int64_t> errors = std::vector<int64_t>(kCallMinutes, 0);
    std::map<int, int64_t> times;  // by bucket
    int64_t count = 0;
    int64_t errorCount = 0;
  };
  std::map<std::string, Figures> calls;
  Figures all;
  for (const CallMeter::Count& counted : store_.CallCountsSince(firstMinute)) {
    if (counted.minute < firstMinute || counted.minute > lastMinute) continue;
    const auto minute = static_cast<size_t>(counted.minute - firstMinute);
    // Each count goes to its own call and to the sum of all; a call seen for the first time gets
    // its zeros here.
    for (Figures* figures : {&calls[counted.call], &all}) {
      // Errors have no time, so they stay out of `times`, and `count` remains the sum of the time
      // buckets that Percentile ranks by.
      if (counted.bucket == CallMeter::kErrors) {
        figures->errors[minute] += counted.count;
        figures->errorCount += counted.count;
      } else {
        figures->perMinute[minute] += counted.count;
        figures->count += counted.count;
        figures->times[counted.bucket] += counted.count;
      }
    }
  }
  const auto figuresJson = [](const Figures& figures) {
    return json{{"perMinute", figures.perMinute},
                {"errors", figures.errors},
                {"count", figures.count},
                {"errorCount", figures.errorCount},
                {"p50", Percentile(figures.times, figures.count, 0.50)},
                {"p99", Percentile(figures.times, figures.count, 0.99)}};
  };
  json each = json::array();
  for (const auto& [call, figures] : calls) {
    json one = figuresJson(figures);
    one["call"] = call;
    each.push_back(std::move(one));
  }
  return JsonReply(200, {{"firstMinute", firstMinute}, {"calls", each}, {"all", figuresJson(all)}});
}

Reply Dashboard::Board(std::string_view target) {
  // A missing name and an empty one are both refused.
  const std::string name = QueryText(target, "name").value_or("");
  if (name.empty()) return Declined(400, "name the board: ?name=");
  json entries = json::array();
  for (const Store::Entry& entry : store_.Top(name, 0, kBoardEntries))
    entries.push_back(EntryJson(entry));
  return JsonReply(200, {{"board", name}, {"entries", entries}});
}

Reply Dashboard::Search(std::string_view target) {
  const std::string board = QueryText(target, "board").value_or("");
  const std::string name = QueryText(target, "name").value_or("");
  if (board.empty() || name.empty()) return Declined(400, "name the board and the player: ?board=&name=");
  json entries = json::array();
  // kFound is passed as the limit on players, since each one found costs a further call to the
  // store.
  for (const auto& [id, displayName] : store_.PlayersNamedFrom(name, kFound)) {
    for (const Store::Entry& entry : store_.Around(board, id, 1)) {
      // Around is asked about a place on the board, so other players' entries are passed over; a
      // player for whom it gives no entry of their own is left out of the answer.
      if (entry.playerId == id) entries.push_back(EntryJson(entry));
    }
  }
  return JsonReply(200, {{"board", board}, {"name", name}, {"entries", entries}});
}

}  // namespace backend
