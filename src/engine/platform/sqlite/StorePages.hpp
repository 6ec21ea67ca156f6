#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/sqlite/RowChecksum.hpp"

namespace engine::sqlite {

// The pages of a store file as its last commit left them (the file, with the committed frames of its
// write-ahead log laid over it), read without SQLite: salvage reads the rows of pages that SQLite no
// longer reads, because a page's header, a neighbour or the tree above it is damaged. Nothing here
// trusts the file: every length and offset is checked, and what comes out is only what the cells of
// each page say; whether a row is whole is for its checksum to tell.
class StorePages {
 public:
  struct Record {
    bool hasRowid = false;  // a row of a rowid table, whose rowid is kept outside its record
    int64_t rowid = 0;
    std::vector<RowValue> values;  // in the record's order, valid during the call only
  };

  // Nothing when the file cannot be read.
  static StorePages Read(const std::filesystem::path& file);

  // Calls `each` for every record that a cell of any page holds, read as each kind of page that holds
  // rows (whatever its header says it is, which may be damaged), its overflow pages followed.
  void ForEachRecord(const std::function<void(const Record&)>& each) const;

 private:
  enum class Cells { TableLeaf, IndexLeaf, IndexInterior };
  void ReadLog(const std::string& log);
  std::string_view Page(uint32_t number) const;
  uint32_t PageCount() const;
  void ReadCells(uint32_t number, Cells kind, const std::function<void(const Record&)>& each) const;
  bool ReadPayload(std::string_view page, size_t at, uint64_t size, bool tableLeaf,
                   std::string& payload) const;

  size_t pageSize_ = 0;
  size_t usable_ = 0;  // the page size less the bytes each page reserves at its end
  std::string file_;
  std::map<uint32_t, std::string> logged_;  // pages as the log's last commit has them
};

}  // namespace engine::sqlite
