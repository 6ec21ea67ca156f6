#pragma once

#include <atomic>

#include "services/net/HttpRequest.hpp"

namespace net {

// Carries one request at a time to its server and waits for the answer: the worker thread's end of
// the network. Tests put a transport of their own in place.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Blocks until the answer, a failure or `cancelled` turning true.
  virtual HttpResponse Send(const HttpRequest& request, const std::atomic<bool>& cancelled) = 0;
};

}  // namespace net
