#pragma once
// Children side by side, left to right.
#include "engine/ui/LayoutGroup.hpp"

namespace Engine {

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

}  // namespace Engine
