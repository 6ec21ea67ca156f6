#include "engine/core/Files.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// "a FIFO", "a folder", ... for a kind of file that is not a regular one.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a plain file";
}

std::string NotRegular(mode_t mode) {
  return std::string("it is ") + KindOf(mode) + ", not a regular file";
}

std::string MissingOr(int error) {
  if (error == ENOENT || error == ENOTDIR) return "it does not exist";
  if (error == EACCES || error == EPERM) return "no right to read it";
  return std::strerror(error);
}

// How a failed write is put: a full disk and a file-size limit are the usual ones.
std::string WriteFailure(int error) {
  if (error == ENOSPC || error == EDQUOT) return "the disk is full";
  if (error == EFBIG) return "the file-size limit is reached";
  return std::strerror(error);
}

// Reads everything up to `maxBytes` (and one byte more, to tell a larger file) from the descriptor.
bool ReadAll(int fd, size_t maxBytes, std::string& bytes, std::string& problem) {
  char buffer[1 << 16];
  while (bytes.size() <= maxBytes) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      problem = std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  problem = "it is larger than " + SizeText(maxBytes);
  return false;
}

bool WriteAll(int fd, std::string_view bytes, std::string& problem) {
  while (!bytes.empty()) {
    const ssize_t wrote = write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      problem = WriteFailure(wrote < 0 ? errno : ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
  if (fsync(fd) != 0) {
    problem = WriteFailure(errno);
    return false;
  }
  return true;
}

// Whether `file` may be replaced: nothing there, or a regular file (never followed if a link).
bool MayReplace(const std::filesystem::path& file, std::string& problem) {
  struct stat found {};
  if (lstat(file.c_str(), &found) != 0) {
    if (errno == ENOENT) return true;
    problem = std::strerror(errno);
    return false;
  }
  if (S_ISREG(found.st_mode)) return true;
  problem = NotRegular(found.st_mode) + "; only regular files are written";
  return false;
}

}  // namespace

std::string SizeText(size_t bytes) {
  constexpr size_t kMegabyte = size_t{1} << 20;
  if (bytes >= kMegabyte && bytes % kMegabyte == 0) return std::to_string(bytes / kMegabyte) + " MB";
  return std::to_string(bytes) + " bytes";
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, size_t maxBytes,
                                           std::string& problem) {
  // Looked at before it is opened: opening a device may do something, and a FIFO would wait.
  struct stat found {};
  if (stat(file.c_str(), &found) != 0) {
    problem = MissingOr(errno);
    return std::nullopt;
  }
  if (!S_ISREG(found.st_mode)) {
    problem = NotRegular(found.st_mode);
    return std::nullopt;
  }
  // O_NONBLOCK, should it have been swapped for a FIFO since; what was opened is looked at again.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    problem = MissingOr(errno);
    return std::nullopt;
  }
  std::string bytes;
  bool whole = false;
  if (fstat(fd, &found) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(found.st_mode)) {
    problem = NotRegular(found.st_mode);
  } else if (static_cast<uintmax_t>(found.st_size) > maxBytes) {
    problem = "it is larger than " + SizeText(maxBytes);
  } else {
    bytes.reserve(static_cast<size_t>(found.st_size));
    whole = ReadAll(fd, maxBytes, bytes, problem);
  }
  close(fd);
  if (!whole) return std::nullopt;
  return bytes;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::string ignored;
  return ReadRegularFile(file, kMaxWholeFileBytes, ignored);
}

bool WriteRegularFile(const std::filesystem::path& file, std::string_view bytes, std::string& problem) {
  if (file.empty() || !file.has_filename()) {
    problem = "the path names no file";
    return false;
  }
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  struct stat found {};
  if (stat(folder.c_str(), &found) != 0 || !S_ISDIR(found.st_mode)) {
    problem = "the folder " + folder.string() + " does not exist";
    return false;
  }
  if (!MayReplace(file, problem)) return false;
  // Made anew (never an existing file or link) in the same folder, so that the rename cannot cross
  // file systems, and named so that two writers of one file never share it.
  std::string temporary = file.string() + ".part-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    problem = "no temporary file can be made beside it (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  bool written = WriteAll(fd, bytes, problem);
  if (close(fd) != 0 && written) {
    problem = WriteFailure(errno);
    written = false;
  }
  // Looked at again just before the rename: the path may have changed while the bytes went out.
  if (written && MayReplace(file, problem)) {
    if (rename(temporary.c_str(), file.c_str()) == 0) return true;
    problem = std::strerror(errno);
  }
  unlink(temporary.c_str());
  return false;
}

}  // namespace engine
