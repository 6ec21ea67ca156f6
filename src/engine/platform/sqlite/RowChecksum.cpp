#include "engine/platform/sqlite/RowChecksum.hpp"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace engine::sqlite {
namespace {

// The type goes in with each value, so that 5 and "5" differ, and so does a length, so that ("ab", "c")
// and ("a", "bc") differ.
uLong AddValue(uLong crc, sqlite3_value* value) {
  const int type = sqlite3_value_type(value);
  std::array<unsigned char, 9> head{static_cast<unsigned char>(type)};
  uint64_t number = 0;
  const void* bytes = nullptr;
  switch (type) {
    case SQLITE_INTEGER:
      number = static_cast<uint64_t>(sqlite3_value_int64(value));
      break;
    case SQLITE_FLOAT: {
      const double real = sqlite3_value_double(value);
      std::memcpy(&number, &real, sizeof number);
      break;
    }
    case SQLITE_TEXT:
      bytes = sqlite3_value_text(value);
      number = static_cast<uint64_t>(sqlite3_value_bytes(value));
      break;
    case SQLITE_BLOB:
      bytes = sqlite3_value_blob(value);
      number = static_cast<uint64_t>(sqlite3_value_bytes(value));
      break;
    default:
      break;
  }
  for (size_t i = 0; i < 8; ++i)
    head[1 + i] = static_cast<unsigned char>(number >> (56 - 8 * i));
  crc = crc32(crc, head.data(), static_cast<uInt>(head.size()));
  if (bytes != nullptr && number > 0) crc = crc32(crc, static_cast<const Bytef*>(bytes), static_cast<uInt>(number));
  return crc;
}

void RowChecksumOf(sqlite3_context* context, int count, sqlite3_value** values) {
  uLong crc = crc32(0, nullptr, 0);
  for (int i = 0; i < count; ++i)
    crc = AddValue(crc, values[i]);
  sqlite3_result_int64(context, static_cast<sqlite3_int64>(crc));
}

}  // namespace

bool AddRowChecksumFunction(sqlite3* db) {
  return sqlite3_create_function_v2(db, "row_checksum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                    nullptr, RowChecksumOf, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace engine::sqlite
