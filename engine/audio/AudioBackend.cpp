/*
 * Tries the mixer first and falls back to the silent backend, so a missing device costs sound and
 * one message but still leaves the caller a backend object.
 */
#include "engine/audio/AudioBackend.hpp"

#include <string>

#include "engine/audio/MixerBackend.hpp"
#include "engine/audio/SilentBackend.hpp"
#include "engine/platform/Log.hpp"

namespace Engine {

std::unique_ptr<AudioBackend> OpenAudioBackend(const AudioLogSink& log) {
  std::string reason;
  if (auto mixer = MixerBackend::Open(&reason)) return mixer;
  std::string message = "Audio: no sound device, running silent (" + reason + ")";
  if (log)
    log(message);
  else
    Log::Info(message);
  return std::make_unique<SilentBackend>();
}

}  // namespace Engine
