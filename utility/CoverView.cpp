#include "utility/CoverView.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace Swatfall::Utility {

namespace {
constexpr float kSeamOverlap = 0.004f;  // of the sprite's width
}  // namespace

void CoverView::Start() { Fit(); }

// A window can change size at any frame; the fit is cheap and moves nothing when in place.
void CoverView::LateUpdate() { Fit(); }

void CoverView::Fit() {
  const Engine::Camera* camera = Engine::Camera::main(runtime());
  if (!camera || !(size.x > 0.0f && size.y > 0.0f)) return;
  const Engine::Rect view = camera->worldRect();
  const float grow = 1.0f + 2.0f * margin;
  const float toHeight = view.height / size.y * grow;
  const float scale = tileAcross ? toHeight : std::max(view.width / size.x, view.height / size.y) * grow;
  if (tileAcross) {
    const float across = view.width * grow / (size.x * scale);
    AddCopies(static_cast<int>(std::ceil(std::max(0.0f, (across - 1.0f) * 0.5f))));
    MatchCopies();
  }
  const Engine::Vector3 s = transform().localScale();
  if (s.x != scale || s.y != scale) transform().SetLocalScale({scale, scale, 1.0f});
  const Engine::Vector3 at = transform().position();
  const Engine::Vector2 centre{view.x + view.width * 0.5f, view.y + view.height * 0.5f};
  if (at.x != centre.x || at.y != centre.y) transform().SetPosition({centre.x, centre.y, at.z});
}

// Copies are only ever added: a window that narrows again leaves the outer ones off screen.
void CoverView::AddCopies(int eachSide) {
  if (eachSide <= copies_) return;
  const auto* floor = GetComponent<Engine::SpriteRenderer>();
  if (!floor)
    throw std::runtime_error("CoverView on \"" + gameObject().Path() +
                             "\" tiles across but has no SpriteRenderer to copy");
  for (int k = copies_ + 1; k <= eachSide; ++k) {
    for (const int side : {-1, 1}) {
      Engine::GameObject& tile = runtime().CreateObject(
          std::string(side < 0 ? "Tile-L" : "Tile-R") + std::to_string(k), &gameObject());
      // A hair of overlap: the raster's edge column is anti-aliased and would show a seam.
      tile.transform().SetLocalPosition({side * k * size.x * (1.0f - kSeamOverlap), 0.0f, 0.0f});
      auto& copy = tile.AddComponent<Engine::SpriteRenderer>();
      copy.SetSprite(floor->sprite());
      copiedSprite_ = floor->sprite();
      copy.color = floor->color;
      copy.SetSortingLayerName(floor->sortingLayerName());
      copy.sortingOrder = floor->sortingOrder;
      // Mirrored every other copy: the edge it shares with its neighbour is the same column.
      copy.flipX = (k % 2 == 1) != floor->flipX;
      copy.flipY = floor->flipY;
    }
  }
  copies_ = eachSide;
}

// A level can set its own floor after the copies were made: they follow the middle picture.
void CoverView::MatchCopies() {
  const auto* floor = GetComponent<Engine::SpriteRenderer>();
  if (!floor || copies_ == 0 || floor->sprite() == copiedSprite_) return;
  copiedSprite_ = floor->sprite();
  for (size_t i = 0; i < transform().childCount(); ++i) {
    Engine::GameObject& tile = transform().GetChild(i)->gameObject();
    if (tile.name().rfind("Tile-", 0) != 0) continue;
    auto* copy = tile.GetComponent<Engine::SpriteRenderer>();
    if (copy && copy->sprite() != floor->sprite()) copy->SetSprite(floor->sprite());
  }
}

ENGINE_REGISTER(CoverView) {
  type.Field("size", &CoverView::size);
  type.Field("margin", &CoverView::margin);
  type.Field("tileAcross", &CoverView::tileAcross);
}

}  // namespace Swatfall::Utility
