#pragma once
// Settings for a whole subtree of the UI: its opacity, whether its buttons react and whether it
// takes touches at all.
#include "engine/core/Component.hpp"

namespace Engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  /// Multiplies the alpha of everything drawn below (groups below multiply in turn).
  float alpha = 1.0f;
  /// False turns every Selectable below non-interactable.
  bool interactable = true;
  /// False makes the subtree invisible to touches.
  bool blocksRaycasts = true;
  /// Groups further up are not consulted for objects below this one.
  bool ignoreParentGroups = false;

  /// Whether the enabled groups on `go` and above let its Selectables react.
  static bool AllowsInteraction(const GameObject& go);
  /// Whether the enabled groups on `go` and above let it take touches.
  static bool AllowsRaycasts(const GameObject& go);
};

}  // namespace Engine
