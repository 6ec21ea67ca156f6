/*
 * Serves preferences from a table in memory and saves the changes to a PreferenceDatabase. Setters
 * and deletes change `values_` at once and only mark the key in `dirty_`, or set `cleared_` for a
 * full wipe. Commit, run at the end of each frame and on destruction, hands the table and the
 * marks to the database and drops the marks once they are written. A failed write keeps them for
 * the next commit, while damage leads to a fresh file filled from memory. Without a usable file
 * the same calls work in memory alone.
 */
#include "engine/platform/Preferences.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

constexpr const char* kFileName = "preferences.sqlite";

}  // namespace

Preferences::Preferences(World& world) {
  // Without a data folder `database_` stays null, so saving() is false and Commit merely drops the
  // marks.
  if (!world.options().dataDir.empty()) OpenFile(world.options().dataDir);
}

Preferences::~Preferences() {
  Commit();
  // Commit empties the marks when it succeeds, so any left here belong to a write that failed and
  // will not be tried again.
  if (saving() && (!dirty_.empty() || cleared_))
    Log::Error("the last preference changes could not be saved to " + file_.string());
}

void Preferences::OpenFile(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    Log::Error("cannot create the data folder " + folder.string() + " (" + error.message() +
               "); progress will not be saved");
    // Returns before `file_` is set, so file() stays empty, as it does for a store in memory only.
    return;
  }
  file_ = folder / kFileName;
  size_t foreign = 0;
  PreferenceDatabase::Result opened;
  database_ = PreferenceDatabase::Open(file_, values_, foreign, opened,
                                       [](const std::string& line) { Log::Error(line); });
  switch (opened.status) {
    case PreferenceDatabase::Status::Ok:
    case PreferenceDatabase::Status::NotSaved:  // said when the damage was found
      break;
    case PreferenceDatabase::Status::ReadOnly:
      Log::Error("the preference store " + file_.string() + " can be read but not written (" +
                 opened.message + "); saving is off and progress will not be saved");
      break;
    case PreferenceDatabase::Status::Damaged:
    case PreferenceDatabase::Status::Unavailable:
      Log::Error("cannot open the preference store " + file_.string() + " (" + opened.message +
                 "); progress will not be saved");
      // With both reset, saving() is false and file() is empty, and the game goes on in memory.
      database_.reset();
      file_.clear();
      return;
  }
  if (!opened.writeAheadLog)
    Log::Warning("the preference store " + file_.string() + " runs without a write-ahead log");
  if (foreign > 0) {
    Log::Error("the preference store " + file_.string() + " has " + std::to_string(foreign) +
               " entries of an unknown type; they were ignored");
  }
}

// Damage that only a write meets (a malformed free page, say) is handled like damage found at the
// start, except that nothing is lost: every value of this run, the ones read at the start included,
// goes into the fresh file.
void Preferences::ReplaceDamagedFile(const std::string& reason) {
  const PreferenceDatabase::Result replaced = database_->Replace(reason);
  if (replaced.status == PreferenceDatabase::Status::NotSaved) {
    StopSaving();
    return;
  }
  // The old marks are replaced by every key in memory. With values {a, b} and a pending delete of
  // c, the marks become {a, b}; c needs none, because `cleared_` empties the table before the keys
  // are written.
  dirty_.clear();
  for (const auto& [key, value] : values_)
    dirty_.insert(key);
  cleared_ = true;
  const PreferenceDatabase::Result written = replaced.status == PreferenceDatabase::Status::Ok
                                                 ? database_->Write(values_, dirty_, cleared_)
                                                 : replaced;
  if (written.status != PreferenceDatabase::Status::Ok) {
    Log::Error("cannot save preferences to the fresh store " + file_.string() + " yet (" + written.message +
               "); they are kept and saved at the next commit");
    // The marks stay as set above, so the next commit writes the whole table again. The flag keeps
    // that commit from logging another error if it fails too.
    failing_ = true;
    return;
  }
  dirty_.clear();
  cleared_ = false;
  failing_ = false;
}

// `values_` is left alone, so reads and writes go on in memory for the rest of the run. Dropping
// the marks also keeps the destructor from reporting unsaved changes.
void Preferences::StopSaving() {
  database_.reset();
  file_.clear();
  dirty_.clear();
  cleared_ = false;
  failing_ = false;
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  // get_if gives null when the key holds a string, which is how a value of the other type falls
  // back to the default.
  const auto* number = std::get_if<int32_t>(&found->second);
  return number ? *number : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::string(defaultValue);
  const auto* text = std::get_if<std::string>(&found->second);
  return text ? *text : std::string(defaultValue);
}

// An unchanged value is not written again, so game code may set a value every frame for free.
void Preferences::SetInt(std::string_view key, int32_t value) {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), value);
  } else if (auto* number = std::get_if<int32_t>(&found->second)) {
    if (*number == value) return;
    *number = value;
  } else {
    // A change of type always counts as a change: setting 5 over the text "5" is written.
    found->second = value;
  }
  MarkDirty(key);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  const auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else if (auto* text = std::get_if<std::string>(&found->second)) {
    if (*text == value) return;
    text->assign(value);
  } else {
    // A string_view does not convert to std::string implicitly, so the string is built in place by
    // naming its type.
    found->second.emplace<std::string>(value);
  }
  MarkDirty(key);
}

bool Preferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
  const auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  // The key is now marked but absent from `values_`, which WriteEntry takes as a delete.
  MarkDirty(key);
}

void Preferences::DeleteAll() {
  values_.clear();
  // Earlier marks are pointless once the whole table is emptied; only keys changed after this need
  // their own write.
  dirty_.clear();
  // Set even when nothing was in memory, since the file may still hold entries that were ignored
  // on loading.
  cleared_ = true;
}

void Preferences::MarkDirty(std::string_view key) {
  // Looking first avoids building a string for a key already marked. A key set several times in a
  // frame is written once, with its last value.
  if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void Preferences::Commit() {
  if (dirty_.empty() && !cleared_) return;
  if (saving()) {
    const PreferenceDatabase::Result written = database_->Write(values_, dirty_, cleared_);
    // ReplaceDamagedFile writes everything itself and settles the marks and `failing_`, so nothing
    // below may run after it.
    if (written.status == PreferenceDatabase::Status::Damaged) {
      ReplaceDamagedFile(written.message);
      return;
    }
    if (written.status != PreferenceDatabase::Status::Ok) {
      if (!failing_) {
        Log::Error("cannot save preferences to " + file_.string() + " (" + written.message +
                   "); they are kept and saved at the next commit");
      }
      failing_ = true;
      // Leaves before the marks are dropped, so the next commit tries the same changes again along
      // with newer ones.
      return;
    }
    if (failing_) Log::Info("preferences are saved to " + file_.string() + " again");
    failing_ = false;
  }
  // Also reached when nothing is being saved; the marks would otherwise pile up for the whole run.
  dirty_.clear();
  cleared_ = false;
}

void Preferences::EndFrame(World&) {
  Commit();
}

}  // namespace engine
