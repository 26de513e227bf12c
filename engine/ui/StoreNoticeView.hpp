#pragma once
// The in-game side of StoreNotice: a strip across the top of the screen, over everything
// (the persistent canvas "StoreNotice", its child "Strip" with the text "Strip/Message"), that
// says the progress is not being saved. It stays for kSeconds of real time or until tapped.
#include <string>

#include "engine/core/Component.hpp"

namespace Engine {

class Runtime;

class StoreNoticeView : public Component {
 public:
  static constexpr const char* kRootName = "StoreNotice";
  static constexpr float kSeconds = 8.0f;
  /// Above the house ads.
  static constexpr int kSortingOrder = 32100;

  /// Shows `message`, building the strip the first time.
  static void Show(Runtime& runtime, const std::string& message);

  void Update() override;
  void Hide();

 private:
  float shownFor_ = 0.0f;
};

}  // namespace Engine
