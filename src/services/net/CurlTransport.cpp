#include "services/net/CurlTransport.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>

namespace net {

// libcurl, loaded when the first request goes out rather than with the program: with the libraries
// it brings (TLS, HTTP/2, IDN, Kerberos, LDAP and more, some thirty) loading it took a third of the
// time from the program's start to its first frame, which sends nothing.
struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_reset) easy_reset = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_version_info) version_info = nullptr;
};

namespace {

struct Exchange {
  std::string body;
  size_t limit = 0;
  bool tooLong = false;
  const std::atomic<bool>* cancelled = nullptr;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  // An answer of exactly the limit passes: with a limit of 100 and 90 bytes held, 10 more fit and
  // 11 stop the transfer.
  if (exchange.body.size() + bytes > exchange.limit) {
    exchange.tooLong = true;
    return 0;  // makes curl stop with a write error
  }
  exchange.body.append(data, bytes);
  return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& exchange = *static_cast<Exchange*>(user);
  // Anything but zero makes curl abort, which Send reports as "cancelled".
  return exchange.cancelled->load() ? 1 : 0;
}

template <class Function>
bool Bind(void* library, const char* name, Function& function, std::string& problem) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr && problem.empty()) problem = std::string("it has no ") + name;
  return function != nullptr;
}

// Loaded and started once for the process, on the first thread that asks; null, with `problem`
// saying why, when it cannot be had.
const CurlLibrary* LoadCurl(std::string& problem) {
  static std::once_flag once;
  static CurlLibrary curl;
  static std::string failed;
  static bool loaded = false;
  std::call_once(once, [] {
    // Never closed: its state lives as long as the process.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      failed = dlerror();
      return;
    }
    bool all = Bind(library, "curl_global_init", curl.global_init, failed);
    all = Bind(library, "curl_easy_init", curl.easy_init, failed) && all;
    all = Bind(library, "curl_easy_cleanup", curl.easy_cleanup, failed) && all;
    all = Bind(library, "curl_easy_reset", curl.easy_reset, failed) && all;
    all = Bind(library, "curl_easy_setopt", curl.easy_setopt, failed) && all;
    all = Bind(library, "curl_easy_getinfo", curl.easy_getinfo, failed) && all;
    all = Bind(library, "curl_easy_strerror", curl.easy_strerror, failed) && all;
    all = Bind(library, "curl_multi_init", curl.multi_init, failed) && all;
    all = Bind(library, "curl_multi_cleanup", curl.multi_cleanup, failed) && all;
    all = Bind(library, "curl_multi_add_handle", curl.multi_add_handle, failed) && all;
    all = Bind(library, "curl_multi_remove_handle", curl.multi_remove_handle, failed) && all;
    all = Bind(library, "curl_multi_perform", curl.multi_perform, failed) && all;
    all = Bind(library, "curl_multi_poll", curl.multi_poll, failed) && all;
    all = Bind(library, "curl_multi_info_read", curl.multi_info_read, failed) && all;
    all = Bind(library, "curl_slist_append", curl.slist_append, failed) && all;
    all = Bind(library, "curl_slist_free_all", curl.slist_free_all, failed) && all;
    all = Bind(library, "curl_version_info", curl.version_info, failed) && all;
    loaded = all && curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (all && !loaded) failed = "it could not be started";
  });
  problem = failed;
  return loaded ? &curl : nullptr;
}

// How long the transfer waits on its sockets before it looks at `cancelled` again: a request given
// up (the program quitting while a server hangs) ends within this.
constexpr int kCancelCheckMilliseconds = 20;

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

// The easy handle is carried by a multi handle, which keeps the connection between requests and
// lets the wait on the sockets end at short intervals.
struct CurlTransport::Handle {
  const CurlLibrary* api = nullptr;
  CURL* curl = nullptr;
  CURLM* multi = nullptr;
  // The authorities trusted with an extra one: the system's bundle and that one's file, read once.
  std::filesystem::path extraAuthority;
  std::string authorities;

  // Trusts `extra` besides the system's authorities: libcurl takes one bundle in place of the system's
  // file, so it gets both in one. False when `extra` cannot be read.
  bool TrustAlso(const std::filesystem::path& extra) {
    if (extra != extraAuthority || authorities.empty()) {
      const std::optional<std::string> added = ReadWhole(extra);
      if (!added || added->empty()) return false;
      const char* system = api->version_info(CURLVERSION_NOW)->cainfo;
      authorities = (system != nullptr ? ReadWhole(system).value_or("") : std::string()) + "\n" + *added;
      extraAuthority = extra;
    }
    curl_blob bundle{authorities.data(), authorities.size(), CURL_BLOB_NOCOPY};
    return api->easy_setopt(curl, CURLOPT_CAINFO_BLOB, &bundle) == CURLE_OK;
  }

  ~Handle() {
    if (curl != nullptr) api->easy_cleanup(curl);
    if (multi != nullptr) api->multi_cleanup(multi);
  }

  // Runs the transfer set up on `curl` to its end, or until `cancelled`.
  CURLcode Perform(const std::atomic<bool>& cancelled) {
    if (api->multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (!cancelled.load()) {
      if (api->multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int left = 0;
        const CURLMsg* message = api->multi_info_read(multi, &left);
        result =
            message != nullptr && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
        break;
      }
      api->multi_poll(multi, nullptr, 0, kCancelCheckMilliseconds, nullptr);
    }
    api->multi_remove_handle(multi, curl);
    return result;
  }
};

CurlTransport::CurlTransport() : handle_(std::make_unique<Handle>()) {}

CurlTransport::~CurlTransport() = default;

void CurlTransport::StartLibrary() {
  if (started_) return;
  started_ = true;
  handle_->api = LoadCurl(problem_);
  if (handle_->api == nullptr) return;
  handle_->curl = handle_->api->easy_init();
  handle_->multi = handle_->api->multi_init();
}

HttpResponse CurlTransport::Send(const HttpRequest& request, const std::atomic<bool>& cancelled) {
  StartLibrary();
  HttpResponse response;
  CURL* curl = handle_->curl;
  if (curl == nullptr || handle_->multi == nullptr) {
    response.failure =
        "the HTTP library could not be started" + (problem_.empty() ? "" : " (" + problem_ + ")");
    return response;
  }
  const CurlLibrary& api = *handle_->api;
  api.easy_reset(curl);
  if (!request.extraAuthority.empty() && !handle_->TrustAlso(request.extraAuthority)) {
    response.failure = "the certificate authority " + request.extraAuthority.string() + " cannot be read";
    return response;
  }
  Exchange exchange{{}, request.maxAnswerBytes, false, &cancelled};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers)
    headers = api.slist_append(headers, (name + ": " + value).c_str());
  // An empty Expect keeps curl from waiting for "100 Continue" before larger bodies.
  headers = api.slist_append(headers, "Expect:");

  api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method != "GET") {
    api.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  api.easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
  api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  api.easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);

  const CURLcode result = handle_->Perform(cancelled);
  api.slist_free_all(headers);
  if (result != CURLE_OK) {
    if (exchange.tooLong) {
      response.failure = "the answer is longer than " + std::to_string(request.maxAnswerBytes) + " bytes";
    } else if (result == CURLE_ABORTED_BY_CALLBACK) {
      response.failure = "cancelled";
    } else {
      response.failure = api.easy_strerror(result);
    }
    return response;
  }
  long status = 0;
  api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  response.body = std::move(exchange.body);
  return response;
}

}  // namespace net
