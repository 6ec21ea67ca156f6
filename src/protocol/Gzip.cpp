/*
 * Compresses a text in one deflate call and inflates bytes piece by piece through a fixed buffer,
 * both with zlib set to gzip framing. Each call has its own zlib stream, so calls share no state.
 */
#include "protocol/Gzip.hpp"

#include <zlib.h>

#include <array>

namespace protocol {
namespace {

constexpr int kGzipWindow = 15 + 16;  // the largest window, with gzip framing
constexpr int kMemoryLevel = 8;

}  // namespace

std::string Gzip::Compress(std::string_view text) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  // deflateBound gives room for the worst case, so the single Z_FINISH call can reach the end of
  // the stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

std::optional<std::string> Gzip::Decompress(std::string_view bytes, size_t maxSize, Failure* failure) {
  // Set ahead of the early returns. It has a meaning only when nothing is returned, as a success
  // leaves it at NotGzip.
  if (failure != nullptr) *failure = Failure::NotGzip;
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindow) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  std::array<char, 16384> chunk{};
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) break;
    out.append(chunk.data(), chunk.size() - stream.avail_out);
    // Checked after each chunk: with a maxSize of 20000 the first 16384 bytes pass, and a second
    // full chunk, 32768 in all, is refused.
    if (out.size() > maxSize) {
      if (failure != nullptr) *failure = Failure::TooLarge;
      result = Z_BUF_ERROR;
      break;
    }
    // A full chunk may mean that zlib holds more output, so only a chunk with room left shows that
    // the input ran out.
    if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
      result = Z_DATA_ERROR;  // the input ended before the stream did
    }
  }
  inflateEnd(&stream);
  // Bytes left over after the stream's end are refused too, a second gzip member included.
  if (result != Z_STREAM_END || stream.avail_in != 0) return std::nullopt;
  return out;
}

}  // namespace protocol
