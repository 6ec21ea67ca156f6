#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace backend {

// A few connections of one kind shared by the server's threads: a thread takes one for a call and
// gives it back at the end, waiting while every one is taken. Each is made when first needed.
template <class Connection>
class ConnectionPool {
 public:
  using Make = std::function<std::unique_ptr<Connection>()>;

  // A connection taken from the pool, given back when the lease ends.
  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
        : pool_(&pool), connection_(std::move(connection)) {}
    ~Lease() {
      if (connection_) pool_->GiveBack(std::move(connection_));
    }
    Lease(Lease&& other) noexcept = default;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;

    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_.get(); }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<Connection> connection_;
  };

  ConnectionPool(size_t size, Make make) : room_(size), make_(std::move(make)) {}

  Lease Take() {
    std::unique_lock lock(mutex_);
    given_.wait(lock, [this] { return !idle_.empty() || room_ > 0; });
    if (!idle_.empty()) {
      std::unique_ptr<Connection> connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
    --room_;
    lock.unlock();
    return Lease(*this, make_());
  }

 private:
  void GiveBack(std::unique_ptr<Connection> connection) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(connection));
    }
    given_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable given_;
  std::vector<std::unique_ptr<Connection>> idle_;
  size_t room_;  // connections that may still be made
  Make make_;
};

}  // namespace backend
