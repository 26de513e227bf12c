#include "engine/audio/MixerBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/audio/AudioClip.hpp"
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

MixerBackend::MixerBackend(Private) {}

std::unique_ptr<MixerBackend> MixerBackend::Open(std::string* reason) {
  if (g_mixerOpen) {
    *reason = "the mixer is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *reason = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, AudioClip::kChannels, 1024) != 0) {
    *reason = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  g_mixerOpen = true;
  auto backend = std::make_unique<MixerBackend>(Private{});
  backend->generations_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
  return backend;
}

MixerBackend::~MixerBackend() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_mixerOpen = false;
}

int MixerBackend::StartChannel(const AudioClip& clip, bool loop) {
  Mix_Chunk* chunk = clip.chunk();
  if (!chunk) return -1;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 && channelCount() < kMaxChannels) {
    // Every channel busy: sounds started together must all be heard, so grow rather than drop.
    int grown = std::min(kMaxChannels, channelCount() * 2);
    generations_.resize(static_cast<size_t>(Mix_AllocateChannels(grown)), 0);
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  if (channel < 0 && channelCount() >= kMaxChannels) {
    Log::Warning("Audio: all " + std::to_string(kMaxChannels) + " channels busy, \"" + clip.name() +
                 "\" dropped");
  }
  return channel < channelCount() ? channel : -1;
}

int MixerBackend::Play(const AudioClip& clip, bool loop, float volume) {
  int channel = StartChannel(clip, loop);
  if (channel < 0) return -1;
  Mix_Volume(channel, VolumeToMixer(volume));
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
  if (int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
}

void MixerBackend::SetVolume(int voice, float volume) {
  if (int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, VolumeToMixer(volume));
}

bool MixerBackend::IsPlaying(int voice) const {
  int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerBackend::StopAll() { Mix_HaltChannel(-1); }

void MixerBackend::SetPaused(bool paused) {
  paused_ = paused;
  if (paused)
    PauseChannel(-1);
  else
    Mix_Resume(-1);
}

}  // namespace Engine
