/*
 * Loads data assets, pictures, texts and templates by resources path and keeps each under that
 * path, so later requests share one result. Every load asks its cache first, then has FileOf turn
 * the path into a file, reads it and stores only a success, which means a failed path is tried
 * again next time. Data assets and templates can ask for further ones while they load; both
 * therefore record their path in loading_, which stops cycles and limits nesting. Failures give a
 * null or empty result and go to the reporter, or to the log without one.
 */
#include "engine/content/Resources.hpp"

#include <stb_image.h>

#include <climits>

#include <nlohmann/json.hpp>

#include "engine/content/ContentContext.hpp"
#include "engine/content/ContentFile.hpp"
#include "engine/content/ContentFileSystem.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {
namespace {

// Lifts the guard on a path once its load is over, however it ends.
class LoadingGuard {
 public:
  // path_ takes its copy in the initialiser list, before the body moves `path` into the set. The
  // set is held by reference and must outlive the guard.
  LoadingGuard(StringSet& loading, std::string path) : loading_(loading), path_(path) {
    loading_.insert(std::move(path));
  }
  ~LoadingGuard() { loading_.erase(path_); }
  // A copy would erase the path when it ended, while the original load was still running.
  LoadingGuard(const LoadingGuard&) = delete;
  LoadingGuard& operator=(const LoadingGuard&) = delete;

 private:
  StringSet& loading_;
  std::string path_;
};

// The type a data asset file names, when it is one that can be made and is the expected kind;
// otherwise null, with the reason in `problem`.
const TypeInfo* DataAssetTypeOf(const nlohmann::json& document, const TypeInfo& expected,
                                const TypeRegistry& registry, std::string& problem) {
  // These checks also make the look-ups safe to write: operator[] on a const object needs an
  // existing key.
  if (!document.is_object() || !document.contains("type") || !document["type"].is_string()) {
    problem = "a data asset file needs {\"type\": name, \"fields\": {...}}";
    return nullptr;
  }
  const std::string name = document["type"].get<std::string>();
  const TypeInfo* type = registry.Find(name);
  if (type == nullptr || !type->canCreateDataAsset()) {
    problem = "'" + detail::Shortened(name) + "' is not a known data asset type";
    return nullptr;
  }
  // A type derived from the expected one passes as well, judging by the IsA test rather than
  // equality.
  if (!type->IsA(expected)) {
    problem = "it is a " + name + ", but a " + expected.name() + " was asked for";
    return nullptr;
  }
  return type;
}

}  // namespace

Resources::Resources(World& world) : world_(world) {
  // The result is not used; the request is made here so that it comes before any load through this
  // object.
  world.Get<ContentFileSystem>();
}

Resources::~Resources() = default;

void Resources::Report(LoadContext* reporter, const std::string& problem) const {
  if (reporter != nullptr) {
    reporter->Fail(problem);
  } else {
    Log::Error("Resources: " + problem);
  }
}

bool Resources::NestsTooDeep(std::string_view path, LoadContext* reporter) const {
  // loading_ holds one path for each data asset or template still in progress, and the new one is
  // not in it yet. With kMaxNesting loads open, the next is refused.
  if (loading_.size() < kMaxNesting) return false;
  Report(reporter, "templates and data assets nest more than " + std::to_string(kMaxNesting) +
                       " files deep here; '" + std::string(path) + "' is left out");
  return true;
}

std::filesystem::path Resources::FileOf(std::string_view path, std::string_view extension,
                                        LoadContext* reporter) const {
  // An empty result means the path was refused and already reported, so callers just return when
  // they get one.
  if (!ContentFile::IsSafeRelativePath(path)) {
    Report(reporter, "the resources path '" + detail::Shortened(path) + "' is not a plain relative path");
    return {};
  }
  // No file has a name that long; refused here, it is not repeated whole in every line that follows.
  if (path.size() > kMaxPathLength) {
    Report(reporter, "the resources path '" + detail::Shortened(path) + "' is longer than " +
                         std::to_string(kMaxPathLength) + " characters");
    return {};
  }
  // The extension is appended, not exchanged: "Icons/Pistol" with ".png" gives
  // Resources/Icons/Pistol.png, and a name such as "Icons/v1.2" keeps its ".2".
  std::filesystem::path file = std::filesystem::path("Resources") / std::string(path);
  file += std::string(extension);
  return file;
}

std::shared_ptr<DataAsset> Resources::LoadDataAsset(std::string_view path, const TypeInfo& expected,
                                                    LoadContext* reporter) {
  if (auto cached = assets_.find(path); cached != assets_.end()) {
    // The cache is keyed by path alone, so the kind is checked on every request; the same asset
    // may be asked for as different types.
    if (cached->second->type().IsA(expected)) return cached->second;
    Report(reporter, "the data asset '" + std::string(path) + "' is a " + cached->second->type().name() +
                         ", not a " + expected.name());
    return nullptr;
  }
  const std::filesystem::path file = FileOf(path, ".json", reporter);
  if (file.empty()) return nullptr;
  // An asset enters the cache only when finished, so one that leads back to itself misses the
  // cache and is caught here instead of recursing without end.
  if (loading_.count(path) != 0) {
    Report(reporter, "the data asset '" + std::string(path) + "' refers to itself");
    return nullptr;
  }
  if (NestsTooDeep(path, reporter)) return nullptr;
  std::string error;
  std::optional<nlohmann::json> document = ContentFile::Load(file, error);
  if (!document) {
    Report(reporter, "cannot load the data asset '" + std::string(path) + "': " + error);
    return nullptr;
  }
  std::string problem;
  const TypeInfo* type = DataAssetTypeOf(*document, expected, world_.Get<TypeRegistry>(), problem);
  if (type == nullptr) {
    // The one line names the field that asked, when one did, and the file.
    Report(reporter, "cannot use the data asset file " + file.string() + ": " + problem);
    return nullptr;
  }
  // Field problems from here on are reported against the asset's own file, not through the
  // reporter that asked for it.
  ContentContext context(world_, file);
  // Its templates are loaded by whoever copies one.
  context.DeferTemplates();
  detail::ExpectKnownKeys(*document, {"type", "fields"}, "a data asset file", context);
  std::shared_ptr<DataAsset> asset = type->CreateDataAsset();
  asset->path_ = std::string(path);
  asset->type_ = type;
  // Stays in force until the function returns, covering the field reading, which may come back
  // into Resources for other files.
  LoadingGuard guard(loading_, std::string(path));
  // dynamic_cast to void* passes the start of the complete object, whatever the place of the
  // DataAsset base in it. Field problems do not stop the load: the asset is still cached and
  // returned.
  if (document->contains("fields"))
    type->ReadFields(dynamic_cast<void*>(asset.get()), (*document)["fields"], context);
  asset->CheckFields(context);
  assets_.emplace(std::string(path), asset);
  return asset;
}

