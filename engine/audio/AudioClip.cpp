/*
 * Turns a recipe, a WAV or Ogg file, or ready samples into a clip, and later into a chunk the
 * mixer can play. The factories fix the length at once, but the costly work may wait: a recipe's
 * samples settle in samples(), and the chunk in chunk(), which goes through MakeChunk once the
 * device format is known. These lazy steps fill mutable members from const methods without
 * locking. Background synthesis works on its own copies and hands its result back through a
 * future. Chunks may point straight into the clip's buffers, so a chunk must be dropped before
 * those buffers change.
 */
#include "engine/audio/AudioClip.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/audio/RecipeLoader.hpp"
#include "engine/audio/SoundCache.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Host.hpp"
#include "engine/platform/Log.hpp"

namespace Engine {
namespace {

// Signed 16-bit in the machine's own byte order, which is what lets PCM bytes be copied straight
// into int16_t vectors.
constexpr uint16_t kOurFormat = AUDIO_S16SYS;

std::string Lowercase(std::string text) {
  // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
  // char above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot open the file";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (bytes.empty()) *why = "the file is empty";
  return !bytes.empty();
}

/// Converts PCM between formats with SDL's converter; false (and SDL_GetError) if it cannot.
bool Convert(const uint8_t* data, size_t size, SDL_AudioFormat fromFormat, int fromChannels, int fromRate,
             SDL_AudioFormat toFormat, int toChannels, int toRate, std::vector<uint8_t>& out) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, fromFormat, static_cast<Uint8>(fromChannels), fromRate, toFormat,
                        static_cast<Uint8>(toChannels), toRate) < 0) {
    return false;
  }
  // SDL converts in place, so the input is copied first; when no conversion is needed, that copy
  // is already the result.
  out.assign(data, data + size);
  if (cvt.needed == 0) return true;
  cvt.len = static_cast<int>(size);
  // len_mult is the room the conversion may need at its widest point, not the final size. The
  // buffer must grow before its address is taken, as resizing can move it; len_cvt then gives the
  // length really produced.
  out.resize(size * static_cast<size_t>(cvt.len_mult));
  cvt.buf = out.data();
  if (SDL_ConvertAudio(&cvt) < 0) return false;
  out.resize(static_cast<size_t>(cvt.len_cvt));
  return true;
}

// Starts from the last byte, the most significant one. The bytes 44 AC 00 00 (hex) become 0, 0, AC
// and then AC44, which is 44100.
uint64_t ReadLE(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

/// Walks the Ogg pages for the Vorbis sample rate and the last granule position (= frames), so
/// an .ogg has a length before anything can decode it.
std::optional<float> OggVorbisLength(const std::vector<uint8_t>& bytes, std::string* why) {
  const uint8_t* p = bytes.data();
  const size_t n = bytes.size();
  uint64_t rate = 0;
  int64_t frames = -1;
  for (size_t at = 0; at < n;) {
    if (at + 27 > n || std::memcmp(p + at, "OggS", 4) != 0) {
      *why = at == 0 ? "not an Ogg file" : "damaged Ogg page at byte " + std::to_string(at);
      return std::nullopt;
    }
    // A page is a 27-byte header, a table of segment sizes, then the body those sizes add up to. A
    // table of 255, 255 and 10 gives a 30-byte header and a 520-byte body, so the next page starts
    // 550 bytes on.
    size_t segments = p[at + 26];
    size_t header = 27 + segments;
    if (at + header > n) break;
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += p[at + 27 + s];
    if (at + header + body > n) {
      *why = "the Ogg file is cut short";
      return std::nullopt;
    }
    // A granule position of -1 marks a page on which no packet ends, so the last real position is
    // kept.
    auto granule = static_cast<int64_t>(ReadLE(p + at + 6, 8));
    if (granule >= 0) frames = granule;
    const uint8_t* packet = p + at + header;
    // The Vorbis identification packet opens the first page: a type byte of 1, "vorbis", a 4-byte
    // version and a channel byte, then the rate in bytes 12 to 15. Hence the minimum of 16 bytes.
    if (at == 0 && body >= 16 && packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
      rate = ReadLE(packet + 12, 4);
    }
    at += header + body;
  }
  // Also keeps the division below from dividing by zero.
  if (rate == 0 || frames < 0) {
    *why = "not an Ogg Vorbis file";
    return std::nullopt;
  }
  // Divides in double because a float cannot hold large frame counts exactly; 441000 frames at
  // 44100 Hz give 10 seconds.
  return static_cast<float>(static_cast<double>(frames) / static_cast<double>(rate));
}

}  // namespace

