#include "engine/platform/sqlite/StorePages.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine::sqlite {
namespace {

constexpr size_t kHeaderBytes = 100;  // the file's header, before page 1's tree header

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Big32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

uint32_t Big16(std::string_view bytes, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 8) |
         static_cast<unsigned char>(bytes[at + 1]);
}

// A variable-length integer at `at`, moving `at` past it; false when it runs past the end.
bool Varint(std::string_view bytes, size_t& at, uint64_t& value) {
  value = 0;
  for (int i = 0; i < 9; ++i) {
    if (at >= bytes.size()) return false;
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    if (i == 8) {
      value = (value << 8) | byte;
      return true;
    }
    value = (value << 7) | (byte & 0x7f);
    if ((byte & 0x80) == 0) return true;
  }
  return true;
}

// The log's running checksum over `bytes` (a multiple of 8), in the byte order its magic number says.
void LogChecksum(std::string_view bytes, bool bigEndian, uint32_t& first, uint32_t& second) {
  const auto word = [&](size_t at) {
    uint32_t value = Big32(bytes, at);
    if (!bigEndian) value = __builtin_bswap32(value);
    return value;
  };
  for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
    first += word(at) + second;
    second += word(at + 4) + first;
  }
}

// Decodes a record's values; false when its header does not fit its bytes.
bool DecodeRecord(std::string_view record, std::vector<RowValue>& values) {
  values.clear();
  size_t at = 0;
  uint64_t headerSize = 0;
  if (!Varint(record, at, headerSize) || headerSize > record.size() || headerSize < at) return false;
  size_t body = headerSize;
  while (at < headerSize) {
    uint64_t type = 0;
    if (!Varint(record, at, type) || at > headerSize) return false;
    RowValue value{SQLITE_NULL, 0, 0, {}};
    size_t length = 0;
    if (type >= 12) {
      length = static_cast<size_t>((type - 12) / 2);
      value.type = type % 2 == 0 ? SQLITE_BLOB : SQLITE_TEXT;
    } else if (type == 10 || type == 11) {
      return false;
    } else if (type == 8 || type == 9) {
      value.type = SQLITE_INTEGER;
      value.integer = static_cast<int64_t>(type - 8);
    } else if (type != 0) {
      constexpr size_t kLengths[] = {0, 1, 2, 3, 4, 6, 8, 8};
      length = kLengths[type];
      value.type = type == 7 ? SQLITE_FLOAT : SQLITE_INTEGER;
    }
    if (length > record.size() - body) return false;
    const std::string_view bytes = record.substr(body, length);
    if (value.type == SQLITE_TEXT || value.type == SQLITE_BLOB) {
      value.bytes = bytes;
    } else if (length > 0) {
      uint64_t number = 0;
      for (const char c : bytes)
        number = (number << 8) | static_cast<unsigned char>(c);
      if (value.type == SQLITE_FLOAT) {
        static_assert(sizeof(double) == sizeof(uint64_t));
        std::memcpy(&value.real, &number, sizeof number);
      } else {
        const unsigned shift = static_cast<unsigned>(64 - 8 * length);
        value.integer = static_cast<int64_t>(number << shift) >> shift;  // sign-extended
      }
    }
    body += length;
    values.push_back(value);
  }
  return body == record.size();
}

}  // namespace

StorePages StorePages::Read(const std::filesystem::path& file) {
  StorePages pages;
  pages.file_ = Contents(file);
  std::string_view header = pages.file_;
  // The header's page size, where it is one; a damaged header leaves the usual one.
  size_t pageSize = header.size() >= kHeaderBytes ? Big16(header, 16) : 0;
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) pageSize = 4096;
  const size_t reserved = header.size() >= kHeaderBytes ? static_cast<unsigned char>(header[20]) : 0;
  pages.pageSize_ = pageSize;
  pages.usable_ = pageSize - (reserved < pageSize - 480 ? reserved : 0);
  // A file cut short reads as zeros where it ends, as it does to SQLite.
  pages.file_.resize((pages.file_.size() + pageSize - 1) / pageSize * pageSize, '\0');
  pages.ReadLog(Contents(std::filesystem::path(file.string() + "-wal")));
  return pages;
}

