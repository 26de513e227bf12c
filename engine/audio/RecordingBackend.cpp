/*
 * Forwards Play to the wrapped backend first, because the record includes the voice it returns.
 */
#include "engine/audio/RecordingBackend.hpp"

#include <cassert>

#include "engine/audio/AudioClip.hpp"

namespace Engine {

RecordingBackend::RecordingBackend(std::unique_ptr<AudioBackend> inner) : inner_(std::move(inner)) {
  assert(inner_ && "a RecordingBackend needs a backend to pass sounds on to");
}

int RecordingBackend::Play(const AudioClip& clip, bool loop, float volume) {
  const int voice = inner_->Play(clip, loop, volume);
  // Refused plays are recorded too. The listener's reference points into played_, so it must copy
  // what it keeps: the next Play may move the entries.
  played_.push_back({clip.name(), loop, volume, voice});
  if (listener_) listener_(played_.back());
  return voice;
}

std::vector<std::string> RecordingBackend::clips() const {
  std::vector<std::string> names;
  for (const Played& p : played_) names.push_back(p.clip);
  return names;
}

}  // namespace Engine
