#include "engine/audio/SoundCache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/platform/FileDescriptor.hpp"

namespace Engine {
namespace {

constexpr char kMagic[8] = {'S', 'W', 'S', 'N', 'D', '0', '0', '1'};
constexpr const char* kExtension = ".pcm";

struct Header {
  char magic[8];
  std::uint64_t key;
  std::uint64_t frames;
  std::uint64_t checksum;  // of the sample bytes
};
static_assert(sizeof(Header) == 32);

// The key must change whenever the sound would: a field added to these without a line in KeyOf
// would let a stale file stand in for the new sound. The mirrors list what KeyOf reads.
struct TimbreFields {
  Wave wave;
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
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001B3ull;
  }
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

/// Over 64-bit words in four lanes: a minute of music reads back in well under a millisecond,
/// and any changed, lost or moved sample still changes the sum.
std::uint64_t Checksum(const int16_t* samples, size_t count) {
  constexpr std::uint64_t kPrime = 0x100000001B3ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
  const size_t size = count * sizeof(int16_t);
  std::uint64_t lane[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 0x9E3779B97F4A7C15ull, 1};
  size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    for (int i = 0; i < 4; ++i) {
      std::uint64_t w;
      std::memcpy(&w, bytes + at + 8 * i, sizeof w);
      lane[i] = (lane[i] ^ w) * kPrime;
    }
  }
  Fnv f;
  f.Bytes(lane, sizeof lane);
  f.Bytes(bytes + at, size - at);
  f.Value<std::uint64_t>(size);
  return f.hash();
}

/// Reads `count` samples into `samples`, which grows only by what was read: no zero-filled buffer
/// of the whole length first.
bool ReadSamples(int fd, size_t count, std::vector<int16_t>& samples) {
  std::array<int16_t, 8192> piece;
  samples.reserve(count);
  while (samples.size() < count) {
    const size_t n = std::min(piece.size(), count - samples.size());
    if (!ReadFully(fd, piece.data(), n * sizeof(int16_t))) return false;
    samples.insert(samples.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return true;
}

/// The folder (inside an existing data folder), made 0700 if missing; false when it is not a
/// real folder of ours.
bool EnsureFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) ::chmod(folder.c_str(), 0700);
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

std::uint64_t SoundCache::KeyOf(const SoundRecipe& recipe) {
  Fnv f;
  f.Bytes(kMagic, sizeof kMagic);
  f.Value<std::int32_t>(Synth::kSampleRate);
  f.Value<std::int32_t>(Synth::kChannels);
  const std::string stamp = Synth::BuildStamp();
  f.Bytes(stamp.data(), stamp.size());
  f.Value<std::uint8_t>(recipe.music);
  f.Value<std::uint8_t>(recipe.loop);
  f.Value<std::uint32_t>(recipe.seed);
  f.Float(recipe.volume);
  f.Float(recipe.length);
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

std::filesystem::path SoundCache::FileFor(std::uint64_t key) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
  return folder_ / (std::string(name) + kExtension);
}

bool SoundCache::Has(std::uint64_t key) const {
  struct stat st {};
  return !folder_.empty() && ::lstat(FileFor(key).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<int16_t>> SoundCache::Read(std::uint64_t key, size_t frames) const {
  if (folder_.empty()) return std::nullopt;
  const int fd = ::open(FileFor(key).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<int16_t>> result;
  const size_t count = frames * Synth::kChannels;
  struct stat st {};
  Header h{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uint64_t>(st.st_size) == sizeof(Header) + count * sizeof(int16_t) &&
      ReadFully(fd, &h, sizeof h) && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.key == key &&
      h.frames == frames) {
    std::vector<int16_t> samples;
    if (ReadSamples(fd, count, samples) && Checksum(samples.data(), count) == h.checksum)
      result = std::move(samples);
  }
  ::close(fd);
  return result;
}

bool SoundCache::Write(std::uint64_t key, const std::vector<int16_t>& samples) const {
  if (folder_.empty() || !EnsureFolder(folder_)) return false;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  h.frames = samples.size() / Synth::kChannels;
  h.checksum = Checksum(samples.data(), samples.size());
  std::string tmp = (folder_ / ".write-XXXXXX").string();
  const int fd = ::mkstemp(tmp.data());  // a unique name, created 0600
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 && WriteFully(fd, &h, sizeof h) &&
            WriteFully(fd, samples.data(), samples.size() * sizeof(int16_t));
  ok = ::close(fd) == 0 && ok;
  // A cache needs no fsync: a torn file after a crash fails its checks and is made again.
  if (ok) ok = ::rename(tmp.c_str(), FileFor(key).c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  Prune(FileFor(key));
  return true;
}

void SoundCache::Prune(const std::filesystem::path& keep) const {
  // Recipes change while a game is made; only the newest files are worth keeping.
  struct Entry {
    std::filesystem::file_time_type time;
    std::filesystem::path path;
  };
  std::vector<Entry> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
    if (e.path().extension() != kExtension || e.path() == keep || !e.is_regular_file(ec)) continue;
    files.push_back({e.last_write_time(ec), e.path()});
  }
  if (files.size() < kMaxFiles) return;
  std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.time > b.time; });
  for (size_t i = kMaxFiles - 1; i < files.size(); ++i) std::filesystem::remove(files[i].path, ec);
}

}  // namespace Engine
