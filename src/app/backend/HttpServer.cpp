// The one file that knows Boost.Beast, Asio and their TLS over OpenSSL: their headers cost more to
// compile than the rest of the backend together.
#include "app/backend/HttpServer.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <exception>
#include <iterator>
#include <thread>
#include <type_traits>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

namespace backend {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr size_t kReadBytes = 16 * 1024;  // what one read of the socket asks for
// A refused connection reads and drops what is still coming, for this long and this much at most,
// before it closes: closed with bytes unread, it would be reset, and the client could lose the answer.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr size_t kLingerBytes = 4 * 1024 * 1024;
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);
constexpr size_t kFilesKeptFree = 128;  // for the store, the logs and the rest of the process
constexpr size_t kRefusingAtOnce = 64;  // connections over the limit being answered 503 at one time
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

std::string Text(beast::string_view text) {
  return {text.data(), text.size()};
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The connections this process may open, with room for everything else it keeps open.
size_t ConnectionsAllowed(size_t asked) {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return asked;
  const auto allowed = static_cast<size_t>(files.rlim_cur);
  return std::min(asked, allowed > 2 * kFilesKeptFree ? allowed - kFilesKeptFree : allowed / 2);
}

// Runs the context's handlers until it stops. One that throws ends its connection, which holds on to
// nothing but its handlers; the thread goes on with the others.
void Run(asio::io_context& context) {
  for (;;) {
    try {
      context.run();
      return;
    } catch (const std::exception&) {
    }
  }
}

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// What every connection of one server shares.
struct Shared {
  HttpServer::Limits limits;
  HttpServer::Routes routes;
  std::optional<asio::ssl::context> tls;  // set when the server speaks HTTPS
  std::atomic<size_t> open{0};
  std::atomic<size_t> refusing{0};
};

// Resumes a connection at one of its steps when an operation of it ends: the one handler type of
// every operation of one kind of connection, so that Asio's templates are compiled once each.
template <class Connection>
struct Resume {
  std::shared_ptr<Connection> connection;
  void (Connection::*step)(error_code, size_t);
  void operator()(error_code ec, size_t n) const { ((*connection).*step)(ec, n); }
  void operator()(error_code ec) const { ((*connection).*step)(ec, 0); }  // a handshake's end
};

// A connection's stream on its socket: made where it is kept, since a TLS stream cannot move.
template <class Stream>
Stream MakeStream(tcp::socket socket, Shared& shared) {
  if constexpr (std::is_same_v<Stream, TlsStream>) {
    return Stream(std::move(socket), *shared.tls);
  } else {
    return Stream(std::move(socket));
  }
}

// One client's connection: its requests one after the other, each parsed as its bytes arrive and
// read whole within its deadline, then answered; over TLS, after the handshake. Lives as long as one
// of its operations is under way; all of them run on its strand.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
  static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;
  using Step = Resume<Connection>;

 public:
  // A connection over the limit is answered 503 at once and closed.
  Connection(tcp::socket socket, Shared& shared, bool overLimit)
      : stream_(MakeStream<Stream>(std::move(socket), shared)),
        buffer_(shared.limits.headerBytes + kReadBytes),
        shared_(shared),
        overLimit_(overLimit) {
    ++(overLimit_ ? shared_.refusing : shared_.open);
  }
  ~Connection() { --(overLimit_ ? shared_.refusing : shared_.open); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Start() {
    asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
      if constexpr (kTls) {
        self->Socket().expires_after(self->shared_.limits.idleTime);
        self->stream_.async_handshake(asio::ssl::stream_base::server, Step{self, &Connection::OnHandshake});
      } else {
        self->OnHandshake({}, 0);
      }
    });
  }

 private:
  beast::tcp_stream& Socket() { return beast::get_lowest_layer(stream_); }

  void OnHandshake(error_code ec, size_t) {
    if (ec) return;  // not TLS, or out of time: nothing can be answered
    if (overLimit_) return Refuse(503);
    WaitForRequest();
  }

  // Closed, reset, or out of time at any step: the connection ends with its last handler.
  void WaitForRequest() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_.limits.headerBytes));
    parser_->body_limit(boost::none);  // the route's, once the target is known
    headerChecked_ = false;
    if (buffer_.size() > 0) {  // the next request came with the last
      Socket().expires_after(shared_.limits.requestTime);
      return Parse();
    }
    Socket().expires_after(shared_.limits.idleTime);
    ReadMore();
  }

  void ReadMore() {
    // What the parser has not taken yet stays in the buffer: a line with no end in sight (a chunk's
    // size line, a trailer) is refused rather than held without bound.
    if (buffer_.size() + kReadBytes > buffer_.max_size())
      return Refuse(parser_->is_header_done() ? 413 : 431);
    stream_.async_read_some(buffer_.prepare(kReadBytes),
                            Step{this->shared_from_this(), &Connection::OnBytes});
  }

  void OnBytes(error_code ec, size_t n) {
    if (ec) return;
    if (!parser_->got_some()) Socket().expires_after(shared_.limits.requestTime);  // a request begins
    buffer_.commit(n);
    Parse();
  }

  // Feeds the parser what has come; the header is checked the moment it is whole, before any of the
  // body is taken.
  void Parse() {
    while (!parser_->is_done()) {
      error_code ec;
      const size_t used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == http::error::need_more) break;
      if (ec == http::error::header_limit) return Refuse(431);
      if (ec == http::error::body_limit) return Refuse(413);
      if (ec) return Refuse(400);
      if (parser_->is_header_done() && !headerChecked_) {
        headerChecked_ = true;
        if (const int refusal = CheckHeader()) return Refuse(refusal);
        if (!parser_->is_done() && ExpectsContinue()) return Continue();
      }
      if (used == 0) break;
    }
    if (parser_->is_done()) return Dispatch();
    ReadMore();
  }

  // 0 for a header within the limits, else the status that refuses it; sets the route's body limit.
  int CheckHeader() {
    const auto& header = parser_->get();
    if (static_cast<size_t>(std::distance(header.begin(), header.end())) > shared_.limits.headerCount)
      return 431;
    const size_t limit = shared_.routes.bodyLimit(Target());
    if (parser_->content_length() && *parser_->content_length() > limit) return 413;
    parser_->body_limit(limit);
    return 0;
  }

  bool ExpectsContinue() const {
    return EqualIgnoringCase(Text(parser_->get()[http::field::expect]), "100-continue");
  }

  void Continue() {
    response_.clear();
    response_.append(kContinue);
    body_.clear();
    Write(&Connection::OnContinued);
  }

  void OnContinued(error_code ec, size_t) {
    if (ec) return;
    ReadMore();
  }

  void Dispatch() {
    http::request<http::string_body> message = parser_->release();
    parser_.reset();
    HttpRequest request;
    request.method = Text(message.method_string());
    request.target = Text(message.target());
    for (const auto& field : message)
      request.headers.emplace_back(Text(field.name_string()), Text(field.value()));
    request.body = std::move(message.body());
    if (shared_.routes.answerLater) {
      const bool keepAlive = message.keep_alive();
      // The connection lives on in the answer to come; it is sent on the connection's own strand.
      auto later = [self = this->shared_from_this(), keepAlive](Reply answer) {
        asio::post(self->stream_.get_executor(), [self, keepAlive, answer = std::move(answer)]() mutable {
          self->Send(std::move(answer), keepAlive);
        });
      };
      bool taken = false;
      try {
        taken = shared_.routes.answerLater(request, later);
      } catch (const std::exception&) {
        return Send(shared_.routes.refusal(request.target, 500), message.keep_alive());
      }
      if (taken) return;
    }
    Reply reply;
    try {
      reply = shared_.routes.answer(request);
    } catch (const std::exception&) {
      reply = shared_.routes.refusal(request.target, 500);
    }
    Send(std::move(reply), message.keep_alive());
  }

  void Refuse(int status) { Send(shared_.routes.refusal(Target(), status), false); }

  void Send(Reply reply, bool keepAlive) {
    keepAlive_ = keepAlive;
    const auto reason = http::obsolete_reason(static_cast<http::status>(reply.status));
    response_ = "HTTP/1.1 " + std::to_string(reply.status) + " " + Text(reason) +
                "\r\nContent-Type: " + reply.contentType +
                "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                (keepAlive ? "\r\n" : "\r\nConnection: close\r\n") +
                (reply.status == 503 ? "Retry-After: 1\r\n" : "");
    for (const auto& [name, value] : reply.headers)
      response_ += name + ": " + value + "\r\n";
    response_ += "\r\n";
    body_ = std::move(reply.body);
    Socket().expires_after(shared_.limits.requestTime);
    Write(&Connection::OnSent);
  }

  void Write(void (Connection::*then)(error_code, size_t)) {
    const std::array<asio::const_buffer, 2> parts{asio::buffer(response_), asio::buffer(body_)};
    asio::async_write(stream_, parts, Step{this->shared_from_this(), then});
  }

  void OnSent(error_code ec, size_t) {
    if (ec) return;
    if (keepAlive_) return WaitForRequest();
    Linger();
  }

  // Says it sends no more, then reads what the client still sends until it closes or the time is up.
  // Over TLS too what comes is read from the socket beneath and dropped unread: nothing is answered.
  void Linger() {
    error_code ignored;
    Socket().socket().shutdown(tcp::socket::shutdown_send, ignored);
    buffer_.consume(buffer_.size());
    Socket().expires_after(kLingerTime);
    Drain({}, 0);
  }

  void Drain(error_code ec, size_t n) {
    drained_ += n;
    // What comes is dropped: it is never committed to the buffer.
    if (!ec && drained_ < kLingerBytes)
      Socket().async_read_some(buffer_.prepare(kReadBytes),
                               Step{this->shared_from_this(), &Connection::Drain});
  }

  std::string Target() const { return parser_ ? Text(parser_->get().target()) : std::string(); }

  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool headerChecked_ = false;
  bool keepAlive_ = false;
  size_t drained_ = 0;
  std::string response_;  // the status line and header of the answer
  std::string body_;
  Shared& shared_;
  const bool overLimit_;
};

