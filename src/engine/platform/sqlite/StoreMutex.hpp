#pragma once

#include <functional>
#include <mutex>
#include <utility>

#include "engine/platform/sqlite/StoreFile.hpp"

namespace engine::sqlite {

// Held (std::lock_guard) around each use of a store file: one use at a time, and a use that met damage
// ends by replacing the file (StoreFile::Replace), so that the next one finds a sound store. Its lock
// is taken first in each use, so every statement of the use is gone by the time it is released.
class StoreMutex {
 public:
  // `replaced` runs after the file was replaced, before the next use: what a store keeps beside its
  // file (a running total, say) is read again there.
  explicit StoreMutex(StoreFile& file, std::function<void()> replaced = {})
      : file_(file), replaced_(std::move(replaced)) {}
  StoreMutex(const StoreMutex&) = delete;
  StoreMutex& operator=(const StoreMutex&) = delete;

  void lock() { mutex_.lock(); }
  void unlock() {
    if (file_.Replace() && replaced_) replaced_();
    mutex_.unlock();
  }

 private:
  StoreFile& file_;
  std::function<void()> replaced_;
  std::mutex mutex_;
};

}  // namespace engine::sqlite
