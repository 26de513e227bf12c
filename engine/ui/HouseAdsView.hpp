#pragma once
// The object tree the house ads draw with: one persistent root canvas "HouseAds" on the top
// sorting layer holding the banner strip, the interstitial card and the video panel, each
// inactive until shown. Paths (for scripts and tests):
//   HouseAds/Banner                           1080 x 160 strip at the bottom edge
//   HouseAds/Interstitial                     full-screen backdrop that takes every touch
//   HouseAds/Interstitial/Card/CloseButton
//   HouseAds/Video                            full-screen backdrop that takes every touch
//   HouseAds/Video/Panel/Stage/Bug            the bouncing "video"
//   HouseAds/Video/Panel/Countdown            whole seconds left
//   HouseAds/Video/Panel/SkipButton
// Art comes from content sprites when the content has them (ladybug_0/1, panel, button_green,
// icon_close); without them the same tree is drawn in solid shapes.
#include <memory>

#include "engine/core/Object.hpp"

namespace Engine {

class Button;
class CanvasGroup;
class GameObject;
class HouseAdsUpdater;
class Image;
class RectTransform;
class Runtime;
class Sprite;
class Text;

struct HouseAdsView {
  static constexpr const char* kRootName = "HouseAds";
  /// Above any game canvas on the same layer.
  static constexpr int kSortingOrder = 32000;

  Ref<GameObject> root;
  Ref<HouseAdsUpdater> updater;
  Ref<GameObject> banner;
  Ref<GameObject> interstitial;
  Ref<CanvasGroup> interstitialGroup;
  Ref<Button> closeButton;
  Ref<GameObject> video;
  Ref<CanvasGroup> videoGroup;
  Ref<RectTransform> bug;
  Ref<Image> bugImage;
  Ref<Text> countdown;
  Ref<Button> skipButton;
  std::shared_ptr<Sprite> bugFrames[2];

  /// Builds the tree in the persistent scene, everything but the root inactive. The buttons
  /// have no listeners yet.
  static HouseAdsView Build(Runtime& runtime);
  bool alive() const { return static_cast<bool>(root); }
  /// Poses the bug for `seconds` into the video: bouncing across the stage, legs moving.
  void AnimateBug(double seconds) const;
};

}  // namespace Engine