// The context and what lives on it, made at start and gone at stop, which closes every connection.
struct Io {
  asio::io_context context;
  tcp::acceptor acceptor{context};
  asio::steady_timer retry{context};
};

}  // namespace

std::optional<std::string> HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

struct HttpServer::Parts {
  Shared shared;  // outlives the connections, which go with the context
  std::unique_ptr<Io> io = std::make_unique<Io>();
  std::vector<std::thread> threads;
  int port = 0;

  void Accept() {
    io->acceptor.async_accept(asio::make_strand(io->context), [this](error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted) return;
      if (ec) {  // out of files, say: the queue keeps the clients meanwhile
        io->retry.expires_after(kAcceptRetry);
        io->retry.async_wait([this](error_code waited) {
          if (!waited) Accept();
        });
        return;
      }
      Admit(std::move(socket));
      Accept();
    });
  }

  void Admit(tcp::socket socket) {
    error_code ignored;
    // An answer goes out as one write; without this a second one would wait for a delayed ACK.
    socket.set_option(tcp::no_delay(true), ignored);
    const bool full = shared.open.load() >= shared.limits.connections;
    if (full && shared.refusing.load() >= kRefusingAtOnce) return;  // closed here, unanswered
    if (shared.tls) {
      std::make_shared<Connection<TlsStream>>(std::move(socket), shared, full)->Start();
    } else {
      std::make_shared<Connection<PlainStream>>(std::move(socket), shared, full)->Start();
    }
  }
};

