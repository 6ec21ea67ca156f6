/*
 * Mounts one content root, with an optional overlay in front of it, into the search path PhysFS
 * keeps for the whole process, and answers reads from whatever is mounted there. Constructing the
 * subsystem replaces the mounts. Read, HasFile and FilesUnder are static and see only that shared
 * state, so they need no instance, but find content only after some world has mounted it. Read
 * takes files of a mounted folder from the disk and those of a pack through PhysFS.
 */
#include "engine/content/ContentFileSystem.hpp"

#include <fcntl.h>
#include <physfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/crypto/Sha256.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// What PhysFS said went wrong last on this thread, as a phrase. (With nothing mounted it finds no
// file and says nothing.)
std::string LastProblem() {
  // Fetching the code also clears it in PhysFS, so one fetched value serves all the tests below.
  const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
  if (code == PHYSFS_ERR_NOT_FOUND || code == PHYSFS_ERR_OK) return "it does not exist";
  if (code == PHYSFS_ERR_PERMISSION) return "no right to read it";
  const char* said = PHYSFS_getErrorByCode(code);
  return said != nullptr ? said : "unknown reason";
}

void UnmountAll() {
  // PhysFS hands out a copy of its search path, so unmounting while walking it is fine; the copy
  // must be freed. An unmount fails while a file from that mount is still open.
  char** mounted = PHYSFS_getSearchPath();
  if (mounted == nullptr) return;
  for (char** each = mounted; *each != nullptr; ++each) {
    if (PHYSFS_unmount(*each) == 0)
      Log::Error(std::string("content: ") + *each + " stays mounted: " + LastProblem());
  }
  PHYSFS_freeList(mounted);
}

// The SHA-256 of a whole file, read in pieces; nothing, with `problem` saying why, when it cannot be.
std::optional<std::string> DigestOf(const fs::path& file, std::string& problem) {
  // O_NONBLOCK keeps the open from waiting if the path turns out to be a FIFO; it changes nothing
  // for a regular file.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  Sha256 digest;
  char buffer[1 << 16];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) != 0) {
    // A read interrupted by a signal is tried again. Any other error leaves the loop with `got`
    // negative, which tells it from the end of the file, where `got` is 0.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    digest.Add(std::string_view(buffer, static_cast<size_t>(got)));
  }
  // errno is saved before close, which may overwrite it.
  const int readError = got < 0 ? errno : 0;
  close(fd);
  if (readError != 0) {
    problem = std::strerror(readError);
    return std::nullopt;
  }
  const std::optional<Sha256::Digest> done = digest.Finish();
  if (!done) problem = "no SHA-256 can be computed";
  return done ? std::optional(Sha256::Hex(*done)) : std::nullopt;
}

bool MountPack(const fs::path& pack, const std::string& expectedSha256) {
  // Without an expected digest the pack is mounted unchecked. With one, the comparison is of text,
  // so it must be written in the same form and letter case as Sha256::Hex gives.
  if (!expectedSha256.empty()) {
    std::string problem;
    const std::optional<std::string> digest = DigestOf(pack, problem);
    if (!digest) {
      Log::Error("the content pack " + pack.string() + " cannot be read: " + problem);
      return false;
    }
    if (*digest != expectedSha256) {
      Log::Error("the content pack " + pack.string() + " is damaged: its SHA-256 is " + *digest +
                 ", the build made " + expectedSha256 + "; install the game again");
      return false;
    }
  }
  if (PHYSFS_mount(pack.c_str(), "/", 1) == 0) {
    const bool notZip = PHYSFS_getLastErrorCode() == PHYSFS_ERR_UNSUPPORTED;
    Log::Error("the content pack " + pack.string() +
               " cannot be read: " + (notZip ? std::string("it is not a whole zip archive") : LastProblem()));
    return false;
  }
  return true;
}

bool MountFolder(const fs::path& folder, bool over) {
  // The last argument of PHYSFS_mount is 0 to put the folder first in the search path and 1 to put
  // it last. The first match wins, so a folder mounted `over` hides the same paths in the root.
  if (PHYSFS_mount(folder.c_str(), "/", over ? 0 : 1) != 0) return true;
  Log::Error("the content folder " + folder.string() + " cannot be used: " + LastProblem());
  return false;
}

// The content root: a folder is mounted as it is, a file as a pack.
bool MountRoot(const fs::path& root, const std::string& expectedSha256) {
  std::error_code failure;
  // With an error code given, a missing path does not throw; it fails both tests below and ends in
  // the log line.
  const fs::file_status status = fs::status(root, failure);
  if (fs::is_directory(status)) return MountFolder(root, false);
  if (fs::is_regular_file(status)) return MountPack(root, expectedSha256);
  Log::Error("the content " + root.string() + " cannot be used: " +
             (fs::exists(status) ? "it is neither a folder nor a pack" : "it does not exist"));
  return false;
}

}  // namespace

