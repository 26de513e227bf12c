#pragma once
// Holds the object templates that several screens copy into their scenes. One holder lives for
// the whole run; a later copy removes its own object.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace Swatfall::Utility {

class TemplatesManager : public Engine::Component {
 public:
  static inline Engine::Ref<TemplatesManager> instance;

  /// One target counter of the play screen (carries a TargetScore).
  Engine::Ref<Engine::GameObject> targetScoreTemplate;
  /// One entry of a dialog's targets list.
  Engine::Ref<Engine::GameObject> targetStageTemplate;
  /// The tap mark.
  Engine::Ref<Engine::GameObject> fingerPrintTemplate;
  /// The highlight behind the last reached level, with its child "YouHere".
  Engine::Ref<Engine::GameObject> highLightTemplate;

  void Awake() override;
};

}  // namespace Swatfall::Utility
