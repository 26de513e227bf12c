/*
 * Stores rendered samples in files named by a hash of what shapes the sound. KeyOf makes the key
 * from the recipe and the synth's settings, FramesOf gives the expected size, and Read and Write
 * pass both to FileCache. A changed recipe thus looks for another file instead of overwriting the
 * old one.
 */
#include "engine/audio/SoundCache.hpp"

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace Engine {
namespace {

constexpr std::array<char, 8> kKind = {'S', 'W', 'S', 'N', 'D', '0', '0', '2'};

// The key must change whenever the sound would: a field added to these without a line in KeyOf
// would let a stale file stand in for the new sound. The mirrors list what KeyOf reads.
struct TimbreFields {
  Wave wave;
  // One slot for each float KeyOf hashes from a Timbre, with vibrato's depth and rate counted
  // separately. Raise the count together with that list.
  float values[12];
};
struct RecipeFields {
  bool music;
  std::vector<SynthLayer> layers;
  float volume, length;
  bool loop;
  std::uint32_t seed;
};
static_assert(sizeof(Timbre) == sizeof(TimbreFields), "put the new Timbre field into SoundCache::KeyOf");
static_assert(sizeof(SynthNote) == 3 * sizeof(float), "put the new SynthNote field into SoundCache::KeyOf");
static_assert(sizeof(SoundRecipe) == sizeof(RecipeFields),
              "put the new SoundRecipe field into SoundCache::KeyOf");

/// FNV-1a, 64 bits: tiny, stable across builds and platforms.
class Fnv {
 public:
  // Passes the running hash back in, so each call continues from the one before and the order of
  // calls matters.
  void Bytes(const void* data, size_t size) { hash_ = FileCache::Hash(data, size, hash_); }
  // Callers name T themselves, so that a bool or size_t enters the hash at a fixed width.
  template <class T>
  void Value(T v) {
    Bytes(&v, sizeof v);
  }
  void Float(float f) {
    if (f == 0.0f) f = 0.0f;  // -0 and 0 sound the same
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Value(bits);
  }
  std::uint64_t hash() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace

std::uint64_t SoundCache::KeyOf(const SoundRecipe& recipe) {
  Fnv f;
  f.Bytes(kKind.data(), kKind.size());
  f.Value<std::int32_t>(Synth::kSampleRate);
  f.Value<std::int32_t>(Synth::kChannels);
  // Makes the key depend on the synth's stamp, so sounds stored under another stamp are not picked
  // up.
  const std::string stamp = Synth::BuildStamp();
  f.Bytes(stamp.data(), stamp.size());
  f.Value<std::uint8_t>(recipe.music);
  f.Value<std::uint8_t>(recipe.loop);
  f.Value<std::uint32_t>(recipe.seed);
  f.Float(recipe.volume);
  f.Float(recipe.length);
  // The counts of layers and notes mark where each group ends; without them, the same numbers
  // divided differently could run together into one key.
  f.Value<std::uint64_t>(recipe.layers.size());
  for (const SynthLayer& layer : recipe.layers) {
    const Timbre& t = layer.timbre;
    f.Value<std::int32_t>(static_cast<std::int32_t>(t.wave));
    for (float v : {t.duty, t.noise, t.attack, t.decay, t.sustain, t.release, t.slide, t.vibrato.depth,
                    t.vibrato.rate, t.lowpass, t.volume, t.pan})
      f.Float(v);
    f.Value<std::uint64_t>(layer.notes.size());
    for (const SynthNote& n : layer.notes) {
      f.Float(n.frequency);
      f.Float(n.start);
      f.Float(n.length);
    }
  }
  return f.hash();
}

size_t SoundCache::FramesOf(const SoundRecipe& recipe) {
  return static_cast<size_t>(std::lround(std::max(recipe.length, 0.0f) * Synth::kSampleRate));
}

SoundCache::SoundCache(std::filesystem::path folder)
    : files_(std::move(folder), kKind, FileCache::Limits{kMaxFiles, kMaxBytes}) {}

std::filesystem::path SoundCache::FileFor(std::uint64_t key) const { return files_.FileFor(key); }

bool SoundCache::Has(std::uint64_t key) const {
  // lstat does not follow links, so a symbolic link under this name does not count, nor does a
  // folder. The content is not looked at, so Read may still refuse the file.
  struct stat st {};
  return !folder().empty() && ::lstat(FileFor(key).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<int16_t>> SoundCache::Read(std::uint64_t key, size_t frames) const {
  std::vector<int16_t> samples;
  const size_t count = frames * Synth::kChannels;
  const bool read = files_.Read(key, [&](std::uint64_t storedFrames, std::uint64_t size) -> void* {
    // The buffer is sized from the caller's frame count, and only once the stored figures agree
    // with it. Returning null turns the file down.
    if (storedFrames != frames || size != count * sizeof(int16_t)) return nullptr;
    samples.resize(count);
    return samples.data();
  });
  if (!read) return std::nullopt;
  return samples;
}

bool SoundCache::Write(std::uint64_t key, const std::vector<int16_t>& samples) const {
  // Stores frames, not samples, since that is the number Read compares with its own argument.
  return files_.Write(key, samples.size() / Synth::kChannels, samples.data(),
                      samples.size() * sizeof(int16_t));
}

}  // namespace Engine
