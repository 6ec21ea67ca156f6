#pragma once

#include <memory>
#include <string>

#include "services/net/HttpTransport.hpp"

namespace net {

// HTTP and HTTPS over libcurl, one connection kept open between requests. Certificates are checked
// against the system's authorities and a request's extra one, redirects are not followed, and
// addresses of this machine never go through a proxy. Used by one thread at a time. The library is
// loaded and started (its TLS with it) with the first request, on the thread that sends it: loading
// it takes longer than a frame, and a run may send nothing.
class CurlTransport : public HttpTransport {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  HttpResponse Send(const HttpRequest& request, const std::atomic<bool>& cancelled) override;

 private:
  struct Handle;
  void StartLibrary();

  std::unique_ptr<Handle> handle_;
  bool started_ = false;
  std::string problem_;  // why the library could not be had
};

}  // namespace net