void AudioClip::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

AudioClip::AudioClip(Private, std::string name) : name_(std::move(name)) {}
AudioClip::~AudioClip() {
  // The future is valid only while its result has not been collected, so a clip whose samples were
  // already taken does not wait here.
  if (synthesis_.valid()) synthesis_.wait();
}

std::filesystem::path AudioClip::DefaultCacheFolder() {
  const std::filesystem::path data = Application::cacheDataPath();
  return data.empty() ? std::filesystem::path() : data / "sounds";
}

std::shared_ptr<AudioClip> AudioClip::FromRecipe(std::string name, const SoundRecipe& recipe) {
  return FromRecipe(std::move(name), recipe, DefaultCacheFolder());
}

namespace {

// Takes what it needs as arguments and touches no clip, so it can run on a background thread as
// well as inside MakeRecipeSamples.
std::vector<int16_t> SynthesiseAndStore(const SoundRecipe& recipe, const SoundCache& cache, uint64_t key) {
  std::vector<int16_t> samples = Synth::Render(recipe);
  cache.Write(key, samples);
  return samples;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromRecipe(std::string name, const SoundRecipe& recipe,
                                                 const std::filesystem::path& cacheFolder) {
  auto clip = std::make_shared<AudioClip>(Private{}, std::move(name));
  clip->loopable_ = recipe.loop;
  // The frame count comes from the recipe alone, so length() and frames() answer before a sample
  // exists.
  clip->recipeFrames_ = SoundCache::FramesOf(recipe);
  clip->length_ = static_cast<float>(clip->recipeFrames_) / kSampleRate;
  if (recipe.music) {
    // recipe_ stays unset for music, so samples() returns an empty vector instead of rendering the
    // piece.
    clip->stream_ = recipe;  // nothing made, read or stored until it plays
    return clip;
  }
  clip->recipeKey_ = SoundCache::KeyOf(recipe);
  clip->cacheFolder_ = cacheFolder;
  clip->recipe_ = recipe;
  SoundCache cache(cacheFolder);
  if (clip->recipeFrames_ == 0 || cache.Has(clip->recipeKey_)) return clip;  // read on first use
  // Without threads (a browser page) std::async would wait forever: made on first use instead.
  if (!Host::hasThreads()) return clip;
  if (HeldSyntheses().held) {
    // The queue holds weak pointers, so waiting here does not keep a dropped clip alive.
    HeldSyntheses().clips.push_back(clip);
    return clip;
  }
  clip->StartSynthesis();
  return clip;
}

AudioClip::Held& AudioClip::HeldSyntheses() {
  static Held held;
  return held;
}

void AudioClip::HoldSyntheses() { HeldSyntheses().held = true; }

void AudioClip::ReleaseSyntheses() {
  Held& held = HeldSyntheses();
  if (!held.held && held.clips.empty()) return;
  // Holding ends and the queue is emptied before the first synthesis starts, so a recipe loaded
  // from now on is not queued again.
  held.held = false;
  std::vector<std::weak_ptr<AudioClip>> clips = std::move(held.clips);
  held.clips.clear();
  for (const std::weak_ptr<AudioClip>& weak : clips)
    if (std::shared_ptr<AudioClip> clip = weak.lock()) clip->StartSynthesis();
}

void AudioClip::StartSynthesis() {
  // Already made on a first use that came first, or under way.
  if (!recipe_ || synthesis_.valid()) return;
  try {
    // std::async copies the recipe, cache and key for its thread, so MakeRecipeSamples can reset
    // recipe_ freely. If no thread can start, the assignment never happens and synthesis_ stays
    // invalid, which sends the first use to the cache or a direct render.
    synthesis_ =
        std::async(std::launch::async, SynthesiseAndStore, *recipe_, SoundCache(cacheFolder_), recipeKey_);
  } catch (const std::system_error&) {
    // No thread to be had: made on first use instead.
  }
}

std::unique_ptr<SynthStream> AudioClip::OpenStream(int sampleRate) const {
  return stream_ ? std::make_unique<SynthStream>(*stream_, sampleRate) : nullptr;
}

const std::vector<int16_t>& AudioClip::samples() const {
  if (recipe_) MakeRecipeSamples();
  return samples_;
}

// Tries the cheapest correct source first: the background result, then the stored file, then a
// fresh render. If the synthesis is still running, get() blocks until it ends, and it leaves the
// future invalid afterwards.
void AudioClip::MakeRecipeSamples() const {
  SoundCache cache(cacheFolder_);
  if (synthesis_.valid()) {
    samples_ = synthesis_.get();
  } else if (auto stored = cache.Read(recipeKey_, recipeFrames_)) {
    samples_ = std::move(*stored);
  } else {
    // Missing or damaged: made again, and stored for next time.
    samples_ = SynthesiseAndStore(*recipe_, cache, recipeKey_);
  }
  // Cleared last, because the render above reads it. From here samples() returns directly and
  // frames() counts the real samples.
  recipe_.reset();
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples) {
  auto clip = std::make_shared<AudioClip>(Private{}, std::move(name));
  clip->samples_ = std::move(samples);
  // The vector counts single values, not frames: 88200 values are 44100 stereo frames, or 1
  // second.
  clip->length_ = static_cast<float>(clip->frames()) / kSampleRate;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path, std::string* error) {
  std::string ext = Lowercase(path.extension().string());
  std::string why;
  if (ext == ".json") {
    // The recipe loader fills the caller's error itself, so this branch skips the path prefix
    // added at the end.
    auto recipe = RecipeLoader::Load(path, error);
    return recipe ? FromRecipe(path.stem().string(), *recipe) : nullptr;
  }
  auto clip = std::make_shared<AudioClip>(Private{}, path.stem().string());
  std::vector<uint8_t> bytes;
  bool ok = false;
  if (ext != ".wav" && ext != ".ogg") {
    why = "unsupported kind of sound file (expected .json, .wav or .ogg)";
  } else if (ReadFile(path, bytes, &why)) {
    ok = ext == ".wav" ? clip->LoadWav(bytes, &why) : clip->LoadOgg(std::move(bytes), &why);
  }
  if (ok) return clip;
  if (error) *error = path.generic_string() + ": " + why;
  return nullptr;
}

bool AudioClip::LoadWav(const std::vector<uint8_t>& bytes, std::string* error) {
  SDL_AudioSpec wavSpec;
  Uint8* buffer = nullptr;
  Uint32 size = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL close the stream, on failure too, so it is not freed here.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavSpec, &buffer, &size)) {
    *error = std::string("not a readable WAV file (") + SDL_GetError() + ")";
    return false;
  }
  std::vector<uint8_t> pcm;
  bool ok = Convert(buffer, size, wavSpec.format, wavSpec.channels, wavSpec.freq, kOurFormat, kChannels,
                    kSampleRate, pcm);
  // Convert wrote its result to pcm, so SDL's buffer can go before the outcome is checked, on both
  // paths.
  SDL_FreeWAV(buffer);
  if (!ok) {
    *error = std::string("cannot convert its samples (") + SDL_GetError() + ")";
    return false;
  }
  samples_.resize(pcm.size() / sizeof(int16_t));
  std::memcpy(samples_.data(), pcm.data(), samples_.size() * sizeof(int16_t));
  length_ = static_cast<float>(frames()) / kSampleRate;
  return true;
}

