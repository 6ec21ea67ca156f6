/*
 * Turns a Replay into a compact byte string and back, refusing input that breaks the format's
 * limits. Encode gathers the names, writes the body column by column through Writer, puts the JSON
 * header from HeaderOf before it and compresses the two together behind a plain magic line. Decode
 * goes the other way through Reader: size and magic, inflation, version, ReadHeader, then the
 * columns. The body carries no tags or column lengths, so both sides must visit the columns in the
 * same order and agree through Named on which inputs have a name. A change to either side's order
 * or number format needs the same change in the other and makes older replays unreadable.
 */
#include "protocol/Replay.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "protocol/Gzip.hpp"

namespace protocol {
namespace {

// Stays outside the gzip stream, so Decode can turn away other data before inflating anything.
constexpr std::string_view kMagic = "SKIRMISH REPLAY\n";

// Appends values to a growing byte string; each method has a counterpart of the same name in
// Reader that must undo it exactly.
class Writer {
 public:
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02. Values under 128 take one byte.
  void Varint(uint64_t value) {
    while (value >= 0x80) {
      bytes_.push_back(static_cast<char>((value & 0x7f) | 0x80));
      value >>= 7;
    }
    bytes_.push_back(static_cast<char>(value));
  }
  // Zigzag: folds the sign into the lowest bit so that small negative numbers stay short too. 0,
  // -1, 1, -2 become 0, 1, 2, 3. The left shift is done unsigned, so it cannot overflow a signed
  // value.
  void Signed(int64_t value) {
    Varint((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
  }
  // Eight bytes, lowest first whatever the host's byte order. Hashes use this because a large
  // 64-bit value would take up to ten bytes as a varint.
  void Fixed64(uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8)
      bytes_.push_back(static_cast<char>(value >> shift));
  }
  void Text(std::string_view text) {
    Varint(text.size());
    bytes_.append(text);
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Walks over bytes it does not own, which must outlive it. Each read returns false rather than run
// past the end, and at_ never exceeds the size, so the subtractions from bytes_.size() cannot
// wrap. A failed read may already have moved at_ or changed its output, so a caller should give up
// at the first failure.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool Varint(uint64_t& value) {
    value = 0;
    // Ten bytes at most: the last shift is 63, as a shift by 64 or more would be undefined. A
    // tenth byte that still asks for more fails.
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= bytes_.size()) return false;
      const auto byte = static_cast<uint8_t>(bytes_[at_++]);
      value |= uint64_t{byte & 0x7fu} << shift;
      if ((byte & 0x80u) == 0) return true;
    }
    return false;
  }
  bool Bounded(uint64_t most, uint64_t& value) { return Varint(value) && value <= most; }
  bool Signed(int64_t& value) {
    uint64_t raw = 0;
    if (!Varint(raw)) return false;
    // Undoes the zigzag: raw 3 gives 1 ^ -1, which is -2.
    value = static_cast<int64_t>(raw >> 1) ^ -static_cast<int64_t>(raw & 1);
    return true;
  }
  bool Fixed64(uint64_t& value) {
    if (bytes_.size() - at_ < 8) return false;
    value = 0;
    for (int shift = 0; shift < 64; shift += 8)
      value |= uint64_t{static_cast<uint8_t>(bytes_[at_++])} << shift;
    return true;
  }
  bool Byte(uint8_t& value) {
    if (at_ >= bytes_.size()) return false;
    value = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  bool Text(size_t most, std::string& text) {
    uint64_t size = 0;
    // Compares the size with what is left instead of adding it to at_, so a huge size cannot
    // overflow the sum.
    if (!Bounded(most, size) || bytes_.size() - at_ < size) return false;
    text.assign(bytes_.substr(at_, size));
    at_ += size;
    return true;
  }
  std::string_view rest() const { return bytes_.substr(at_); }
  bool done() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// Tells which kinds have an entry in the name column. Encode and Decode both ask it, and a kind it
// misjudged on one side would shift all that follows.
bool Named(ReplayInput::Kind kind) {
  return kind == ReplayInput::Kind::Press || kind == ReplayInput::Kind::Release ||
         kind == ReplayInput::Kind::Axis || kind == ReplayInput::Kind::Click;
}

// The keys must match those ReadHeader looks up, except "version", which Decode checks itself. A
// NaN or infinite number is dumped as null, which ReadHeader then refuses.
nlohmann::json HeaderOf(const Replay& replay) {
  const Replay::Character& c = replay.character;
  const Replay::Clock& start = replay.clock;
  const Replay::Summary& s = replay.summary;
  return {{"version", replay.version},
          {"build", replay.build},
          {"content", replay.contentSha256},
          {"architecture", replay.architecture},
          {"seed", replay.seed},
          {"level", replay.level},
          {"frameSeconds", replay.frameSeconds},
          {"character",
           {{"name", c.name},
            {"health", c.health},
            {"speed", c.speed},
            {"attack", c.attack},
            {"healthUpgrade", c.healthUpgrade},
            {"speedUpgrade", c.speedUpgrade},
            {"attackUpgrade", c.attackUpgrade}}},
          {"clock",
           {{"time", start.time},
            {"unscaledTime", start.unscaledTime},
            {"frameCount", start.frameCount},
            {"timeScale", start.timeScale},
            {"fixedRemainder", start.fixedRemainder},
            {"suspensions", start.suspensions}}},
          {"summary",
           {{"mode", s.mode},
            {"state", s.state},
            {"kills", s.kills},
            {"score", s.score},
            {"levelSeconds", s.levelSeconds}}},
          {"frames", replay.frames}};
}

// Reads the header's fields by their kinds; false with `error` naming the first that is missing or
// of another kind.
bool ReadHeader(const nlohmann::json& header, Replay& replay, std::string& error) {
  // Picks the check from the type of the destination, so changing a field's type in Replay changes
  // what is accepted here. `into` is written only after the value has passed.
  auto field = [&](const nlohmann::json& object, const char* name, auto& into) {
    using T = std::remove_reference_t<decltype(into)>;
    const auto found = object.is_object() ? object.find(name) : object.end();
    bool good = found != object.end();
    if constexpr (std::is_same_v<T, std::string>) {
      good = good && found->is_string();
    } else if constexpr (std::is_floating_point_v<T>) {
      good = good && found->is_number() && std::isfinite(found->template get<double>());
    } else {
      good = good && (found->is_number_integer() || found->is_number_unsigned());
      if (good && found->is_number_unsigned()) {
        // Compared as unsigned before narrowing: 3000000000 for an int32_t is refused instead of
        // turning negative.
        good = found->template get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
      } else if (good) {
        const auto v = found->template get<int64_t>();
        // For an unsigned destination such as the seed the minimum is 0, which refuses any
        // negative number. The upper bound is compared only once v is known not to be negative,
        // since the cast would make -1 huge.
        good = v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
               (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<T>::max()));
      }
    }
    if (!good) {
      if (error.empty()) error = std::string("the header's '") + name + "' is missing or of the wrong kind";
      return false;
    }
    into = found->template get<T>();
    return true;
  };
  // Must be a named object that lives as long as the function, because `part` returns a reference
  // to it.
  const nlohmann::json empty = nlohmann::json::object();
  // A missing or mistyped section reads as an empty object, so the failure is reported as its
  // first field missing.
  auto part = [&](const char* name) -> const nlohmann::json& {
    const auto found = header.find(name);
    return found != header.end() && found->is_object() ? *found : empty;
  };
  const nlohmann::json& c = part("character");
  const nlohmann::json& clock = part("clock");
  const nlohmann::json& s = part("summary");
  bool ok = field(header, "build", replay.build) && field(header, "content", replay.contentSha256) &&
            field(header, "architecture", replay.architecture) && field(header, "seed", replay.seed) &&
            field(header, "level", replay.level) && field(header, "frameSeconds", replay.frameSeconds) &&
            field(c, "name", replay.character.name) && field(c, "health", replay.character.health) &&
            field(c, "speed", replay.character.speed) && field(c, "attack", replay.character.attack) &&
            field(c, "healthUpgrade", replay.character.healthUpgrade) &&
            field(c, "speedUpgrade", replay.character.speedUpgrade) &&
            field(c, "attackUpgrade", replay.character.attackUpgrade) &&
            field(clock, "time", replay.clock.time) &&
            field(clock, "unscaledTime", replay.clock.unscaledTime) &&
            field(clock, "frameCount", replay.clock.frameCount) &&
            field(clock, "timeScale", replay.clock.timeScale) &&
            field(clock, "fixedRemainder", replay.clock.fixedRemainder) &&
            field(clock, "suspensions", replay.clock.suspensions) && field(s, "mode", replay.summary.mode) &&
            field(s, "state", replay.summary.state) && field(s, "kills", replay.summary.kills) &&
            field(s, "score", replay.summary.score) &&
            field(s, "levelSeconds", replay.summary.levelSeconds) && field(header, "frames", replay.frames);
  if (!ok) return false;
  // Also bounds the hashes, whose number follows from the frames: 216000 / 60 is 3600 at most.
  if (replay.frames > Replay::kMostFrames) {
    error = "the replay is longer than an hour of play";
    return false;
  }
  // Far beyond any real run, and far from where the clock's arithmetic would overflow.
  const Replay::Clock& start = replay.clock;
  const bool clockSound = start.time >= 0.0 && start.time <= 1e9 && start.unscaledTime >= 0.0 &&
                          start.unscaledTime <= 1e9 && start.frameCount >= 0 &&
                          start.frameCount <= (int64_t{1} << 40) && start.timeScale >= 0.0f &&
                          start.timeScale <= 100.0f && std::abs(start.fixedRemainder) <= 1.0 &&
                          start.suspensions >= 0 && start.suspensions <= 64;
  if (!(replay.frameSeconds > 0.0f && replay.frameSeconds <= 1.0f) || !clockSound) {
    error = "the replay's frame time or clock is out of range";
    return false;
  }
  return true;
}

}  // namespace

// Settled when the program is built. Decode fills in a replay's architecture without comparing it
// with this, so that check is left to the caller.
std::string_view Replay::ThisArchitecture() {
#if defined(__x86_64__)
  return "x86-64";
#elif defined(__aarch64__)
  return "arm64";
#else
  return "other";
#endif
}

// Expects the inputs in frame order. Decode's limits are not checked here: a replay with more than
// kMostNames names, or with a number of hashes other than frames / kHashEvery, is still encoded,
// but Decode will refuse it.
std::string Replay::Encode() const {
  Writer body;
  // Names by first use: most inputs then take a byte or two.
  std::map<std::string, uint64_t, std::less<>> names;
  std::vector<const std::string*> order;
  for (const ReplayInput& input : inputs) {
    // names.size() is taken before the insertion, so it equals the name's place in `order`: Jump,
    // Move, Jump gives Jump 0 and Move 1. The pointers stay valid because the inputs do not change
    // during the call.
    if (Named(input.kind) && names.try_emplace(input.name, names.size()).second) order.push_back(&input.name);
  }
  body.Varint(order.size());
  for (const std::string* name : order)
    body.Text(*name);
  body.Varint(inputs.size());
  // In columns, each of like values, which the compression takes up far better than mixed records.
  uint32_t lastFrame = 0;
  for (const ReplayInput& input : inputs) {
    // Frames 10, 10, 25 are written as 10, 0, 15. The min makes the step 0 if a frame is lower
    // than the one before, where the unsigned subtraction would wrap.
    body.Varint(input.frame - std::min(lastFrame, input.frame));
    lastFrame = input.frame;
  }
  // Kinds come before names and values because Decode needs them to know which inputs have a name
  // index and how each value is stored.
  for (const ReplayInput& input : inputs)
    body.bytes().push_back(static_cast<char>(input.kind));
  for (const ReplayInput& input : inputs) {
    if (Named(input.kind)) body.Varint(names.find(input.name)->second);
  }
  // An axis as its change since its last value, in steps: a stick that moves a little takes a byte.
  std::vector<int64_t> lastSteps(order.size(), 0);
  for (const ReplayInput& input : inputs) {
    switch (input.kind) {
      case ReplayInput::Kind::Press:
      case ReplayInput::Kind::Release:
      case ReplayInput::Kind::Click:
        break;
      case ReplayInput::Kind::Axis: {
        const uint64_t index = names.find(input.name)->second;
        // 16384 * 1024 = 16777216 steps, within which a float holds every whole number exactly.
        constexpr float kReach = ReplayInput::kAxisReach / ReplayInput::kAxisStep;
        const auto steps = static_cast<int64_t>(
            std::llround(std::clamp(input.value / ReplayInput::kAxisStep, -kReach, kReach)));
        // The change is taken between rounded steps, so rounding errors do not add up. 0.5 is step
        // 512 and 0.501 rounds to step 513, so the second is written as a change of 1.
        body.Signed(steps - lastSteps[index]);
        lastSteps[index] = steps;
        break;
      }
      case ReplayInput::Kind::KeyDown:
      case ReplayInput::Kind::KeyUp:
        body.Signed(input.keyCode);
        break;
      case ReplayInput::Kind::Scroll:
        // The float's exact bits, since a scroll is not held to steps as an axis is.
        body.Varint(std::bit_cast<uint32_t>(input.value));
        break;
      case ReplayInput::Kind::CursorLock:
        body.bytes().push_back(input.locked ? 1 : 0);
        break;
    }
  }
  body.Varint(hashes.size());
  for (uint64_t hash : hashes)
    body.Fixed64(hash);

  Writer payload;
  payload.Text(HeaderOf(*this).dump());
  payload.bytes() += body.bytes();
  return std::string(kMagic) + Gzip::Compress(payload.bytes());
}

// Limits are tested before the work or memory they guard. Success means the format holds together;
// the hashes and summary are not compared with an actual run here.
std::optional<Replay> Replay::Decode(std::string_view bytes, std::string& error) {
  // ReadHeader keeps an error that is already set, so an old message must not linger.
  error.clear();
  if (bytes.size() > kMostBytes) {
    error = "the replay is larger than " + std::to_string(kMostBytes) + " bytes";
    return std::nullopt;
  }
  if (!bytes.starts_with(kMagic)) {
    error = "this is no replay";
    return std::nullopt;
  }
  Gzip::Failure failure{};
  const std::optional<std::string> payload =
      Gzip::Decompress(bytes.substr(kMagic.size()), kMostInflatedBytes, &failure);
  if (!payload) {
    error = failure == Gzip::Failure::TooLarge ? "the replay inflates past its limit"
                                               : "the replay is truncated or damaged";
    return std::nullopt;
  }
  Reader reader(*payload);
  std::string headerText;
  if (!reader.Text(kMostInflatedBytes, headerText)) {
    error = "the replay's header is truncated";
    return std::nullopt;
  }
  // With exceptions off, malformed JSON yields a discarded value, which is not an object and so
  // ends in the same error.
  const nlohmann::json header = nlohmann::json::parse(headerText, nullptr, false);
  if (!header.is_object()) {
    error = "the replay's header is not a JSON object";
    return std::nullopt;
  }
  Replay replay;
  // Checked before the other fields, so that another version is reported as such and not as a
  // missing field.
  const auto version = header.find("version");
  if (version == header.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion) {
    error =
        "the replay is of another format version (this game reads version " + std::to_string(kVersion) + ")";
    return std::nullopt;
  }
  if (!ReadHeader(header, replay, error)) return std::nullopt;

  auto damaged = [&](const std::string& what) {
    error = "the replay's body is damaged: " + what;
    return std::nullopt;
  };
  uint64_t nameCount = 0;
  // Bounded before the vector is allocated from a number read out of the data.
  if (!reader.Bounded(kMostNames, nameCount)) return damaged("too many names");
  std::vector<std::string> names(nameCount);
  for (std::string& name : names) {
    if (!reader.Text(kMostNameBytes, name)) return damaged("a name is truncated or too long");
  }
  // The two bytes are the least that a frame step and a kind take, so 100 bytes left allow at most
  // 50 inputs.
  uint64_t inputCount = 0;
  // No input takes less than two bytes: a count larger than the rest could hold is a lie.
  if (!reader.Varint(inputCount) || inputCount > reader.rest().size() / 2) return damaged("too many inputs");
  replay.inputs.resize(inputCount);
  // Wider than the stored frame, and checked after each bounded step, so the sum cannot wrap and
  // the cast below loses nothing. Steps are never negative, so the decoded inputs are in frame
  // order.
  uint64_t frame = 0;
  for (ReplayInput& input : replay.inputs) {
    uint64_t step = 0;
    if (!reader.Bounded(kMostFrames, step)) return damaged("the inputs' frames are truncated");
    frame += step;
    if (frame >= replay.frames) return damaged("an input comes after the last frame");
    input.frame = static_cast<uint32_t>(frame);
  }
  for (ReplayInput& input : replay.inputs) {
    uint8_t kind = 0;
    // Tested before the cast, so no value outside the enum reaches the switch below. kKinds must
    // grow along with the enum.
    if (!reader.Byte(kind) || kind >= ReplayInput::kKinds) return damaged("an input is of no known kind");
    input.kind = static_cast<ReplayInput::Kind>(kind);
  }
  // Runs parallel to the inputs and keeps each name's index for the axis pass. Inputs without a
  // name keep 0, which is not read.
  std::vector<uint64_t> nameOf(inputCount, 0);
  for (size_t i = 0; i < replay.inputs.size(); ++i) {
    if (!Named(replay.inputs[i].kind)) continue;
    if (!reader.Varint(nameOf[i]) || nameOf[i] >= names.size())
      return damaged("an input names no known name");
    replay.inputs[i].name = names[nameOf[i]];
  }
  constexpr auto kReachSteps = static_cast<int64_t>(ReplayInput::kAxisReach / ReplayInput::kAxisStep);
  std::vector<int64_t> lastSteps(names.size(), 0);
  for (size_t i = 0; i < replay.inputs.size(); ++i) {
    ReplayInput& input = replay.inputs[i];
    uint64_t raw = 0;
    switch (input.kind) {
      case ReplayInput::Kind::Press:
      case ReplayInput::Kind::Release:
      case ReplayInput::Kind::Click:
        break;
      case ReplayInput::Kind::Axis: {
        int64_t change = 0;
        // A swing from one end to the other is twice the reach, the largest change possible.
        // Bounding it first keeps the addition below from overflowing; the sum is then held to the
        // reach itself.
        if (!reader.Signed(change) || change < -2 * kReachSteps || change > 2 * kReachSteps)
          return damaged("an axis value is truncated or out of reach");
        int64_t& steps = lastSteps[nameOf[i]];
        steps += change;
        if (steps < -kReachSteps || steps > kReachSteps) return damaged("an axis value is out of reach");
        input.value = static_cast<float>(steps) * ReplayInput::kAxisStep;
        break;
      }
      case ReplayInput::Kind::KeyDown:
      case ReplayInput::Kind::KeyUp: {
        int64_t code = 0;
        if (!reader.Signed(code) || code < INT32_MIN || code > INT32_MAX)
          return damaged("a key code is truncated");
        input.keyCode = static_cast<int32_t>(code);
        break;
      }
      case ReplayInput::Kind::Scroll:
        if (!reader.Bounded(UINT32_MAX, raw)) return damaged("a scroll is truncated");
        input.value = std::bit_cast<float>(static_cast<uint32_t>(raw));
        // Any 32 bits can arrive here, including infinities and NaN, and a NaN would make a replay
        // unequal to itself.
        if (!std::isfinite(input.value)) return damaged("a scroll is not a number");
        break;
      case ReplayInput::Kind::CursorLock: {
        uint8_t locked = 0;
        if (!reader.Byte(locked) || locked > 1) return damaged("a cursor lock is truncated");
        input.locked = locked == 1;
        break;
      }
    }
  }
  uint64_t hashCount = 0;
  // Rounds down: 150 frames need exactly 2 hashes, after frames 60 and 120. Matching the count
  // first also bounds the resize.
  if (!reader.Varint(hashCount) || hashCount != replay.frames / kHashEvery)
    return damaged("the hashes do not match the frames");
  replay.hashes.resize(hashCount);
  for (uint64_t& hash : replay.hashes) {
    if (!reader.Fixed64(hash)) return damaged("the hashes are truncated");
  }
  if (!reader.done()) return damaged("bytes follow the hashes");
  return replay;
}

}  // namespace protocol
