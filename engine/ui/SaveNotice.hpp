#pragma once
// Tells the player, once, when their progress cannot be kept (engine/platform/SaveTrouble): a
// strip across the top of the screen over whatever scene shows, for a few seconds. It takes no
// touches, so play goes on under it.
#include <memory>

#include "engine/core/Object.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

class SaveNotice : public System {
 public:
  static constexpr const char* kRootName = "SaveNotice";
  /// How long the strip stays, in real seconds (a paused game still shows it).
  static constexpr double kSeconds = 8.0;
  /// Above any game canvas and the house ads.
  static constexpr int kSortingOrder = 32500;

  explicit SaveNotice(Runtime& runtime) : runtime_(runtime) {}
  /// Adds the notice to `runtime` once; later calls return the one there.
  static SaveNotice& Install(Runtime& runtime);

  void OnBeginFrame() override;
  bool showing() const { return static_cast<bool>(root_); }

 private:
  void Show(const std::string& text);

  Runtime& runtime_;
  Ref<GameObject> root_;
  double shownAt_ = 0.0;
};

}  // namespace Engine
