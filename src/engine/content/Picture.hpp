#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/reflect/FieldCodec.hpp"

namespace engine {

// An image the user interface shows: pixels read from a PNG file of the resources, or a plain
// colour. Shared and never changed once made.
class Picture {
 public:
  static std::shared_ptr<const Picture> FromPixels(std::string path, int width, int height,
                                                   std::vector<uint8_t> rgba);
  static std::shared_ptr<const Picture> PlainColour(Color colour);

  // The resources path it was read from; empty for a plain colour.
  const std::string& path() const { return path_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Rows from the top, four bytes (red, green, blue, alpha) per pixel.
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  bool plainColour() const { return plainColour_; }
  Color colour() const { return colour_; }

 private:
  std::string path_;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> rgba_;
  bool plainColour_ = false;
  Color colour_;
};

namespace detail {
bool ReadPicture(const nlohmann::json& value, std::shared_ptr<const Picture>& out, LoadContext& context);
void WritePicture(const std::shared_ptr<const Picture>& value, nlohmann::json& out);
}  // namespace detail

// In content a picture is a resources path ("Icons/Pistol" for Resources/Icons/Pistol.png), a plain
// colour ({"color": "#ff8800"}), or null.
template <>
struct FieldCodec<std::shared_ptr<const Picture>> {
  static constexpr FieldKind kind = FieldKind::Picture;
  static void Copy(const std::shared_ptr<const Picture>& source, std::shared_ptr<const Picture>& target,
                   const RefRemap&) {
    target = source;
  }
  static bool Read(const nlohmann::json& value, std::shared_ptr<const Picture>& out, LoadContext& context) {
    return detail::ReadPicture(value, out, context);
  }
  static void Write(const std::shared_ptr<const Picture>& value, nlohmann::json& out) {
    detail::WritePicture(value, out);
  }
};

}  // namespace engine