ContentFileSystem::ContentFileSystem(World& world) {
  // PhysFS starts once per process, so a later world finds it running and only swaps the mounts.
  if (PHYSFS_isInit() == 0 && PHYSFS_init(nullptr) == 0) {
    Log::Error("the content file system cannot start: " + LastProblem());
    return;
  }
  // Links in a content folder are followed, as everywhere else the game reads files.
  PHYSFS_permitSymbolicLinks(1);
  UnmountAll();
  const World::Options& options = world.options();
  std::error_code failure;
  // Absolute paths keep the mounts valid if the working directory changes later.
  const fs::path root =
      fs::absolute(options.contentRoot.empty() ? fs::path(".") : options.contentRoot, failure);
  mounted_ = MountRoot(root, options.contentSha256);
  // The overlay is tried only after the root is mounted.
  if (mounted_ && !options.contentOverlay.empty())
    mounted_ = MountFolder(fs::absolute(options.contentOverlay, failure), true);
}

ContentFileSystem::~ContentFileSystem() = default;

std::optional<std::string> ContentFileSystem::Read(std::string_view path, size_t maxBytes,
                                                   std::string& problem) {
  const std::string name(path);
  PHYSFS_Stat found{};
  if (PHYSFS_isInit() == 0) {
    problem = "no content is mounted";
    return std::nullopt;
  }
  if (PHYSFS_stat(name.c_str(), &found) == 0) {
    problem = LastProblem();
    return std::nullopt;
  }
  // A loose file is read where PhysFS found it by the engine's own reader: PhysFS would open a FIFO
  // put there and wait on it, and it does not say what kind of file a link leads to.
  const char* where = PHYSFS_getRealDir(name.c_str());
  std::error_code failure;
  // For a file in a mounted folder, `where` is that folder, and since mounts sit at "/", joining
  // the name gives the disk path: /game/Content and Scenes/A.json make
  // /game/Content/Scenes/A.json. For a packed file it is the archive itself, which is no
  // directory, so the PhysFS path below is taken.
  if (where != nullptr && fs::is_directory(where, failure))
    return ReadRegularFile(fs::path(where) / name, maxBytes, problem);
  if (found.filetype == PHYSFS_FILETYPE_DIRECTORY) {
    problem = "it is a folder, not a regular file";
    return std::nullopt;
  }
  if (found.filetype != PHYSFS_FILETYPE_REGULAR) {
    problem = "it is not a regular file";
    return std::nullopt;
  }
  // PhysFS gives -1 for an unknown size, which is refused as well. A file of exactly `maxBytes`
  // passes.
  if (found.filesize < 0 || static_cast<uint64_t>(found.filesize) > maxBytes) {
    problem = "it is larger than " + SizeText(maxBytes);
    return std::nullopt;
  }
  PHYSFS_File* file = PHYSFS_openRead(name.c_str());
  if (file == nullptr) {
    problem = LastProblem();
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(found.filesize), '\0');
  const PHYSFS_sint64 got = PHYSFS_readBytes(file, bytes.data(), bytes.size());
  // The reason is fetched before the close, which could replace it. A short read is refused as a
  // whole, so returned bytes are complete.
  if (got != found.filesize) problem = got < 0 ? LastProblem() : "it ends early in the pack";
  PHYSFS_close(file);
  if (got != found.filesize) return std::nullopt;
  return bytes;
}

// True does not promise that Read will succeed, since the size limit and the kind of file are
// checked there.
bool ContentFileSystem::HasFile(std::string_view path) {
  const std::string name(path);
  PHYSFS_Stat found{};
  return PHYSFS_isInit() != 0 && PHYSFS_stat(name.c_str(), &found) != 0 &&
         found.filetype != PHYSFS_FILETYPE_DIRECTORY;
}

std::vector<std::string> ContentFileSystem::FilesUnder(std::string_view folder) {
  std::vector<std::string> files;
  if (PHYSFS_isInit() == 0) return files;
  // Folders still to visit wait on this list instead of in recursive calls, so deep nesting does
  // not use up the stack.
  std::vector<std::string> folders{std::string(folder)};
  while (!folders.empty()) {
    const std::string at = std::move(folders.back());
    folders.pop_back();
    char** names = PHYSFS_enumerateFiles(at.c_str());
    if (names == nullptr) continue;
    for (char** name = names; *name != nullptr; ++name) {
      // The content root has an empty name, so its entries get no leading slash: "A.json" there,
      // but "Scenes/A.json" under "Scenes".
      const std::string path = at.empty() ? std::string(*name) : at + "/" + *name;
      PHYSFS_Stat found{};
      if (PHYSFS_stat(path.c_str(), &found) == 0) continue;
      if (found.filetype == PHYSFS_FILETYPE_DIRECTORY) {
        folders.push_back(path);
      } else {
        files.push_back(path);
      }
    }
    PHYSFS_freeList(names);
  }
  // The walk takes the last folder found first, so sorting is what gives the result its order.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace engine