// The context of a server's TLS: TLS 1.2 and later, the certificate's chain and its key, which must
// belong to it.
std::optional<asio::ssl::context> TlsContext(const HttpServer::Tls& tls, std::string& error) {
  asio::ssl::context context(asio::ssl::context::tls_server);
  context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                      asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                      asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
  error_code ec;
  context.use_certificate_chain_file(tls.certificate.string(), ec);
  if (ec) {
    error = "cannot use the TLS certificate " + tls.certificate.string() + ": " + ec.message();
    return std::nullopt;
  }
  context.use_private_key_file(tls.key.string(), asio::ssl::context::pem, ec);
  if (ec || SSL_CTX_check_private_key(context.native_handle()) != 1) {
    error = "cannot use the TLS key " + tls.key.string() + ": " +
            (ec ? ec.message() : std::string("it does not belong to the certificate"));
    return std::nullopt;
  }
  return context;
}

HttpServer::HttpServer(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

HttpServer::~HttpServer() {
  Stop();
}

std::unique_ptr<HttpServer> HttpServer::Listen(const std::string& host, int port, Limits limits,
                                               Routes routes, std::string& error,
                                               const std::optional<Tls>& tls) {
  auto parts = std::make_unique<Parts>();
  if (tls) {
    parts->shared.tls = TlsContext(*tls, error);
    if (!parts->shared.tls) return nullptr;
  }
  limits.connections = ConnectionsAllowed(limits.connections);
  parts->shared.limits = limits;
  parts->shared.routes = std::move(routes);
  const std::string where = host + (port == 0 ? "" : ":" + std::to_string(port));
  error_code ec;
  tcp::resolver resolver(parts->io->context);
  const tcp::resolver::results_type found = resolver.resolve(
      host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
  if (ec || found.empty()) {
    error = "cannot listen on " + where + ": " + (ec ? ec.message() : "no such address");
    return nullptr;
  }
  const tcp::endpoint endpoint = *found.begin();
  tcp::acceptor& acceptor = parts->io->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  // Lets a restarted backend have its port while the last run's connections close. On Linux it never
  // lets a second listener share a port that one listens on (SO_REUSEPORT would; it stays off).
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + where + ": " + ec.message();
    return nullptr;
  }
  parts->port = acceptor.local_endpoint().port();
  parts->Accept();
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
  for (unsigned i = 0; i < threads; ++i)
    parts->threads.emplace_back([&context = parts->io->context] { Run(context); });
  return std::unique_ptr<HttpServer>(new HttpServer(std::move(parts)));
}

void HttpServer::Stop() {
  if (!parts_ || !parts_->io) return;
  parts_->io->context.stop();
  for (std::thread& thread : parts_->threads)
    thread.join();
  parts_->threads.clear();
  parts_->io.reset();
}

int HttpServer::port() const {
  return parts_->port;
}

bool HttpServer::tls() const {
  return parts_->shared.tls.has_value();
}

}  // namespace backend
