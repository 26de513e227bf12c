#pragma once
// Input state kept by the runtime but defined above the core (the platform layer's pointer and
// back key). The core only needs to tell it when a frame is over.

namespace Engine {

class FrameInput {
 public:
  virtual ~FrameInput() = default;
  /// Clears what happened "this frame"; called after each frame.
  virtual void EndFrame() = 0;
};

/// Holds a state type of a higher layer that has EndFrame() but knows nothing of FrameInput.
template <class State>
class FrameInputOf final : public FrameInput {
 public:
  State state;
  void EndFrame() override { state.EndFrame(); }
};

}  // namespace Engine
