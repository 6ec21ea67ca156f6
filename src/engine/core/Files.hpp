#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The most any whole-file read takes in by default: files the game reads are far smaller, and a
// larger one (or one that never ends, like /dev/zero) is a mistake, never something to allocate for.
inline constexpr size_t kMaxWholeFileBytes = size_t{64} << 20;

// "64 MB", or "100 bytes" for a size that is no whole number of megabytes: how a size limit is put.
std::string SizeText(size_t bytes);

// The whole of a regular file (a symbolic link is followed to one), up to `maxBytes`. A FIFO, a
// device, a folder or a socket is refused without being read (a FIFO is never waited on), and so is
// a larger file; nothing then, with `problem` saying why in a phrase ("it is a FIFO, not a regular
// file") that the caller puts after the file's name.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, size_t maxBytes,
                                           std::string& problem);

// The same, up to kMaxWholeFileBytes, for callers that say in their own words what the file was for.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Writes `bytes` as the regular file `file` in a folder that exists: through a temporary file in the
// same folder that is made anew, written, flushed to the disk and renamed into place, so that a
// reader never sees half a file and an old file stays whole until the new one replaces it. Only a
// regular file is replaced: a FIFO, a device, a folder, a socket or a symbolic link at the path is
// refused and left as it was. False, with `problem` saying why in a phrase, when the file was not
// written (a full disk or a file-size limit among the reasons).
bool WriteRegularFile(const std::filesystem::path& file, std::string_view bytes, std::string& problem);

}  // namespace engine
