#pragma once
// Sits on the house-ads overlay's root object and gives the house ads their frame step, so
// video results and countdowns run on the frame loop like any other game code.
#include "engine/core/Component.hpp"

namespace Engine {

class HouseAds;

class HouseAdsUpdater : public Component {
 public:
  /// Set by the house ads that built the tree; cleared when they go away first.
  HouseAds* owner = nullptr;

  void Update() override;
  /// The tree is being destroyed: the owner forgets it (and fails a video in progress).
  void OnDestroy() override;
};

}  // namespace Engine
