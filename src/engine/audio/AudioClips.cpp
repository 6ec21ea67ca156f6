/*
 * Looks clips up by name in two maps and fills them on demand. Load finds the file, reads its
 * bytes and decodes them with AudioClip::FromWav; Synth asks AudioSynth. Only successes are
 * stored, so a name that failed is tried again on the next call.
 */
#include "engine/audio/AudioClips.hpp"

#include "engine/audio/AudioSynth.hpp"

#include <optional>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSynth.hpp"
#include "engine/content/ContentFile.hpp"
#include "engine/content/Resources.hpp"
#include "engine/core/Log.hpp"
#include "engine/reflect/LoadContext.hpp"

namespace engine {

std::shared_ptr<const AudioClip> AudioClips::Load(std::string_view path, LoadContext* reporter) {
  if (auto found = loaded_.find(path); found != loaded_.end()) return found->second;
  auto report = [&](const std::string& problem) {
    if (reporter != nullptr) {
      reporter->Fail(problem);
    } else {
      Log::Error(problem);
    }
  };
  const std::filesystem::path file = world_.Get<Resources>().FileOf(path, ".wav", reporter);
  // The lookup had the reporter itself, so no second message is made here.
  if (file.empty()) return nullptr;
  std::string error;
  const std::optional<std::string> bytes = ContentFile::ReadBytes(file, error);
  if (!bytes) {
    report("the sound " + std::string(path) + " cannot be loaded: " + error);
    return nullptr;
  }
  std::shared_ptr<const AudioClip> clip = AudioClip::FromWav(std::string(path), *bytes, error);
  if (!clip) {
    report("the sound " + file.string() + " cannot be used: " + error);
    return nullptr;
  }
  // The map shares ownership, so a clip stays loaded after the last voice or field using it has
  // let go.
  loaded_.emplace(std::string(path), clip);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClips::Synth(std::string_view name) {
  if (auto found = made_.find(name); found != made_.end()) return found->second;
  std::shared_ptr<const AudioClip> clip = AudioSynth::Make(name);
  if (clip) made_.emplace(std::string(name), clip);
  return clip;
}

}  // namespace engine