// Only frames up to the log's last whole commit count, as they do for SQLite.
void StorePages::ReadLog(const std::string& log) {
  constexpr size_t kLogHeader = 32;
  constexpr size_t kFrameHeader = 24;
  if (log.size() < kLogHeader) return;
  const uint32_t magic = Big32(log, 0);
  if (magic != 0x377f0682 && magic != 0x377f0683) return;
  if (Big32(log, 8) != pageSize_) return;
  const bool bigEndian = (magic & 1) != 0;
  uint32_t first = 0;
  uint32_t second = 0;
  LogChecksum(std::string_view(log).substr(0, 24), bigEndian, first, second);
  if (first != Big32(log, 24) || second != Big32(log, 28)) return;
  std::map<uint32_t, std::string> pending;
  for (size_t at = kLogHeader; at + kFrameHeader + pageSize_ <= log.size(); at += kFrameHeader + pageSize_) {
    const std::string_view frame = std::string_view(log).substr(at, kFrameHeader + pageSize_);
    if (Big32(frame, 8) != Big32(log, 16) || Big32(frame, 12) != Big32(log, 20)) break;
    LogChecksum(frame.substr(0, 8), bigEndian, first, second);
    LogChecksum(frame.substr(kFrameHeader), bigEndian, first, second);
    if (first != Big32(frame, 16) || second != Big32(frame, 20)) break;
    pending[Big32(frame, 0)] = std::string(frame.substr(kFrameHeader));
    if (const uint32_t pages = Big32(frame, 4); pages != 0) {  // a commit, and the file's size after it
      for (auto& [number, page] : pending)
        logged_[number] = std::move(page);
      pending.clear();
      logged_.erase(logged_.upper_bound(pages), logged_.end());
    }
  }
}

std::string_view StorePages::Page(uint32_t number) const {
  if (const auto found = logged_.find(number); found != logged_.end()) return found->second;
  const size_t start = static_cast<size_t>(number - 1) * pageSize_;
  if (number == 0 || start >= file_.size()) return {};
  return std::string_view(file_).substr(start, pageSize_);
}

uint32_t StorePages::PageCount() const {
  uint32_t count = static_cast<uint32_t>((file_.size() + pageSize_ - 1) / pageSize_);
  if (!logged_.empty() && logged_.rbegin()->first > count) count = logged_.rbegin()->first;
  return count;
}

void StorePages::ForEachRecord(const std::function<void(const Record&)>& each) const {
  for (uint32_t number = 1; number <= PageCount(); ++number) {
    for (const Cells kind : {Cells::TableLeaf, Cells::IndexLeaf, Cells::IndexInterior})
      ReadCells(number, kind, each);
  }
}

void StorePages::ReadCells(uint32_t number, Cells kind,
                           const std::function<void(const Record&)>& each) const {
  std::string_view page = Page(number);
  if (page.size() < usable_) return;
  page = page.substr(0, usable_);
  const size_t header = number == 1 ? kHeaderBytes : 0;
  const size_t pointers = header + (kind == Cells::IndexInterior ? 12 : 8);
  if (pointers >= page.size()) return;
  // The header's cell count may be damaged: every slot up to where the cells begin is tried (up to the
  // end of the page when that is damaged too), and each cell's checksum tells the real ones.
  const size_t start = Big16(page, header + 5);
  const size_t end = start > pointers && start <= page.size() ? start : page.size();
  Record record;
  std::string payload;
  for (size_t slot = 0; pointers + 2 * slot + 2 <= end; ++slot) {
    const size_t cell = Big16(page, pointers + 2 * slot);
    if (cell < pointers + 2 * (slot + 1) || cell >= page.size()) continue;
    size_t at = cell + (kind == Cells::IndexInterior ? 4 : 0);
    uint64_t size = 0;
    if (!Varint(page, at, size)) continue;
    record.hasRowid = kind == Cells::TableLeaf;
    if (record.hasRowid) {
      uint64_t rowid = 0;
      if (!Varint(page, at, rowid)) continue;
      record.rowid = static_cast<int64_t>(rowid);
    }
    if (!ReadPayload(page, at, size, kind == Cells::TableLeaf, payload)) continue;
    if (DecodeRecord(payload, record.values)) each(record);
  }
}

// A cell's payload: what the page holds of it and the rest from its chain of overflow pages.
bool StorePages::ReadPayload(std::string_view page, size_t at, uint64_t size, bool tableLeaf,
                             std::string& payload) const {
  const size_t usable = usable_;
  const size_t most = tableLeaf ? usable - 35 : (usable - 12) * 64 / 255 - 23;
  const size_t least = (usable - 12) * 32 / 255 - 23;
  if (size > (uint64_t{1} << 31)) return false;
  const auto total = static_cast<size_t>(size);
  size_t local = total;
  if (total > most) {
    const size_t spread = least + (total - least) % (usable - 4);
    local = spread <= most ? spread : least;
  }
  if (local > page.size() - at) return false;
  payload.assign(page.substr(at, local));
  if (local == total) return true;
  if (at + local + 4 > page.size()) return false;
  uint32_t next = Big32(page, at + local);
  // No chain is longer than the file's pages, and none holds more than it needs.
  for (uint32_t hops = 0; payload.size() < total; ++hops) {
    const std::string_view overflow = Page(next);
    if (next == 0 || hops > PageCount() || overflow.size() < usable) return false;
    const size_t take = std::min(total - payload.size(), usable - 4);
    payload.append(overflow.substr(4, take));
    next = Big32(overflow, 0);
  }
  return true;
}

}  // namespace engine::sqlite
