#pragma once
// Teaching in play, each lesson once per player: on a first level 1 a pointing hand rests on the
// first wanted creature in view, with a short line, until the first squash; the first wrong
// squash on the early levels shows a line about sparing the others. Both are drawn over play and
// never catch a touch; the store remembers what was taught, and a game reset forgets it.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Engine {
class Text;
}

namespace Swatfall::Game {

class GameManager;
class PathObject;

class Teaching : public Engine::Component {
 public:
  /// The pointing hand; its pivot is the fingertip.
  Engine::Ref<Engine::GameObject> hand;
  /// The panel that holds the line, and the line itself.
  Engine::Ref<Engine::GameObject> line;
  Engine::Ref<Engine::Text> lineText;
  std::string squashLine = "Tap the bug under the hand to squash it!";
  std::string spareLine = "Oops! Spare the other bugs: each one costs a life.";
  /// World units from the creature's centre to the fingertip.
  Engine::Vector2 handOffset{0.0f, 0.45f};
  /// Game seconds the sparing line stays.
  float spareSeconds = 4.0f;
  /// The sparing lesson is given on levels 1 to this one.
  int lastSpareLevel = 3;

  void Start() override;
  void Update() override;

  /// The lessons this play screen still gives (for tests and scripts).
  bool TeachesSquash() const { return teachSquash_; }
  bool TeachesSpare() const { return teachSpare_; }
  bool HandShown() const;
  bool LineShown() const;

 private:
  void FollowWanted(const GameManager& gm);
  PathObject* FirstWantedInView(const GameManager& gm) const;
  bool InView(const PathObject& po) const;
  void NoteSquashes(const GameManager& gm);
  void Show(bool handShown, const std::string* text);

  bool teachSquash_ = false;
  bool teachSpare_ = false;
  Engine::Ref<PathObject> followed_;
  int lastLives_ = 0;
  bool livesSeen_ = false;
  /// Game time until which the sparing line shows; below zero when it is not showing.
  double spareUntil_ = -1.0;
};

}  // namespace Swatfall::Game
