#pragma once

#include <memory>

#include "services/net/HttpTransport.hpp"

namespace net {

// HTTP and HTTPS over libcurl, one connection kept open between requests. Certificates are checked
// against the system's authorities and a request's extra one, redirects are not followed, and
// addresses of this machine never go through a proxy. Used by one thread at a time.
class CurlTransport : public HttpTransport {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  HttpResponse Send(const HttpRequest& request, const std::atomic<bool>& cancelled) override;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

}  // namespace net
