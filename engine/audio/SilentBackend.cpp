/*
 * Keeps a table of voices against a clock that only Advance moves. Play stamps a voice with the
 * current time, and Running compares its age with the clip's length.
 */
#include "engine/audio/SilentBackend.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.hpp"

namespace Engine {
namespace {

// std::clamp would let NaN through, so it becomes silence first.
float ClampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

int SilentBackend::Play(const AudioClip& clip, bool loop, float volume) {
  if (clip.length() <= 0.0f) return -1;
  // Ids only rise, so the map's order is also the order of play.
  int id = nextId_++;
  voices_.emplace(id, Voice{id, clip.name(), loop, ClampVolume(volume), time_, clip.length()});
  return id;
}

void SilentBackend::Stop(int voice) { voices_.erase(voice); }

void SilentBackend::SetVolume(int voice, float volume) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.volume = ClampVolume(volume);
}

bool SilentBackend::IsPlaying(int voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && Running(it->second);
}

void SilentBackend::StopAll() { voices_.clear(); }

void SilentBackend::Advance(float seconds) {
  // The negated test also stops NaN, which would otherwise spoil the clock for good.
  if (paused_ || !(seconds > 0.0f)) return;
  time_ += seconds;
  std::erase_if(voices_, [this](const auto& item) { return !Running(item.second); });
}

std::vector<SilentBackend::Voice> SilentBackend::voices() const {
  std::vector<Voice> out;
  for (const auto& [id, voice] : voices_) {
    if (Running(voice)) out.push_back(voice);
  }
  return out;
}

}  // namespace Engine