bool AudioClip::LoadOgg(std::vector<uint8_t> bytes, std::string* error) {
  // The length is read before the bytes are moved into encoded_, which chunk() then decodes from.
  auto length = OggVorbisLength(bytes, error);
  if (!length) return false;
  length_ = *length;
  encoded_ = std::move(bytes);
  // With the mixer already open, decode now so a bad file is reported at load time.
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) && !chunk()) {
    *error = std::string("cannot decode it (") + SDL_GetError() + ")";
    return false;
  }
  return true;
}

Mix_Chunk* AudioClip::chunk() const {
  DeviceFormat device;
  if (!Mix_QuerySpec(&device.frequency, &device.format, &device.channels)) return nullptr;
  // A chunk fits one device format only, so reopening the mixer with another rate, sample format
  // or channel count makes a new one here. After a failure chunk_ is null, so the next call tries
  // again, but the warning is logged once.
  if (chunk_ && chunkFormat_ == device) return chunk_.get();
  chunk_.reset();  // before its buffers change
  chunk_.reset(MakeChunk(device));
  chunkFormat_ = device;
  if (!chunk_ && !reportedFailure_) {
    reportedFailure_ = true;
    Log::Warning("Audio: clip \"" + name_ + "\" cannot be played (" + SDL_GetError() + ")");
  }
  return chunk_.get();
}

