#pragma once

#include <memory>
#include <string>

#include "engine/reflect/FieldCodec.hpp"

namespace engine {

// A text file of the resources (Resources/<path>.txt), shared and never changed once read.
class TextAsset {
 public:
  TextAsset(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}

  const std::string& path() const { return path_; }
  const std::string& text() const { return text_; }

 private:
  std::string path_;
  std::string text_;
};

// In content a text is its resources path ("Names" for Resources/Names.txt) or null.
template <>
struct FieldCodec<std::shared_ptr<const TextAsset>> {
  static constexpr FieldKind kind = FieldKind::Text;
  static void Copy(const std::shared_ptr<const TextAsset>& source, std::shared_ptr<const TextAsset>& target,
                   const RefRemap&) {
    target = source;
  }
  static bool Read(const nlohmann::json& value, std::shared_ptr<const TextAsset>& out, LoadContext& context) {
    return detail::ReadResource(value, out, "a text", context,
                                [&context](const std::string& path) { return context.LoadText(path); });
  }
  static void Write(const std::shared_ptr<const TextAsset>& value, nlohmann::json& out) {
    detail::WriteResourcePath(value ? &value->path() : nullptr, out);
  }
};

}  // namespace engine