// Needs no loading guard, unlike data assets and templates, since decoding a picture asks for no
// other resource.
std::shared_ptr<const Picture> Resources::LoadPicture(std::string_view path, LoadContext* reporter) {
  if (auto cached = pictures_.find(path); cached != pictures_.end()) return cached->second;
  const std::filesystem::path file = FileOf(path, ".png", reporter);
  if (file.empty()) return nullptr;
  std::string error;
  const std::optional<std::string> png = ContentFile::ReadBytes(file, error);
  if (!png) {
    Report(reporter, "cannot load the picture '" + std::string(path) + "': " + error);
    return nullptr;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  static_assert(ContentFile::kMaxFileBytes <= INT_MAX, "the picture reader takes an int length");
  // The final 4 asks for four bytes per pixel whatever the file holds; `channels` receives the
  // file's own count and is not used.
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png->data()),
                                          static_cast<int>(png->size()), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    Report(reporter, "cannot load the picture '" + std::string(path) + "' (" + file.string() +
                         "): " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown reason"));
    return nullptr;
  }
  // Widened before multiplying, as the product can exceed an int. A picture of 2 by 3 pixels gives
  // 24 bytes.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // Copied into a vector so that the decoder's buffer can go back through stbi_image_free at once.
  std::vector<uint8_t> rgba(pixels, pixels + bytes);
  stbi_image_free(pixels);
  auto picture = Picture::FromPixels(std::string(path), width, height, std::move(rgba));
  pictures_.emplace(std::string(path), picture);
  return picture;
}

std::shared_ptr<const TextAsset> Resources::LoadText(std::string_view path, LoadContext* reporter) {
  if (auto cached = texts_.find(path); cached != texts_.end()) return cached->second;
  const std::filesystem::path file = FileOf(path, ".txt", reporter);
  if (file.empty()) return nullptr;
  std::string error;
  std::optional<std::string> text = ContentFile::ReadBytes(file, error);
  if (!text) {
    Report(reporter, "cannot load the text '" + std::string(path) + "': " + error);
    return nullptr;
  }
  auto asset = std::make_shared<const TextAsset>(std::string(path), std::move(*text));
  texts_.emplace(std::string(path), asset);
  return asset;
}

TemplateRef Resources::LoadTemplate(std::string_view path, LoadContext* reporter) {
  // An entry whose reference has become empty counts as a miss, and the template is built anew.
  if (auto cached = templates_.find(path); cached != templates_.end() && cached->second) {
    return TemplateRef(std::string(path), *cached->second);
  }
  const std::filesystem::path file = FileOf(path, ".json", reporter);
  if (file.empty()) return {};
  if (loading_.count(path) != 0) {
    Report(reporter, "the template '" + std::string(path) + "' contains itself");
    return {};
  }
  if (NestsTooDeep(path, reporter)) return {};
  std::string error;
  std::optional<nlohmann::json> document = ContentFile::Load(file, error);
  if (!document) {
    Report(reporter, "cannot load the template '" + std::string(path) + "': " + error);
    return {};
  }
  // Must be in place before BuildTemplate: an instance inside the file calls LoadTemplate again,
  // and a template containing itself is recognised only by its path being here.
  LoadingGuard guard(loading_, std::string(path));
  HierarchyLoader loader(world_, file);
  // A template that cannot be built has had its one line written, by the loader or through `reporter`.
  SceneObject* root = loader.BuildTemplate(*document, reporter);
  if (root == nullptr) return {};
  // Assignment rather than emplace, since an entry with an empty reference may be present and has
  // to be replaced.
  templates_[std::string(path)] = *root;
  return TemplateRef(std::string(path), *root);
}

TemplateRef Resources::DeferTemplate(std::string_view path, LoadContext* reporter) {
  if (auto cached = templates_.find(path); cached != templates_.end() && cached->second) {
    return TemplateRef(std::string(path), *cached->second);
  }
  // Run even though nothing is read yet, so that a malformed path is reported at the field that
  // gave it.
  const std::filesystem::path file = FileOf(path, ".json", reporter);
  if (file.empty()) return {};
  // A missing file is said now, in LoadTemplate's words, naming the field that asked.
  if (!ContentFileSystem::HasFile(file.generic_string())) return LoadTemplate(path, reporter);
  // Only the path is kept. With no file opened there is nothing to guard against cycles here;
  // problems in the contents show when the template is really loaded.
  return TemplateRef::Deferred(std::string(path));
}

}  // namespace engine