Mix_Chunk* AudioClip::MakeChunk(const DeviceFormat& device) const {
  if (!encoded_.empty()) return DecodeOgg();
  if (stream_) {
    // Silence the backend writes the stream over; it loops for as long as the clip plays.
    const size_t deviceFrames =
        static_cast<size_t>(std::lround(length_ * static_cast<float>(device.frequency)));
    const size_t frameBytes = static_cast<size_t>(device.channels) * SDL_AUDIO_BITSIZE(device.format) / 8;
    // At least one frame, so the chunk is not empty, and at most kStreamChunkFrames. Ten seconds
    // at 48000 Hz is 480000 frames, clamped to 1024; at 4 bytes a frame that makes 4096 bytes.
    devicePcm_.assign(std::clamp<size_t>(deviceFrames, 1, kStreamChunkFrames) * frameBytes, 0);
    return Mix_QuickLoad_RAW(devicePcm_.data(), static_cast<Uint32>(devicePcm_.size()));
  }
  // This call may be what fills samples_, so it must come before the direct uses of samples_
  // below.
  if (samples().empty()) {
    // Sets SDL's error text because chunk() reports the failure through SDL_GetError.
    SDL_SetError("it has no samples");
    return nullptr;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(samples_.data());
  size_t size = samples_.size() * sizeof(int16_t);
  if (device == DeviceFormat{kSampleRate, kOurFormat, kChannels}) {
    devicePcm_.clear();
    // The mixer only reads the buffer; it stays ours and outlives the chunk.
    return Mix_QuickLoad_RAW(const_cast<Uint8*>(data), static_cast<Uint32>(size));
  }
  if (!Convert(data, size, kOurFormat, kChannels, kSampleRate, device.format, device.channels,
               device.frequency, devicePcm_)) {
    return nullptr;
  }
  // Mix_QuickLoad_RAW keeps the pointer without copying, so devicePcm_ must stay untouched while
  // this chunk lives.
  return Mix_QuickLoad_RAW(devicePcm_.data(), static_cast<Uint32>(devicePcm_.size()));
}

Mix_Chunk* AudioClip::DecodeOgg() const {
  SDL_RWops* rw = SDL_RWFromConstMem(encoded_.data(), static_cast<int>(encoded_.size()));
  // Decodes into the open device's format. Unlike the quick-loaded chunks, this one owns its
  // buffer, and Mix_FreeChunk releases both.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) return nullptr;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  // The decoded bytes are copied to samples_ only when the device matches the clip format;
  // otherwise samples() stays empty although the clip plays.
  if (frequency == kSampleRate && format == kOurFormat && channels == kChannels) {
    samples_.resize(chunk->alen / sizeof(int16_t));
    std::memcpy(samples_.data(), chunk->abuf, samples_.size() * sizeof(int16_t));
  }
  return chunk;
}

}  // namespace Engine
