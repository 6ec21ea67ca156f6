#include "services/net/CurlTransport.hpp"

#include <curl/curl.h>

#include <mutex>

namespace net {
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
  if (exchange.body.size() + bytes > exchange.limit) {
    exchange.tooLong = true;
    return 0;  // makes curl stop with a write error
  }
  exchange.body.append(data, bytes);
  return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& exchange = *static_cast<Exchange*>(user);
  return exchange.cancelled->load() ? 1 : 0;
}

// How long the transfer waits on its sockets before it looks at `cancelled` again: a request given
// up (the program quitting while a server hangs) ends within this.
constexpr int kCancelCheckMilliseconds = 20;

}  // namespace

// The easy handle is carried by a multi handle, which keeps the connection between requests and
// lets the wait on the sockets end at short intervals.
struct CurlTransport::Handle {
  CURL* curl = nullptr;
  CURLM* multi = nullptr;
  ~Handle() {
    if (curl != nullptr) curl_easy_cleanup(curl);
    if (multi != nullptr) curl_multi_cleanup(multi);
  }

  // Runs the transfer set up on `curl` to its end, or until `cancelled`.
  CURLcode Perform(const std::atomic<bool>& cancelled) {
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (!cancelled.load()) {
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int left = 0;
        const CURLMsg* message = curl_multi_info_read(multi, &left);
        result =
            message != nullptr && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
        break;
      }
      curl_multi_poll(multi, nullptr, 0, kCancelCheckMilliseconds, nullptr);
    }
    curl_multi_remove_handle(multi, curl);
    return result;
  }
};

CurlTransport::CurlTransport() : handle_(std::make_unique<Handle>()) {}

CurlTransport::~CurlTransport() = default;

void CurlTransport::StartLibrary() {
  if (started_) return;
  started_ = true;
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  handle_->curl = curl_easy_init();
  handle_->multi = curl_multi_init();
}

HttpResponse CurlTransport::Send(const HttpRequest& request, const std::atomic<bool>& cancelled) {
  StartLibrary();
  HttpResponse response;
  CURL* curl = handle_->curl;
  if (curl == nullptr || handle_->multi == nullptr) {
    response.failure = "the HTTP library could not be started";
    return response;
  }
  curl_easy_reset(curl);
  Exchange exchange{{}, request.maxAnswerBytes, false, &cancelled};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers)
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  // An empty Expect keeps curl from waiting for "100 Continue" before larger bodies.
  headers = curl_slist_append(headers, "Expect:");

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method != "GET") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);

  const CURLcode result = handle_->Perform(cancelled);
  curl_slist_free_all(headers);
  if (result != CURLE_OK) {
    if (exchange.tooLong) {
      response.failure = "the answer is longer than " + std::to_string(request.maxAnswerBytes) + " bytes";
    } else if (result == CURLE_ABORTED_BY_CALLBACK) {
      response.failure = "cancelled";
    } else {
      response.failure = curl_easy_strerror(result);
    }
    return response;
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  response.body = std::move(exchange.body);
  return response;
}

}  // namespace net
