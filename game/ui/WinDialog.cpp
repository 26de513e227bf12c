#include "game/ui/WinDialog.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/anim/Animator.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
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
constexpr float kStarsBarDelay = 0.2f;
}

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

std::string WinDialog::FormatScore(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  return buffer;
}

void WinDialog::SetScore(float value) {
  if (levelScore) levelScore->SetText(FormatScore(value));
}

void WinDialog::SetStars(StarsNumber value) {
  starsNumber = value;
  if (stars.size() < 3)
    throw std::runtime_error("WinDialog on \"" + gameObject().Path() + "\" needs three star slots, has " +
                             std::to_string(stars.size()));
  CommonUtil::SetStarsRating(value, stars[0].get(), stars[1].get(), stars[2].get());
}

void WinDialog::Show() {
  if (!WinDialogAnimator) return;
  SetActiveTrue();
  if (auto* audio = Utility::AudioSources::instance.get()) audio->PlaySFXClip(audio->completedSFX, false);
  BlackArea::instance->Show();
  WinDialogAnimator->SetTrigger("Running");
  if (auto* ads = Utility::AdsManager::instance.get())
    ads->ShowAdvertisment(Utility::AdPackage::AdEvent::Event::ON_SHOW_WIN_DIALOG, nullptr);
  visible = true;
  if (IsLastLevel() && nextButton && nextButton->gameObject().activeSelf()) {
    if (retryButton && retryButton->isRect() && nextButton->isRect()) {
      auto& next = static_cast<Engine::RectTransform&>(*nextButton);
      auto& retry = static_cast<Engine::RectTransform&>(*retryButton);
      retry.SetAnchorMin(next.anchorMin());
      retry.SetAnchorMax(next.anchorMax());
      retry.SetAnchoredPosition(next.anchoredPosition());
    }
    nextButton->gameObject().SetActive(false);
  }
  const float fill = static_cast<float>(CommonUtil::LevelStarsNumberEnumToIntNumber(starsNumber)) / 3.0f;
  StartCoroutine(RunStarsFillImage(fill));
}

Engine::Routine WinDialog::RunStarsFillImage(float value) {
  co_await Engine::Wait(kStarsBarDelay);
  if (!starsSlide) co_return;
  starsSlide->fromValue = 0.0f;
  starsSlide->toValue = value;
  starsSlide->Run();
}

bool WinDialog::IsLastLevel() {
  const auto* catalogue = Utility::LevelsManager::instance.get();
  return catalogue &&
         Utility::LevelsManager::Level::SelectedLevelID == static_cast<int>(catalogue->levels.size());
}

void WinDialog::Hide() {
  BlackArea::instance->Hide();
  StopAllCoroutines();
  if (WinDialogAnimator) WinDialogAnimator->SetBool("Running", false);
  visible = false;
  if (auto* ads = Utility::AdsManager::instance.get()) ads->HideAdvertisment();
  if (auto* startup = runtime().FindObjectOfType<SceneStartup>()) startup->ShowAd();
  SetActiveFalse();
}

void WinDialog::SetActiveTrue() { gameObject().SetActive(true); }
void WinDialog::SetActiveFalse() { gameObject().SetActive(false); }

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
  type.Method("Show", &WinDialog::Show);
  type.Method("Hide", &WinDialog::Hide);
  type.Method("SetActiveTrue", &WinDialog::SetActiveTrue);
  type.Method("SetActiveFalse", &WinDialog::SetActiveFalse);
  type.Method("SetLevelTitle", &WinDialog::SetLevelTitle);
  type.Method("SetScore", &WinDialog::SetScore);
  type.Method("SetStars", &WinDialog::SetStars);
}

}  // namespace Swatfall::Game
