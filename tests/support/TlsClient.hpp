/*
 * The constructor does all the connecting: it loads the authority, ties a TLS session to the
 * socket that RawClient holds and runs the handshake. The outcome, secured_, gates both
 * directions, so after a failure Send returns false and Read gets no new bytes. Decrypted bytes
 * gather in pending_, which Fill extends whenever RawClient::TakeAnswer calls back for more.
 */
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "support/RawClient.hpp"

// A loopback HTTPS connection on OpenSSL that trusts one authority and checks that the certificate
// names 127.0.0.1: sends requests and reads answers as RawClient does, over TLS.
class TlsClient {
 public:
  TlsClient(int port, const std::filesystem::path& authority) : raw_(port) {
    context_.reset(SSL_CTX_new(TLS_client_method()));
    // Leaving here keeps secured_ false and failure_ empty, as only a failed handshake sets the
    // text.
    if (!context_ || SSL_CTX_load_verify_locations(context_.get(), authority.c_str(), nullptr) != 1) return;
    SSL_CTX_set_verify(context_.get(), SSL_VERIFY_PEER, nullptr);
    ssl_.reset(SSL_new(context_.get()));
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_.get()), "127.0.0.1");
    // Set before the handshake, so a silent server ends a receive after five seconds there too.
    timeval limit{5, 0};
    setsockopt(raw_.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL_set_fd(ssl_.get(), raw_.fd());
    if (SSL_connect(ssl_.get()) == 1) {
      secured_ = true;
    } else {
      failure_ = ERR_error_string(ERR_get_error(), nullptr);
    }
  }

  // Whether the handshake went through, the certificate checked.
  bool secured() const { return secured_; }
  const std::string& failure() const { return failure_; }

  bool Send(std::string_view bytes) {
    return secured_ && SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size())) ==
                           static_cast<int>(bytes.size());
  }

  RawClient::Answer Read() {
    return RawClient::TakeAnswer(pending_, [this] { return Fill(); });
  }

 private:
  bool Fill() {
    char buffer[16384];
    const int got = secured_ ? SSL_read(ssl_.get(), buffer, sizeof buffer) : 0;
    if (got <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  // Destruction runs in reverse: session, then context, and the socket last.
  RawClient raw_;
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_{nullptr, SSL_CTX_free};
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl_{nullptr, SSL_free};
  bool secured_ = false;
  std::string failure_;
  std::string pending_;
};
