/*
 * Chains zlib's CRC-32 over a row's values, each fed in as a nine-byte head followed by its text
 * or blob bytes. SQL calls arrive in RowChecksumOf, which turns the arguments into RowValues and
 * runs the same RowChecksum that C++ callers use, so both sides agree on a row. Changing the bytes
 * fed in would make checksums already stored fail.
 */
#include "engine/platform/sqlite/RowChecksum.hpp"

#include <zlib.h>

#include <array>
#include <cstring>

namespace engine::sqlite {
namespace {

// The type goes in with each value, so that 5 and "5" differ, and so does a length, so that ("ab", "c")
// and ("a", "bc") differ.
uLong AddValue(uLong crc, const RowValue& value) {
  // One type byte, then eight for the number or length, highest first: integer 5 gives
  // 1,0,0,0,0,0,0,0,5, and text "5" gives 3,0,0,0,0,0,0,0,1 and then its character.
  std::array<unsigned char, 9> head{static_cast<unsigned char>(value.type)};
  uint64_t number = 0;
  switch (value.type) {
    case SQLITE_INTEGER:
      number = static_cast<uint64_t>(value.integer);
      break;
    case SQLITE_FLOAT:
      std::memcpy(&number, &value.real, sizeof number);
      break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
      number = value.bytes.size();
      break;
    default:
      break;
  }
  for (size_t i = 0; i < 8; ++i)
    head[1 + i] = static_cast<unsigned char>(number >> (56 - 8 * i));
  crc = crc32(crc, head.data(), static_cast<uInt>(head.size()));
  // Given a null buffer, crc32 returns its starting value, which would drop everything summed so
  // far.
  if (!value.bytes.empty())
    crc =
        crc32(crc, reinterpret_cast<const Bytef*>(value.bytes.data()), static_cast<uInt>(value.bytes.size()));
  return crc;
}

RowValue ValueOf(sqlite3_value* value) {
  RowValue row{sqlite3_value_type(value), 0, 0, {}};
  switch (row.type) {
    case SQLITE_INTEGER:
      row.integer = sqlite3_value_int64(value);
      break;
    case SQLITE_FLOAT:
      row.real = sqlite3_value_double(value);
      break;
    case SQLITE_TEXT: {
      // The text call comes before the byte count because it may convert the value to UTF-8 and so
      // change its length.
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      row.bytes =
          std::string_view(text, text == nullptr ? 0 : static_cast<size_t>(sqlite3_value_bytes(value)));
      break;
    }
    case SQLITE_BLOB: {
      const auto* blob = static_cast<const char*>(sqlite3_value_blob(value));
      row.bytes =
          std::string_view(blob, blob == nullptr ? 0 : static_cast<size_t>(sqlite3_value_bytes(value)));
      break;
    }
    default:
      break;
  }
  return row;
}

void RowChecksumOf(sqlite3_context* context, int count, sqlite3_value** values) {
  std::vector<RowValue> row;
  row.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    row.push_back(ValueOf(values[i]));
  sqlite3_result_int64(context, RowChecksum(row));
}

}  // namespace

int64_t RowChecksum(const std::vector<RowValue>& values) {
  uLong crc = crc32(0, nullptr, 0);
  for (const RowValue& value : values)
    crc = AddValue(crc, value);
  return static_cast<int64_t>(crc);
}

bool AddRowChecksumFunction(sqlite3* db) {
  // The -1 accepts any number of arguments, as tables differ in width.
  return sqlite3_create_function_v2(db, "row_checksum", -1,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                    RowChecksumOf, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace engine::sqlite
