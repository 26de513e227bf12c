#pragma once
// The wall clock of a windowed run, read through SDL's performance counter.
#include "engine/time/Time.hpp"

namespace Engine {

class RealClock final : public Clock {
 public:
  double NextFrameSeconds() override;

 private:
  unsigned long long last_ = 0;
};

}  // namespace Engine
