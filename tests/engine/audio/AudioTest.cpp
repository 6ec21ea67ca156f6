/*
 * Checks how WAV bytes become mono float samples, how sounds are made from a name, how the mixer
 * plays its voices and how a clip is read from scene content. The WAV files are built in memory,
 * so that a test controls each header field and can cut the bytes at a chosen place. The mixer
 * tests start sources in a world, then either run frames to let time pass or mix a short stretch
 * and compare the loudest left and right samples. The content tests write real files, load small
 * scenes that name them and look at both the sources and the error log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSynth.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/Viewpoint.hpp"
#include "support/CaseName.hpp"
#include "support/ContentTest.hpp"
#include "support/WorldTest.hpp"

namespace {

using engine::AudioClip;

// A RIFF WAVE file of the given format around `data`.
std::string Wav(int encoding, int channels, int rate, int bits, const std::string& data) {
  // Writes the lowest byte first, as RIFF wants its numbers: 44100 is 0xAC44, so in four bytes it
  // becomes 44 AC 00 00.
  auto le = [](uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
  };
  // The bytes of one sample across all channels: 2 channels of 16 bits give 4. The division drops
  // fractions, so 12 bits in one channel gives 1 and 4 bits gives 0; both occur only in files that
  // must be refused.
  const int block = channels * bits / 8;
  std::string fmt = le(static_cast<uint32_t>(encoding), 2) + le(static_cast<uint32_t>(channels), 2) +
                    le(static_cast<uint32_t>(rate), 4) + le(static_cast<uint32_t>(rate * block), 4) +
                    le(static_cast<uint32_t>(block), 2) + le(static_cast<uint32_t>(bits), 2);
  // The 16 is the length of `fmt` (2+2+4+4+2+2). With the 12 bytes of the RIFF header and two
  // chunk headers of 8, the samples start at byte 44, which the cases that cut a file short rely
  // on.
  std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(static_cast<uint32_t>(data.size()), 4) + data;
  return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

// Packs samples low byte first, two bytes each. Masking after the shift keeps negative values
// right: -32768 becomes 00 80.
std::string Int16(std::initializer_list<int16_t> samples) {
  std::string out;
  for (int16_t sample : samples) {
    out.push_back(static_cast<char>(sample & 0xFF));
    out.push_back(static_cast<char>((sample >> 8) & 0xFF));
  }
  return out;
}

TEST(AudioClipWav, ReadsTheCommonEncodingsAsMonoAtTheMixersRate) {
  std::string error;
  auto pcm16 = AudioClip::FromWav("a", Wav(1, 1, 44100, 16, Int16({0, 16384, -32768, 32767})), error);
  ASSERT_TRUE(pcm16) << error;
  // 16-bit samples are divided by 32768, so the lowest reaches -1 exactly and the highest stays
  // just under 1. These quotients are exact in a float, which allows comparing with equality.
  EXPECT_EQ(pcm16->samples(), (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));

  // Two channels of 8 bits at half the rate: mixed down, and twice as many samples.
  auto stereo8 =
      AudioClip::FromWav("b", Wav(1, 2, 22050, 8, std::string("\x80\x80\xff\x01\x80\x80\x80\x80", 8)), error);
  ASSERT_TRUE(stereo8) << error;
  EXPECT_EQ(stereo8->samples().size(), 8u);
  // Samples of 8 bits are unsigned with 128 as silence. The second frame is 255 and 1, about +0.99
  // and -0.99, which average to 0. At twice the rate that frame lands at index 2.
  EXPECT_NEAR(stereo8->samples()[2], 0.0f, 0.01f) << "left full up, right full down: silence";

  // Encoding 3 is floating point. The second value lies outside the range on purpose, to show that
  // it is limited.
  float values[2] = {0.25f, -2.0f};
  std::string floats(reinterpret_cast<const char*>(values), sizeof values);
  auto float32 = AudioClip::FromWav("c", Wav(3, 1, 44100, 32, floats), error);
  ASSERT_TRUE(float32) << error;
  EXPECT_EQ(float32->samples(), (std::vector<float>{0.25f, -1.0f})) << "clamped into -1..1";

  // The bytes are 0xC00000 with the lowest first, which as a signed 24-bit number is -4194304;
  // divided by 8388608 that is -0.5. The length is given because the leading zero bytes would end
  // a C string.
  auto pcm24 = AudioClip::FromWav("d", Wav(1, 1, 44100, 24, std::string("\x00\x00\xc0", 3)), error);
  ASSERT_TRUE(pcm24) << error;
  EXPECT_FLOAT_EQ(pcm24->samples()[0], -0.5f);
}

// One refused file. `error` is a part of the message to look for, so the rest of the wording may
// change freely.
struct BadWav {
  const char* name;
  std::string bytes;
  const char* error;
};

class AudioClipBadWav : public testing::TestWithParam<BadWav> {};

TEST_P(AudioClipBadWav, IsRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(AudioClip::FromWav("bad", GetParam().bytes, error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The cut files follow from the 44-byte header: two samples make 48 bytes, so keeping 46 leaves 2
// of the 4 bytes the data chunk promises, and keeping 36 ends the file right after the format
// chunk.
INSTANTIATE_TEST_SUITE_P(
    Audio, AudioClipBadWav,
    testing::Values(BadWav{"Empty", "", "not a RIFF WAVE"},
                    BadWav{"Text", "hello, this is no sound at all", "not a RIFF WAVE"},
                    BadWav{"ChunkPastTheEnd", Wav(1, 1, 44100, 16, Int16({1, 2})).substr(0, 46),
                           "runs past the end"},
                    BadWav{"Compressed", Wav(2, 1, 44100, 4, "ab"), "unsupported encoding"},
                    BadWav{"NoChannels", Wav(1, 0, 44100, 16, "ab"), "unsupported encoding"},
                    BadWav{"OddBits", Wav(1, 1, 44100, 12, "ab"), "unsupported encoding"},
                    BadWav{"NoData", Wav(1, 1, 44100, 16, "").substr(0, 36), "no format or no data"}),
    CaseName());

TEST(AudioSynth, MakesEachSoundTheSameEveryTimeWithinRange) {
  for (const char* name : {"Shot", "Hit", "Explosion", "EngineHum", "Click", "Jingle"}) {
    auto first = engine::AudioSynth::Make(name);
    ASSERT_TRUE(first) << name;
    // A thousand samples are about 23 ms at 44100 a second, so a sound that is nearly empty fails
    // here.
    EXPECT_GT(first->samples().size(), 1000u) << name;
    EXPECT_EQ(first->samples(), engine::AudioSynth::Make(name)->samples()) << name;
    float loudest = 0.0f;
    for (float sample : first->samples())
      loudest = std::max(loudest, std::abs(sample));
    EXPECT_GT(loudest, 0.05f) << name << " is heard";
    EXPECT_LE(loudest, 1.0f) << name;
  }
  EXPECT_FALSE(engine::AudioSynth::Make("Laser"));
  const auto hum = engine::AudioSynth::Make("EngineHum");
  // In a loop the last sample is followed by the first, so a large step between the two would be
  // heard at each turn.
  EXPECT_NEAR(hum->samples().front(), hum->samples().back(), 0.02f) << "loops without a click";
  const auto jingle = engine::AudioSynth::Make("Jingle");
  EXPECT_NEAR(jingle->samples().front(), jingle->samples().back(), 0.02f) << "loops without a click";
}

// Gives mixer tests a world that knows the audio types, with helpers to place sources and a
// listener and to measure what comes out.
class AudioMixerTest : public WorldTest {
 protected:
  AudioMixerTest() { engine::RegisterAudioTypes(world().Get<engine::TypeRegistry>()); }

  engine::AudioMixer& mixer() { return world().Get<engine::AudioMixer>(); }
  // Adds a source that is not yet started. Its clip is a constant 0.5, so differences in measured
  // loudness come from gain and panning and not from where in the clip the mixer stands. Half a
  // second is 22050 samples.
  engine::AudioSource& MakeSource(glm::vec3 at, float seconds = 0.5f) {
    engine::SceneObject& object = world().CreateObject("Speaker");
    object.transform().SetPosition(at);
    auto& source = object.AddComponent<engine::AudioSource>();
    source.clip =
        AudioClip::FromSamples("tone", std::vector<float>(static_cast<size_t>(seconds * 44100), 0.5f));
    return source;
  }
  // The listener is found by the main viewpoint's tag and is left at its starting position, from
  // which the tests measure distance.
  void MakeListener() {
    engine::SceneObject& listener = world().CreateObject("Listener");
    listener.SetTag(engine::Viewpoint::kMainTag);
    listener.AddComponent<engine::Viewpoint>();
  }
  // Mixes a short stretch and gives the loudest left and right samples.
  glm::vec2 Loudness() {
    std::vector<float> out;
    mixer().Mix(256, out);
    glm::vec2 loudest(0.0f);
    // The output interleaves left and right, hence the step of two. Absolute values are compared,
    // so a negative peak counts as much as a positive one.
    for (size_t i = 0; i < out.size(); i += 2)
      loudest = glm::max(loudest, glm::vec2(std::abs(out[i]), std::abs(out[i + 1])));
    return loudest;
  }
};

TEST_F(AudioMixerTest, ASoundPlaysForItsLengthInRealTimeAndALoopGoesOn) {
  engine::AudioSource& once = MakeSource({});
  engine::AudioSource& looped = MakeSource({});
  looped.loop = true;
  once.Play();
  looped.Play();
  EXPECT_TRUE(once.isPlaying());
  // The clip lasts 0.5 s: after 0.45 s it must still play, and 0.1 s later it must have ended,
  // while the looped one carries on.
  world().RunFor(0.45f, kFrame);
  EXPECT_TRUE(once.isPlaying());
  world().RunFor(0.1f, kFrame);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_TRUE(looped.isPlaying());
  world().time().SetTimeScale(0.0f);
  // No frame runs between stopping and checking, so the voice has to be gone from the mixer at
  // once, even with game time standing still.
  looped.Stop();
  EXPECT_FALSE(looped.isPlaying());
  EXPECT_EQ(mixer().voiceCount(), 0u);
}

TEST_F(AudioMixerTest, SpatialSoundsFadeWithDistanceAndSitLeftOrRight) {
  MakeListener();
  // This source does not loop, but the five measurements below mix only 5 * 256 = 1280 of its
  // 22050 samples, so silence cannot come from the clip running out.
  engine::AudioSource& near = MakeSource({0, 0, 1});
  near.Play();
  const glm::vec2 close = Loudness();
  near.transform().SetPosition({0, 0, 20});
  const glm::vec2 farther = Loudness();
  near.transform().SetPosition({0, 0, 100});
  const glm::vec2 beyond = Loudness();
  EXPECT_GT(close.x, farther.x * 3.0f);
  EXPECT_EQ(beyond, glm::vec2(0.0f)) << "past maxDistance, silent";
  near.transform().SetPosition({5, 0, 0});
  const glm::vec2 right = Loudness();
  EXPECT_GT(right.y, right.x * 2.0f) << "to the listener's right";
  // The source still stands to the right, so equal channels show that its position no longer
  // counts.
  near.spatial = false;
  const glm::vec2 flat = Loudness();
  EXPECT_FLOAT_EQ(flat.x, flat.y);
}

TEST_F(AudioMixerTest, TheGlobalVolumeAndMutingSilenceEverything) {
  engine::AudioSource& source = MakeSource({});
  source.spatial = false;
  source.Play();
  EXPECT_GT(Loudness().x, 0.1f);
  world().Get<engine::Platform>().SetAudioVolume(0.0f);
  EXPECT_EQ(Loudness(), glm::vec2(0.0f));
  // The volume is put back first, so that the silence that follows can only come from muting.
  world().Get<engine::Platform>().SetAudioVolume(1.0f);
  mixer().SetMuted(true);
  EXPECT_EQ(Loudness(), glm::vec2(0.0f));
  EXPECT_TRUE(source.isPlaying()) << "muted, it goes on";
}

TEST_F(AudioMixerTest, AnAdsSoundIsHeardWhileTheGlobalVolumeIsDownButNotWhileMuted) {
  engine::AudioSource& game = MakeSource({});
  game.spatial = false;
  game.loop = true;
  game.Play();
  const auto tone = AudioClip::FromSamples("ad", std::vector<float>(44100, 0.5f));
  const uint64_t ad = mixer().PlayOverGlobalVolume(tone, 1.0f, true);
  // The loudness of both sounds together, against which the ad alone must be quieter.
  const float both = Loudness().x;

  world().Get<engine::Platform>().SetAudioVolume(0.0f);  // as the ad manager does while an ad plays
  const float adAlone = Loudness().x;
  EXPECT_GT(adAlone, 0.1f) << "the ad is heard";
  EXPECT_LT(adAlone, both) << "the game is not";
  mixer().StopVoice(ad);
  // The looped game sound still has its voice, but with the global volume at zero it adds nothing
  // once the ad is stopped.
  EXPECT_EQ(Loudness(), glm::vec2(0.0f));

  const uint64_t again = mixer().PlayOverGlobalVolume(tone, 1.0f, true);
  mixer().SetMuted(true);
  EXPECT_EQ(Loudness(), glm::vec2(0.0f)) << "the focus lost silences everything";
  mixer().SetMuted(false);
  // Two seconds are twice the length of the tone, so only a looped voice can still be playing.
  world().RunFor(2.0f, kFrame);
  EXPECT_TRUE(mixer().IsVoicePlaying(again)) << "a looped one goes on";
  // Without a clip no voice starts, and 0 is the id that says so.
  EXPECT_EQ(mixer().PlayOverGlobalVolume(nullptr), 0u);
}

TEST_F(AudioMixerTest, AVoiceEndsWithItsSourceAndASoundAtAPlaceOutlivesAnyObject) {
  engine::AudioSource& source = MakeSource({});
  // A one-shot gets a voice of its own beside that of the source's clip, so one source holds two
  // here.
  source.PlayOneShot(engine::AudioSynth::Make("Shot"));
  source.Play();
  EXPECT_EQ(mixer().voiceCount(), 2u);
  engine::DestroyImmediate(source.sceneObject());
  // Mixes once after the object is gone, before the voices are counted; both must have been
  // dropped by then.
  Loudness();
  EXPECT_EQ(mixer().voiceCount(), 0u);
  const uint64_t voice = mixer().PlayAt(engine::AudioSynth::Make("Explosion"), {3, 0, 3});
  EXPECT_TRUE(mixer().IsVoicePlaying(voice));
  EXPECT_EQ(mixer().PlayAt(nullptr, {}), 0u);
}

TEST_F(AudioMixerTest, WithADeviceTheMixedSamplesWaitToBeTaken) {
  mixer().SetDeviceAttached(true);
  // A tenth of a second at 44100 is 4410 frames, each with a left and a right sample. Taking them
  // empties the store, so a second take at once finds nothing.
  Tick(6);  // a tenth of a second
  EXPECT_EQ(mixer().TakeMixed().size(), 4410u * 2);
  EXPECT_TRUE(mixer().TakeMixed().empty());
}

class AudioContentTest : public ContentTest {
 protected:
  AudioContentTest() { engine::RegisterAudioTypes(world().Get<engine::TypeRegistry>()); }
  // `clip` is pasted in as raw JSON, so a path must bring its own quotes, and an object or a
  // number can be tried as well. Each call adds one more Speaker to the active scene.
  void Load(const std::string& clip) {
    engine::HierarchyLoader(world(), "scene.json")
        .BuildScene(nlohmann::json::parse(R"({"objects": [{"name": "Speaker", "components": [
          {"type": "AudioSource", "fields": {"clip": )" +
                                          clip + R"(, "volume": 0.5}}]}]})"),
                    world().activeScene());
  }
};

TEST_F(AudioContentTest, AClipIsASoundFileOfTheResourcesOrASoundMadeInCode) {
  Write("Resources/Sounds/Beep.wav", Wav(1, 1, 44100, 16, Int16({100, 200, 300})));
  Load(R"("Sounds/Beep")");
  Load(R"({"synth": "Click"})");
  // The text after << is evaluated only when the check fails, and then there is at least one error
  // for front() to return.
  ASSERT_EQ(log.Count(engine::Log::Level::Error), 0u) << log.texts(engine::Log::Level::Error).front();
  const auto sources = world().FindAll<engine::AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0]->clip->samples().size(), 3u);
  EXPECT_EQ(sources[1]->clip->name(), "Click");
  EXPECT_EQ(sources[1]->volume, 0.5f);
}

TEST_F(AudioContentTest, AMissingOrBadClipIsOneErrorLineAndNoSound) {
  // Both marks of the format are in their places, so the refusal has to come from what follows
  // them.
  Write("Resources/Sounds/Broken.wav", "RIFF....WAVEjunk");
  // Nobody writes to this FIFO, so opening it in the ordinary way to read would block the test for
  // good.
  ASSERT_EQ(mkfifo((content.path() / "Resources/Sounds/Pipe.wav").c_str(), 0600), 0);
  Load(R"("Sounds/Missing")");
  Load(R"("Sounds/Broken")");
  Load(R"("Sounds/Pipe")");  // never waited on
  Load(R"({"synth": "Laser"})");
  // A number is neither a path nor an object naming a made sound. With the four loads above it
  // makes five errors, one for each load.
  Load("42");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 5u);
  EXPECT_TRUE(log.Contains("Pipe.wav: cannot be read: it is a FIFO, not a regular file"));
  EXPECT_TRUE(log.Contains(
      "no sound made in code is called 'Laser' (Shot, Hit, Explosion, EngineHum, Click, Jingle)"));
  for (const engine::AudioSource* source : world().FindAll<engine::AudioSource>())
    EXPECT_FALSE(source->clip);
}

}  // namespace
