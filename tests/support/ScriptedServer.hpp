#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP server that plays a backend going wrong: each request it takes gets the next step
// of its script, an answer written as raw bytes (cut short, not JSON, anything), a hang-up after the
// request came in (a backend stopped in the middle of it) or an answer held back until the test
// releases it (a slow backend). Requests beyond the script are hung up on. One connection at a time,
// closed after each request.
class ScriptedServer {
 public:
  struct Step {
    enum class Kind { Answer, HangUp, HoldThenAnswer } kind = Kind::Answer;
    std::string bytes;  // the whole answer, status line and headers included
  };

  static Step Answer(int status, const std::string& body) {
    return {Step::Kind::Answer,
            "HTTP/1.1 " + std::to_string(status) + " Scripted\r\nContent-Type: application/json\r\n" +
                "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
  }
  // The headers promise more than the body that comes before the connection closes.
  static Step CutShort(int status, const std::string& body) {
    return {Step::Kind::Answer, "HTTP/1.1 " + std::to_string(status) +
                                    " Scripted\r\nContent-Type: application/json\r\n" +
                                    "Content-Length: " + std::to_string(body.size() + 100) +
                                    "\r\nConnection: close\r\n\r\n" + body};
  }
  static Step HangUp() { return {Step::Kind::HangUp, {}}; }
  static Step Held(int status, const std::string& body) {
    Step step = Answer(status, body);
    step.kind = Step::Kind::HoldThenAnswer;
    return step;
  }

  explicit ScriptedServer(std::vector<Step> script) : script_(script.begin(), script.end()) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedServer() {
    stopping_ = true;
    Release();
    thread_.join();
    close(listener_);
  }
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Lets a held answer go.
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    wake_.notify_all();
  }
  // The requests taken so far, as they came (request line, headers and body).
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  size_t requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }

 private:
  void Serve() {
    while (!stopping_) {
      pollfd watched{listener_, POLLIN, 0};
      if (poll(&watched, 1, 20) != 1) continue;
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      const std::string request = ReadRequest(connection);
      Step step = HangUp();
      {
        std::unique_lock lock(mutex_);
        requests_.push_back(request);
        if (!script_.empty()) {
          step = std::move(script_.front());
          script_.pop_front();
        }
        if (step.kind == Step::Kind::HoldThenAnswer) wake_.wait(lock, [this] { return released_; });
      }
      if (step.kind != Step::Kind::HangUp) WriteAll(connection, step.bytes);
      close(connection);
    }
  }

  // The request line, headers and as much body as Content-Length says (or what came in a second).
  static std::string ReadRequest(int connection) {
    std::string text;
    char buffer[4096];
    size_t wanted = std::string::npos;
    while (wanted == std::string::npos || text.size() < wanted) {
      pollfd watched{connection, POLLIN, 0};
      if (poll(&watched, 1, 1000) != 1) break;
      const ssize_t got = read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<size_t>(got));
      const size_t headersEnd = text.find("\r\n\r\n");
      if (wanted == std::string::npos && headersEnd != std::string::npos) {
        size_t length = 0;
        for (const char* name : {"Content-Length: ", "content-length: "}) {
          if (const size_t at = text.find(name); at != std::string::npos && at < headersEnd)
            length = std::strtoul(text.c_str() + at + std::char_traits<char>::length(name), nullptr, 10);
        }
        wanted = headersEnd + 4 + length;
      }
    }
    return text;
  }

  static void WriteAll(int connection, const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t wrote = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (wrote <= 0) return;
      sent += static_cast<size_t>(wrote);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
  std::deque<Step> script_;
  std::vector<std::string> requests_;
  std::thread thread_;  // last: starts once everything above exists
};
