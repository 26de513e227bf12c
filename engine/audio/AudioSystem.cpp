#include "engine/audio/AudioSystem.hpp"

#include <cassert>

#include "engine/audio/SilentBackend.hpp"

namespace Engine {

AudioSystem::AudioSystem() : AudioSystem(OpenAudioBackend()) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  assert(backend_ && "an AudioSystem needs a backend");
  silent_ = dynamic_cast<SilentBackend*>(backend_.get());
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Of(Runtime& runtime) { return runtime.GetSystem<AudioSystem>(); }

void AudioSystem::WrapBackend(
    const std::function<std::unique_ptr<AudioBackend>(std::unique_ptr<AudioBackend>)>& wrap) {
  backend_ = wrap(std::move(backend_));
  assert(backend_ && "WrapBackend needs a backend back");
}

void AudioSystem::Pause(bool paused) {
  paused_ = paused;
  backend_->SetPaused(paused);
}

void AudioSystem::OnBeginFrame() {
  // The runtime running this frame made itself current; unscaled, as a device plays on whatever
  // the game's time scale is.
  if (!silent_) return;
  if (Runtime* rt = Runtime::Current()) silent_->Advance(rt->time().unscaledDeltaTime());
}

}  // namespace Engine
