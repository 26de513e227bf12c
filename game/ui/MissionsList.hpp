#pragma once
// The missions screen's list: one entry per level of the catalogue, built when the screen
// starts, showing the level's number, its targets (creature picture and count) and the stars
// the player has earned on it.
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "utility/LevelsManager.hpp"

namespace Engine {
class Sprite;
class Transform;
}  // namespace Engine

namespace Swatfall::Game {

class MissionsList : public Engine::Component {
 public:
  /// Where the entries go, in level order (the scroll list's content).
  Engine::Ref<Engine::Transform> content;
  /// One level: children "Title" (Text), "Targets" (parent of the target items) and "Stars"
  /// with "StarOne", "StarTwo", "StarThree" (Images); an optional "Locked" is shown while the
  /// level is locked.
  Engine::Ref<Engine::GameObject> entryTemplate;
  /// One target: children "Picture" (Image, gets the creature's sprite) and "Counter/Text".
  Engine::Ref<Engine::GameObject> targetTemplate;
  std::shared_ptr<Engine::Sprite> starOn;
  std::shared_ptr<Engine::Sprite> starOff;

  void Start() override { Build(); }
  /// Replaces the entries with one per level of the live catalogue.
  void Build();

 private:
  using Level = Utility::LevelsManager::Level;
  void AddEntry(const Level& level);
  void AddTarget(Engine::Transform& targets, const Level& level, const Level::Target& target);
  Engine::Transform& Child(Engine::Transform& parent, const char* path, const Level& level) const;
};

}  // namespace Swatfall::Game
