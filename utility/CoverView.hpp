#pragma once
// Keeps its object (a floor sprite) covering the whole camera view on any screen: centred on the
// main camera and scaled uniformly, never stretched, with a margin so that the screen shake of a
// mistake never uncovers the edge. A floor that tiles across fits the view's height and, on a
// screen wider than the sprite, lays copies of it side by side (every other one mirrored, so
// their edges meet) instead of scaling one up to the width.
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Engine {
class Sprite;
}

namespace Swatfall::Utility {

class CoverView : public Engine::Component {
 public:
  /// The sprite's size in world units at scale 1.
  Engine::Vector2 size{11.25f, 20.0f};
  /// Share of the view added on every side.
  float margin = 0.04f;
  /// Fit the height and repeat the sprite across a wider view (children "Tile-L1", "Tile-R1",
  /// ...), so a desktop window's floor keeps the size a phone's has.
  bool tileAcross = false;

  void Start() override;
  void LateUpdate() override;

  /// Copies of the sprite on each side of the centre one (0 unless tiling across).
  int copiesEachSide() const { return copies_; }

 private:
  void Fit();
  void AddCopies(int eachSide);
  void MatchCopies();
  int copies_ = 0;
  // The picture the copies show, so a frame walks them only when the floor's picture changes.
  std::shared_ptr<Engine::Sprite> copiedSprite_;
};

}  // namespace Swatfall::Utility
