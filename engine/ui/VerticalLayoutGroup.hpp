#pragma once
// Children one below the other, top to bottom.
#include "engine/ui/LayoutGroup.hpp"

namespace Engine {

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

}  // namespace Engine
