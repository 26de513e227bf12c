/*
 * Runs the win dialog from setup to closing. Awake publishes the instance and Start switches the
 * object off until Show. The title, score and stars should be set before Show, which reads the
 * star count for the bar and starts the coroutines that replay the stars and score over time.
 * Those coroutines work from the stored `starsNumber` and `score_`, not from what is on screen.
 * Hide stops them and switches the object off again.
 */
#include "game/ui/WinDialog.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/anim/Animator.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/BlackArea.hpp"
#include "game/ui/SceneStartup.hpp"
#include "utility/AudioSources.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/ImageFill.hpp"
#include "utility/ads/AdsManager.hpp"

namespace Swatfall::Game {

using Utility::CommonUtil;

Engine::Ref<WinDialog> WinDialog::instance;

namespace {
// In seconds; with the default firstStarDelay of 0.45 the bar starts a quarter of a second before
// the first star lands.
constexpr float kStarsBarDelay = 0.2f;
}

// The first dialog to wake takes the reference; another one waking while it is set does not
// replace it.
void WinDialog::Awake() {
  if (!instance) instance = Engine::Ref<WinDialog>(this);
}

void WinDialog::Start() {
  visible = false;
  if (!WinDialogAnimator) WinDialogAnimator = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
  // Authored active so that it wakes with the scene; hidden before the player sees it.
  gameObject().SetActive(false);
}

void WinDialog::SetLevelTitle(std::string value) {
  if (!value.empty() && levelTitle) levelTitle->SetText(value);
}

// NaN and the infinities are handled first because %G would spell them NAN and INF. From eight
// whole digits on the exponent form appears: 12345678 gives "1.234568E+07".
std::string WinDialog::FormatScore(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  return buffer;
}

// The number is kept apart from the text, since Celebrate overwrites the text with 0 and
// CountScore needs the real value.
void WinDialog::SetScore(float value) {
  score_ = value;
  if (levelScore) levelScore->SetText(FormatScore(value));
}

// Shows the rating at once; Celebrate later hides the stars and lands them again from
// `starsNumber`.
void WinDialog::SetStars(StarsNumber value) {
  starsNumber = value;
  if (stars.size() < 3)
    throw std::runtime_error("WinDialog on \"" + gameObject().Path() + "\" needs three star slots, has " +
                             std::to_string(stars.size()));
  CommonUtil::SetStarsRating(value, stars[0].get(), stars[1].get(), stars[2].get());
}

void WinDialog::Show() {
  if (!WinDialogAnimator) return;
  // Start and Hide leave the object inactive, so it is switched on before the animator and the
  // coroutines are used.
  SetActiveTrue();
  if (auto* audio = Utility::AudioSources::instance.get()) audio->PlaySFXClip(audio->completedSFX, false);
  BlackArea::instance->Show();
  WinDialogAnimator->SetTrigger("Running");
  if (auto* ads = Utility::AdsManager::instance.get())
    ads->ShowAdvertisment(Utility::AdPackage::AdEvent::Event::ON_SHOW_WIN_DIALOG, nullptr);
  visible = true;
  // Once the next button is off, a later Show skips this block and the retry button keeps the
  // place it was given.
  if (IsLastLevel() && nextButton && nextButton->gameObject().activeSelf()) {
    // The casts below are valid only for rect transforms. If either is not one, the retry button
    // stays put and the next button is still hidden.
    if (retryButton && retryButton->isRect() && nextButton->isRect()) {
      auto& next = static_cast<Engine::RectTransform&>(*nextButton);
      auto& retry = static_cast<Engine::RectTransform&>(*retryButton);
      retry.SetAnchorMin(next.anchorMin());
      retry.SetAnchorMax(next.anchorMax());
      retry.SetAnchoredPosition(next.anchoredPosition());
    }
    nextButton->gameObject().SetActive(false);
  }
  // Two stars fill the bar to about 0.67, three to 1.
  const float fill = static_cast<float>(CommonUtil::LevelStarsNumberEnumToIntNumber(starsNumber)) / 3.0f;
  StartCoroutine(RunStarsFillImage(fill));
  for (const auto& burst : celebration)
    if (burst) burst->Play();
  StartCoroutine(Celebrate());
}

// Gives null for a slot out of range, an empty slot or one without the child, so callers test the
// result and skip it.
Engine::Transform* WinDialog::StarOn(size_t slot) const {
  return slot < stars.size() && stars[slot] ? stars[slot]->Find("StarOn") : nullptr;
}

// With three stars and the default timings, stars land 0.45, 0.80 and 1.15 seconds in, and the
// score counts from 0.45 to 1.45.
Engine::Routine WinDialog::Celebrate() {
  // The earned stars wait hidden and the score at 0 while the dialog opens.
  const int earned = std::max(0, CommonUtil::LevelStarsNumberEnumToIntNumber(starsNumber));
  for (size_t i = 0; i < stars.size(); ++i)
    if (Engine::Transform* on = StarOn(i)) on->gameObject().SetActive(false);
  if (levelScore) levelScore->SetText(FormatScore(0.0f));
  co_await Engine::Wait(firstStarDelay);
  // Started as its own coroutine so that it runs beside the stars, and also when none were earned.
  StartCoroutine(CountScore());
  for (size_t i = 0; i < stars.size() && static_cast<int>(i) < earned; ++i) {
    if (i > 0) co_await Engine::Wait(starInterval);
    // Not awaited, so starInterval runs from the start of one landing to the start of the next.
    if (Engine::Transform* on = StarOn(i)) StartCoroutine(LandStar(on));
  }
}

Engine::Routine WinDialog::LandStar(Engine::Transform* starOn) {
  // The landing spans several frames, so the star is held by a Ref, and the loop ends if that
  // becomes empty.
  Engine::Ref<Engine::Transform> star(starOn);
  star->gameObject().SetActive(true);
  if (auto* audio = Utility::AudioSources::instance.get()) audio->PlaySFXClip(audio->winStarSFX, false);
  for (float t = 0.0f; star; t += time().deltaTime()) {
    // A duration of zero or less settles the star in the first pass and avoids the division. With
    // the default scale of 2.2, halfway through (k = 0.5) the size is 1 + 1.2 * 0.25 = 1.3.
    const float k = starLandSeconds > 0.0f ? std::min(1.0f, t / starLandSeconds) : 1.0f;
    // Falls in fast and eases to rest.
    const float s = 1.0f + (starLandScale - 1.0f) * (1.0f - k) * (1.0f - k);
    star->SetLocalScale({s, s, 1.0f});
    // Tested after the scale is set, so the star ends at exactly 1.
    if (k >= 1.0f) co_return;
    co_await Engine::NextFrame();
  }
}

Engine::Routine WinDialog::CountScore() {
  // Read once as the count starts; a SetScore during the count does not change where it ends.
  const float target = score_;
  for (float t = 0.0f;; t += time().deltaTime()) {
    // Halfway to 1250 the text reads 625; halfway to 12.5 it reads 6, and the last frame 12.5.
    const float k = scoreCountSeconds > 0.0f ? std::min(1.0f, t / scoreCountSeconds) : 1.0f;
    // Whole steps while counting; the last frame shows the score exactly as SetScore did.
    if (levelScore) levelScore->SetText(FormatScore(k >= 1.0f ? target : std::floor(target * k)));
    if (k >= 1.0f) co_return;
    co_await Engine::NextFrame();
  }
}

Engine::Routine WinDialog::RunStarsFillImage(float value) {
  co_await Engine::Wait(kStarsBarDelay);
  if (!starsSlide) co_return;
  // The range is set before Run so that the fill starts from empty each time the dialog opens.
  starsSlide->fromValue = 0.0f;
  starsSlide->toValue = value;
  starsSlide->Run();
}

// Ids start at 1, so the last id equals the number of levels. Without a catalogue the answer is
// false and the next button stays.
bool WinDialog::IsLastLevel() {
  const auto* catalogue = Utility::LevelsManager::instance.get();
  return catalogue &&
         Utility::LevelsManager::Level::SelectedLevelID == static_cast<int>(catalogue->levels.size());
}

void WinDialog::Hide() {
  BlackArea::instance->Hide();
  // Ends a celebration still under way, so no star lands and no count goes on after closing.
  StopAllCoroutines();
  if (WinDialogAnimator) WinDialogAnimator->SetBool("Running", false);
  visible = false;
  // The dialog's advertisement is hidden before SceneStartup is asked for its own, so the hide
  // call does not follow the new request.
  if (auto* ads = Utility::AdsManager::instance.get()) ads->HideAdvertisment();
  if (auto* startup = runtime().FindObjectOfType<SceneStartup>()) startup->ShowAd();
  SetActiveFalse();
}

void WinDialog::SetActiveTrue() { gameObject().SetActive(true); }
void WinDialog::SetActiveFalse() { gameObject().SetActive(false); }

// `score_` and the static instance are left out: the score comes in through SetScore and the
// instance through Awake.
ENGINE_REGISTER(WinDialog) {
  type.Field("WinDialogAnimator", &WinDialog::WinDialogAnimator);
  type.Field("levelTitle", &WinDialog::levelTitle);
  type.Field("levelScore", &WinDialog::levelScore);
  type.Field("nextButton", &WinDialog::nextButton);
  type.Field("retryButton", &WinDialog::retryButton);
  type.Field("starsSlide", &WinDialog::starsSlide);
  type.Field("visible", &WinDialog::visible);
  type.Field("starsNumber", &WinDialog::starsNumber);
  type.Field("stars", &WinDialog::stars);
  type.Field("celebration", &WinDialog::celebration);
  type.Field("firstStarDelay", &WinDialog::firstStarDelay);
  type.Field("starInterval", &WinDialog::starInterval);
  type.Field("starLandScale", &WinDialog::starLandScale);
  type.Field("starLandSeconds", &WinDialog::starLandSeconds);
  type.Field("scoreCountSeconds", &WinDialog::scoreCountSeconds);
  type.Method("Show", &WinDialog::Show);
  type.Method("Hide", &WinDialog::Hide);
  type.Method("SetActiveTrue", &WinDialog::SetActiveTrue);
  type.Method("SetActiveFalse", &WinDialog::SetActiveFalse);
  type.Method("SetLevelTitle", &WinDialog::SetLevelTitle);
  type.Method("SetScore", &WinDialog::SetScore);
  type.Method("SetStars", &WinDialog::SetStars);
}

}  // namespace Swatfall::Game
