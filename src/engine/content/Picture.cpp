/*
 * Makes immutable pictures, either from decoded pixels or as one pixel of a plain colour, and
 * converts them to and from JSON. Reading takes the plain-colour form here and hands any other
 * value to ReadResource, which gets a loader that goes through the load context.
 */
#include "engine/content/Picture.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

// The pixels are moved in with their size unchecked: callers supply width * height * 4 bytes.
std::shared_ptr<const Picture> Picture::FromPixels(std::string path, int width, int height,
                                                   std::vector<uint8_t> rgba) {
  auto picture = std::make_shared<Picture>();
  picture->path_ = std::move(path);
  picture->width_ = width;
  picture->height_ = height;
  picture->rgba_ = std::move(rgba);
  return picture;
}

std::shared_ptr<const Picture> Picture::PlainColour(Color colour) {
  auto picture = std::make_shared<Picture>();
  picture->width_ = 1;
  picture->height_ = 1;
  picture->plainColour_ = true;
  picture->colour_ = colour;
  // Clamps, then adds 0.5 so that the cast rounds to nearest: 0.5 gives 128, 2.0 gives 255 and
  // -1.0 gives 0.
  auto channel = [](float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  picture->rgba_ = {channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
  return picture;
}

namespace detail {

bool ReadPicture(const nlohmann::json& value, std::shared_ptr<const Picture>& out, LoadContext& context) {
  if (value.is_object() && value.contains("color")) {
    ExpectKnownKeys(value, {"color"}, "a plain-colour picture", context);
    Color colour;
    FieldPathScope scope(context, "color");
    // On failure `out` keeps the picture it had.
    if (!ReadJson(value["color"], colour, context)) return false;
    out = Picture::PlainColour(colour);
    return true;
  }
  return ReadResource(value, out, "a picture, {\"color\": ...}", context,
                      [&context](const std::string& path) { return context.LoadPicture(path); });
}

void WritePicture(const std::shared_ptr<const Picture>& value, nlohmann::json& out) {
  if (value && value->plainColour()) {
    // Writes the stored floats, as the rounded bytes in rgba_ would lose precision.
    const Color c = value->colour();
    out = {{"color", {c.r, c.g, c.b, c.a}}};
    return;
  }
  WriteResourcePath(value ? &value->path() : nullptr, out);
}

}  // namespace detail
}  // namespace engine
