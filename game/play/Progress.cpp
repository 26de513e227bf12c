/*
 * Turns elapsed level time into a star count, a bar fill and falling stars. Each SetProgress call
 * picks one of four time ranges, redraws the three images, stores starsCount and then drops the
 * star that the range has lost. The same range is entered tick after tick, so dropedStar is what
 * keeps its star from being copied again each time. Start clears those flags.
 */
#include "game/play/Progress.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/ui/Image.hpp"
#include "utility/AudioSources.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/Rotate.hpp"

namespace Swatfall::Game {

using Utility::LevelsManager;

Engine::Ref<Progress> Progress::instance;

namespace {
constexpr Engine::Vector2 kDropDirection{0.1f, 0.3f};
constexpr float kDropForce = 80.0f;
constexpr float kDropTorque = 360.0f;
constexpr float kDroppedStarLifetime = 3.0f;
}  // namespace

// The first bar to wake takes the shared instance; a later one leaves it alone while that
// reference is still set.
void Progress::Awake() {
  if (!instance) instance = Engine::Ref<Progress>(this);
  SetUIThreeStars();
}

void Progress::Start() { dropedStar = {false, false, false}; }

// Needs a current level, else it throws, and a time above 0, since 0 fits none of the first three
// ranges and lands in the finishing branch. The upper bounds are inclusive: with a starsTimePeriod
// of 10, a time of 20 still counts as two stars and 20.1 as one.
void Progress::SetProgress(float t) {
  LevelsManager::Level* level = LevelsManager::instance->GetCurrentLevel();
  if (!level) throw Engine::MissingReference("current level");
  const float p = static_cast<float>(level->starsTimePeriod);
  // Equal to 1 - t / 4p, so the bar runs empty just as the last star is lost: with p = 10, t = 10
  // gives 0.75 and t = 40 gives 0.
  if (fill) fill->SetFillAmount(t / (p * -4.0f) + 1.0f);
  if (t > 0.0f && t <= p) {
    SetUIThreeStars();
    starsCount = 3;
  } else if (t > p && t <= p + p) {
    SetUITwoStars();
    starsCount = 2;
    DropFirstStar();
  } else if (t > p + p && t <= p * 4.0f) {
    SetUIOneStar();
    starsCount = 1;
    DropSecondStar();
  } else {
    SetUIZeroStars();
    starsCount = 0;
    DropThirdStar();
    onFinishCallBack.Invoke();
  }
}

void Progress::SetUIThreeStars() { SetStarImages(0); }
void Progress::SetUITwoStars() { SetStarImages(1); }
void Progress::SetUIOneStar() { SetStarImages(2); }
void Progress::SetUIZeroStars() { SetStarImages(3); }

// Stars up to index lost - 1 show starOff and the rest starOn, so lost = 2 gives off, off, on.
// Images that are not wired are skipped.
void Progress::SetStarImages(int lost) {
  for (int n = 0; n < 3; ++n)
    if (Engine::Image* image = StarImage(n)) image->sprite = n < lost ? starOff : starOn;
}

Engine::Image* Progress::StarImage(int n) const {
  return n < static_cast<int>(levelStars.size()) ? levelStars[static_cast<size_t>(n)].get() : nullptr;
}

void Progress::DropStar(int n) {
  if (dropedStar[static_cast<size_t>(n)]) return;
  // Set before the image is looked up, so a star without an image is not tried again on later
  // ticks.
  dropedStar[static_cast<size_t>(n)] = true;
  Engine::Image* image = StarImage(n);
  DropStarEffect(image ? &image->transform() : nullptr);
}

void Progress::DropStarEffect(Engine::Transform* star) {
  if (!star) return;
  Engine::GameObject* copy = runtime().Instantiate(star->gameObject(), star->position(), {});
  if (!copy) return;
  // The lit star falls; the bar's own image has just been switched off.
  if (auto* image = copy->GetComponent<Engine::Image>()) image->sprite = starOn;
  // The falling copy hangs beside the bar, under the bar's own parent, and then takes the star's
  // local scale again because its parent has changed.
  copy->transform().SetParent(transform().parent(), true);
  copy->transform().SetLocalScale(star->localScale());
  // The copy is removed whatever it carries, so a star authored without its rotor or body
  // still goes away.
  runtime().Destroy(copy, kDroppedStarLifetime);
  if (auto* rotate = copy->GetComponent<Utility::Rotate>()) rotate->Enabled = false;
  copy->transform().SetAsLastSibling();
  if (auto* body = copy->GetComponent<Engine::Rigidbody2D>()) {
    body->SetBodyType(Engine::RigidbodyType2D::Dynamic);
    // The force works out to {8, 24}, three times as strong along y as along x.
    body->AddForce(kDropDirection * kDropForce);
    body->AddTorque(kDropTorque);
  }
  if (auto* audio = Utility::AudioSources::instance.get()) audio->PlaySFXClip(audio->dropStarSFX, false);
}

ENGINE_REGISTER(Progress) {
  type.Field("starOff", &Progress::starOff);
  type.Field("starOn", &Progress::starOn);
  type.Field("levelStars", &Progress::levelStars);
  type.Field("fill", &Progress::fill);
  type.Field("starsCount", &Progress::starsCount);
  type.Field("onFinishCallBack", &Progress::onFinishCallBack);
}

}  // namespace Swatfall::Game
