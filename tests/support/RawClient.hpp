#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

// A loopback TCP connection that sends exactly the bytes it is given, however wrong or slow, and
// reads HTTP answers back: the client side of tests and benchmarks that abuse a server.
class RawClient {
 public:
  struct Answer {
    int status = 0;  // 0: the connection closed, or the time ran out, before a whole answer came
    std::string head;
    std::string body;
  };

  // Connected when made, unless `wait` is false: then the connection is under way, and Connected says
  // when it is made.
  explicit RawClient(int port, bool wait = true) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        !(!wait && errno == EINPROGRESS)) {
      Close();
    }
    const int yes = 1;
    if (fd_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }
  ~RawClient() { Close(); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Whether the connection is made within `limit`.
  bool Connected(std::chrono::milliseconds limit) const {
    int failure = 0;
    socklen_t size = sizeof failure;
    return Wait(POLLOUT, std::chrono::steady_clock::now() + limit) &&
           getsockopt(fd_, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  // All of `bytes`, unless the server stops taking them for `limit` or closes; false then.
  bool Send(std::string_view bytes, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!bytes.empty()) {
      if (!Wait(POLLOUT, deadline)) return false;
      const ssize_t wrote = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (wrote < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (wrote <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    return true;
  }

  // Whether something (an answer, or the end of the connection) is there to read now.
  bool Readable() const {
    pollfd watched{fd_, POLLIN, 0};
    return fd_ >= 0 && poll(&watched, 1, 0) == 1;
  }

  // One answer: its head up to the blank line, and as many body bytes as its Content-Length says.
  Answer Read(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return TakeAnswer(pending_, [&] { return Fill(deadline); });
  }

  // One whole answer from the front of `pending`, calling `fill` for more bytes until it is there
  // (`fill` false: no more come, and no answer is whole).
  template <class Fill>
  static Answer TakeAnswer(std::string& pending, Fill fill) {
    size_t headEnd = std::string::npos;
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
      if (!fill()) return {};
    }
    Answer answer;
    answer.head = pending.substr(0, headEnd + 2);
    pending.erase(0, headEnd + 4);
    answer.status = std::atoi(answer.head.c_str() + answer.head.find(' ') + 1);
    const size_t length = ContentLength(answer.head);
    while (pending.size() < length) {
      if (!fill()) return {};
    }
    answer.body = pending.substr(0, length);
    pending.erase(0, length);
    return answer;
  }

  // Whether the server closed (or reset) the connection within `limit`; what it sent before is dropped.
  bool ClosedWithin(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Fill(deadline))
      pending_.clear();
    return ended_;
  }

 private:
  static size_t ContentLength(const std::string& head) {
    for (const char* name : {"Content-Length: ", "content-length: "}) {
      if (const size_t at = head.find(name); at != std::string::npos)
        return std::strtoul(head.c_str() + at + std::char_traits<char>::length(name), nullptr, 10);
    }
    return 0;
  }

  bool Wait(short events, std::chrono::steady_clock::time_point deadline) const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watched{fd_, events, 0};
    return fd_ >= 0 && left.count() >= 0 && poll(&watched, 1, static_cast<int>(left.count())) == 1;
  }

  // More bytes into `pending_`; false at the end of the connection or of the time.
  bool Fill(std::chrono::steady_clock::time_point deadline) {
    if (!Wait(POLLIN, deadline)) return false;
    char buffer[16384];
    const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (got <= 0) {
      ended_ = true;
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  int fd_ = -1;
  std::string pending_;
  bool ended_ = false;
};
