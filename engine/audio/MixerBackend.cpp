#include "engine/audio/MixerBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/SynthStream.hpp"
#include "engine/platform/Log.hpp"

namespace Engine {
namespace {

bool g_mixerOpen = false;  // SDL_mixer itself is a process-wide singleton

constexpr int kGenerationLimit = INT_MAX / MixerBackend::kMaxChannels;

// Mix_Pause marks a channel with the current tick count, and a mark of 0 reads as "not
// paused": in SDL's first millisecond it would do nothing.
void PauseChannel(int channel) {
  if (SDL_GetTicks() == 0) SDL_Delay(1);
  Mix_Pause(channel);
}

int VolumeToMixer(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// One playback of a streamed clip on a channel. Written by the frame loop's thread only while
// the channel plays nothing (no effect of it registered), read by the mixer's thread in the effect.
struct MixerBackend::StreamSlot {
  std::unique_ptr<SynthStream> stream;
  bool loop = false;
  size_t played = 0;  // frames written of a playback that does not loop
  int channels = 2;   // the device's
  std::array<int16_t, 2 * SynthStream::kBlockFrames> stereo{};

  /// The next `frames` frames of interleaved stereo: the stream once, or over and over.
  void Fill(int16_t* out, size_t frames) {
    for (size_t done = 0; done < frames;) {
      const size_t total = stream->frames();
      if (!loop && played >= total) {
        // The channel's last stretch of silence runs past the clip's end.
        std::fill(out + 2 * done, out + 2 * frames, int16_t{0});
        return;
      }
      if (stream->ended()) stream->Restart();  // a one-pass recipe played in a loop
      size_t n = frames - done;
      if (!loop) n = std::min(n, total - played);
      if (!stream->loop()) n = std::min(n, total - stream->position());
      stream->Render(out + 2 * done, n);
      done += n;
      played += n;
    }
  }

  /// The channel effect: the stream written over the chunk's silence, in the device's channels.
  static void SDLCALL Write(int /*channel*/, void* buffer, int bytes, void* data) {
    auto& slot = *static_cast<StreamSlot*>(data);
    auto* out = static_cast<int16_t*>(buffer);
    const size_t width = static_cast<size_t>(slot.channels);
    const size_t frames = static_cast<size_t>(bytes) / (sizeof(int16_t) * width);
    if (width == 2) return slot.Fill(out, frames);
    for (size_t at = 0; at < frames;) {
      const size_t n = std::min(frames - at, SynthStream::kBlockFrames);
      slot.Fill(slot.stereo.data(), n);
      for (size_t f = 0; f < n; ++f) {
        const int16_t left = slot.stereo[2 * f], right = slot.stereo[2 * f + 1];
        int16_t* frame = out + (at + f) * width;
        if (width == 1) {
          frame[0] = static_cast<int16_t>((left + right) / 2);
          continue;
        }
        frame[0] = left;  // front left and right; the other speakers stay silent
        frame[1] = right;
        std::fill(frame + 2, frame + width, int16_t{0});
      }
      at += n;
    }
  }
};

MixerBackend::MixerBackend(Private) {}

std::unique_ptr<MixerBackend> MixerBackend::Open(std::string* reason, int frequency, int channels) {
  if (g_mixerOpen) {
    *reason = "the mixer is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *reason = SDL_GetError();
    return nullptr;
  }
  // The rate and the channels may follow the device (a browser often runs at 48 kHz); the sample
  // format stays ours, SDL converting if the hardware wants another.
  if (Mix_OpenAudio(frequency, AUDIO_S16SYS, channels, 1024) != 0) {
    *reason = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  g_mixerOpen = true;
  auto backend = std::make_unique<MixerBackend>(Private{});
  Mix_QuerySpec(&backend->frequency_, &backend->format_, &backend->channels_);
  backend->Grow(kInitialChannels);
  return backend;
}

MixerBackend::~MixerBackend() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_mixerOpen = false;
}

void MixerBackend::Grow(int channels) {
  const auto count = static_cast<size_t>(Mix_AllocateChannels(channels));
  generations_.resize(count, 0);
  while (streams_.size() < count) streams_.push_back(std::make_unique<StreamSlot>());
}

int MixerBackend::FreeChannel() {
  for (int channel = 0; channel < channelCount(); ++channel) {
    if (!Mix_Playing(channel)) return channel;
  }
  // Every channel busy: sounds started together must all be heard, so grow rather than drop.
  const int first = channelCount();
  if (first < kMaxChannels) Grow(std::min(kMaxChannels, first * 2));
  return first < channelCount() ? first : -1;
}

bool MixerBackend::AttachStream(int channel, const AudioClip& clip, bool loop, Mix_Chunk& chunk, int* loops) {
  if (format_ != AUDIO_S16SYS || channels_ < 1) {
    Log::Warning("Audio: \"" + clip.name() + "\" cannot stream to this sound device's sample format");
    return false;
  }
  StreamSlot& slot = *streams_[static_cast<size_t>(channel)];
  slot.stream = clip.OpenStream(frequency_);
  if (!slot.stream || slot.stream->frames() == 0) return false;
  slot.loop = loop;
  slot.played = 0;
  slot.channels = channels_;
  if (!loop) {
    // Enough rounds of the silence to cover the clip; the effect writes silence past its end.
    const size_t chunkFrames = chunk.alen / (sizeof(int16_t) * static_cast<size_t>(channels_));
    *loops = static_cast<int>((slot.stream->frames() + chunkFrames - 1) / chunkFrames) - 1;
  }
  return Mix_RegisterEffect(channel, &StreamSlot::Write, nullptr, &slot) != 0;
}

int MixerBackend::Play(const AudioClip& clip, bool loop, float volume) {
  Mix_Chunk* chunk = clip.chunk();
  if (!chunk) return -1;
  const int channel = FreeChannel();
  if (channel < 0) {
    Log::Warning("Audio: all " + std::to_string(kMaxChannels) + " channels busy, \"" + clip.name() +
                 "\" dropped");
    return -1;
  }
  // A stream's effect must never outlive its playback and write over this sound: cleared here
  // whatever way the channel's last sound ended.
  Mix_UnregisterAllEffects(channel);
  int loops = loop ? -1 : 0;
  if (clip.streamed() && !AttachStream(channel, clip, loop, *chunk, &loops)) return -1;
  Mix_Volume(channel, VolumeToMixer(volume));  // before it starts, so no block plays at an old one
  if (Mix_PlayChannel(channel, chunk, loops) != channel) return -1;
  // Mix_Pause(-1) held only the channels playing then; a later sound waits too.
  if (paused_) PauseChannel(channel);
  int& generation = generations_[static_cast<size_t>(channel)];
  generation = (generation + 1) % kGenerationLimit;
  return generation * kMaxChannels + channel;
}

int MixerBackend::ChannelOf(int voice) const {
  if (voice < 0) return -1;
  int channel = voice % kMaxChannels;
  if (channel >= channelCount() || generations_[static_cast<size_t>(channel)] != voice / kMaxChannels)
    return -1;
  return channel;
}

void MixerBackend::Stop(int voice) {
  if (int channel = ChannelOf(voice); channel >= 0) {
    Mix_HaltChannel(channel);
    streams_[static_cast<size_t>(channel)]->stream.reset();  // halted: the effect is gone
  }
}

void MixerBackend::SetVolume(int voice, float volume) {
  if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, VolumeToMixer(volume));
}

bool MixerBackend::IsPlaying(int voice) const {
  int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerBackend::StopAll() {
  Mix_HaltChannel(-1);
  for (auto& slot : streams_) slot->stream.reset();
}

void MixerBackend::SetPaused(bool paused) {
  paused_ = paused;
  if (paused)
    PauseChannel(-1);
  else
    Mix_Resume(-1);
}

}  // namespace Engine
