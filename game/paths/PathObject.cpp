/*
 * Handles what happens to a creature when it is hit: scoring, the way it disappears, its effects
 * and the sound. OnHit leads: it marks the creature as being destroyed, scores it as wanted or
 * unwanted through GameManager, switches off its collider and animator, then squashes it or
 * removes it at once, and finally lets the manager check whether the level is complete. Path fills
 * in the target fields at spawning, and ScoreWanted relies on that index. The remaining methods
 * pass movement on to the PathObjectMove component or take the creature apart.
 */
#include "game/paths/PathObject.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Random.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "game/paths/PathObjectMove.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/ScoreEffectPlacement.hpp"
#include "game/play/TargetScore.hpp"
#include "utility/AudioSources.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

using Utility::AudioSources;
using Utility::LevelsManager;

namespace {

constexpr int kWantedPoints = 10;
constexpr int kUnwantedPenalty = 5;
// A squashed creature stays for 2 seconds and its explosion begins after 1.9, so the burst starts
// just before the body goes.
constexpr float kSmashLingerSeconds = 2.0f;
constexpr float kExplosionDelaySeconds = 1.9f;
// Counted from the hit, so it includes the delay: about 1.1 of the 3 seconds remain for the burst
// itself.
constexpr float kExplosionLifeSeconds = 3.0f;

}  // namespace

// Looks both components up once. Either may be absent, so the methods that use these references
// test them first.
void PathObject::Awake() {
  animatorComp = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
  pathObjectMove = Engine::Ref<PathObjectMove>(GetComponent<PathObjectMove>());
}

void PathObject::OnDestroy() {
  // Takes the creature out of the pool whichever way it was destroyed, which also makes room under
  // Path's limit on living creatures. Paths may already be gone when a scene closes, hence the
  // test.
  if (Paths::instance) Paths::instance->DeleteByIntanceID(GetInstanceID());
}

// ---- the hit ---------------------------------------------------------------------------------

void PathObject::OnHit(DestroyMode destroyMode,
                       const std::vector<Engine::Ref<Engine::GameObject>>& destroyEffects,
                       bool playDestroySFX) {
  GameManager& gm = *GameManager::instance;
  // Taken before the creature is stopped, rescaled or destroyed, so the score and hit effects
  // share the spot of the hit.
  const Engine::Vector3 position = transform().position();
  // From here on Move does nothing, so a squashed creature isn't set walking again while it
  // lingers.
  isDestroying = true;

  // An index of -1 means no target was assigned; such a creature counts as unwanted even when
  // isTarget is set.
  const bool wanted = isTarget && targetIndex != -1;
  if (wanted)
    ScoreWanted(position);
  else
    ScoreUnwanted(position);

  // Untouchable from now on; the animation freezes.
  if (auto* collider = GetComponent<Engine::Collider2D>()) collider->SetEnabled(false);
  if (animatorComp) animatorComp->SetEnabled(false);

  // Settled before the branches below, so they and ApplyEffect see SMASH or RAY, each drawn half
  // the time.
  if (destroyMode == DestroyMode::RANDOM)
    destroyMode = Engine::Random::Range(0, 2) == 0 ? DestroyMode::SMASH : DestroyMode::RAY;
  // Stays -1 for NONE: ApplyEffect then shows nothing, and the creature isn't destroyed here,
  // though it has been scored and can't be touched.
  int effectIndex = -1;
  if (destroyMode == DestroyMode::SMASH) {
    Engine::Vector3 s = transform().localScale();
    // Only x is stretched. AttachSmashEffect counts on y still holding the unstretched scale.
    transform().SetLocalScale({s.x * kSmashStretchX, s.y, s.z});
    if (pathObjectMove) pathObjectMove->Stop();
    if (squashedSprite)
      if (auto* sr = GetComponent<Engine::SpriteRenderer>()) sr->SetSprite(squashedSprite);
    // Delayed so that the squashed body stays visible and the smash effect has a parent to hang
    // on.
    runtime().Destroy(&gameObject(), kSmashLingerSeconds);
    effectIndex = kSmashEffect;
  } else if (destroyMode == DestroyMode::RAY) {
    runtime().Destroy(&gameObject());
    effectIndex = kRayEffect;
  }
  ApplyEffect(destroyMode, effectIndex, destroyEffects, position);

  // A missing sound player only costs the sound, never the level check below.
  // A wrong squash answers with its own buzz instead of the splat.
  if (playDestroySFX && AudioSources::instance) {
    if (wanted || !AudioSources::instance->wrongSquashSFX)
      AudioSources::instance->PlayDestroySFX();
    else
      AudioSources::instance->PlayWrongSquashSFX();
  }
  // Has to follow the scoring above, which changes the counters, the score and the lives.
  gm.CheckLevelComplete();
}

void PathObject::ScoreWanted(Engine::Vector3 position) {
  GameManager& gm = *GameManager::instance;
  // The index comes from the level's targets, while the counters belong to the screen. A mismatch
  // raises an error that names the creature instead of reading past the list.
  if (targetIndex < 0 || static_cast<size_t>(targetIndex) >= gm.targetsScore.size())
    throw std::out_of_range("creature \"" + gameObject().name() + "\" has target index " +
                            std::to_string(targetIndex) + " but the level shows " +
                            std::to_string(gm.targetsScore.size()) + " target counters");
  TargetScore& counter = *gm.targetsScore[static_cast<size_t>(targetIndex)];
  // Once a counter is full, further creatures of that kind leave it and its cover unchanged but
  // still earn the points below.
  if (!counter.IsFull()) {
    LevelsManager::Level* level = LevelsManager::instance->GetCurrentLevel();
    if (!level || static_cast<size_t>(targetIndex) >= level->targets.size())
      throw std::out_of_range("creature \"" + gameObject().name() + "\": the current level has no target " +
                              std::to_string(targetIndex));
    const float count = static_cast<float>(level->targets[static_cast<size_t>(targetIndex)].count);
    // Every catch uncovers an equal part: with a count of 4 the fill drops by 0.25 each time, from
    // 1 to 0 over four catches.
    if (counter.cover) counter.cover->SetFillAmount(counter.cover->fillAmount() - 1.0f / count);
    counter.IncrementValue();
  }
  SpawnScoreEffect(gm.scoreBonusEffect, "scoreBonusEffect", position);
  // Passes the bounds 0 and kMaxScore along with the bonus, so the sum is held within the score's
  // range.
  gm.levelScore =
      Utility::CommonUtil::AddClamped(gm.levelScore, kWantedPoints, 0, Utility::DataManager::kMaxScore);
  gm.SetScoreText(gm.levelScore);
}

void PathObject::ScoreUnwanted(Engine::Vector3 position) {
  GameManager& gm = *GameManager::instance;
  GameManager::Vibrate();
  SpawnScoreEffect(gm.scorePenaltyEffect, "scorePenaltyEffect", position);
  // The score never drops below zero: 3 points less the penalty of 5 leaves 0.
  gm.levelScore = std::max(gm.levelScore - kUnwantedPenalty, 0);
  gm.SetScoreText(gm.levelScore);
  gm.currentLives -= 1;
  gm.SetLivesFillValue(gm.currentLives);
  // Tests for exactly zero, after the display is updated. Another wrong hit afterwards takes the
  // lives to -1 and doesn't call the handler a second time.
  if (gm.currentLives == 0) gm.OnLivesEqualsZero();
}

// The field name only serves the warning, which tells the designer which setting is empty; the
// score changes whether or not the effect can be shown.
void PathObject::SpawnScoreEffect(const Engine::Ref<Engine::GameObject>& effect, const char* field,
                                  Engine::Vector3 position) {
  if (!effect) {
    Engine::Log::Warning(std::string("GameManager.") + field + " is not set: no score effect shown");
    return;
  }
  if (Engine::GameObject* fx = runtime().Instantiate(*effect, position, {0.0f, 0.0f, 0.0f}))
    KeepScoreEffectInView(*fx);
}

// ---- effects ---------------------------------------------------------------------------------

void PathObject::ApplyEffect(DestroyMode mode, int effectIndex,
                             const std::vector<Engine::Ref<Engine::GameObject>>& effects,
                             Engine::Vector3 position) {
  // The index is a position in the caller's list. A list that is too short, an empty entry or the
  // -1 of NONE simply means no effect.
  if (effectIndex < 0 || static_cast<size_t>(effectIndex) >= effects.size()) return;
  const auto& entry = effects[static_cast<size_t>(effectIndex)];
  if (!entry) return;
  Engine::GameObject* fx = runtime().Instantiate(*entry, {position.x, position.y, 0.0f}, {0.0f, 0.0f, 0.0f});
  // Only a smash has a lingering body to attach to. In the RAY case the creature is already marked
  // for destruction, so its effect stays on its own in the scene.
  if (fx && mode == DestroyMode::SMASH) AttachSmashEffect(*fx, position);
}

void PathObject::AttachSmashEffect(Engine::GameObject& fx, Engine::Vector3 position) {
  // The explosion outlives the squashed creature, so it leaves the effect first.
  if (Engine::GameObject* bug = fx.FindChild("BugExplosion")) {
    // Detaching comes before the position is set, so the explosion is placed in the world and no
    // longer follows the effect.
    bug->transform().SetParent(nullptr, true);
    bug->transform().SetPosition(position);
    // No longer a child of anything that gets destroyed, it needs a removal time of its own.
    runtime().Destroy(bug, kExplosionLifeSeconds);
    if (auto* ps = bug->GetComponent<Engine::ParticleSystem>())
      ps->startDelay = kExplosionDelaySeconds;
    else
      Engine::Log::Error("Smash effect \"" + fx.name() + "\": its BugExplosion child has no ParticleSystem");
  } else {
    Engine::Log::Error("Smash effect \"" + fx.name() + "\" has no direct child named \"BugExplosion\"");
  }
  // Uses the same delay as the particles, so sound and burst begin together.
  if (AudioSources::instance) AudioSources::instance->Invoke("PlayObjectExplodeSFX", kExplosionDelaySeconds);

  fx.transform().SetParent(&transform(), true);
  const Engine::Vector3 s = transform().localScale();
  // Takes y for both axes because OnHit has already stretched x; using x here would widen the
  // splash. A creature with local scale y = 1 gives exactly kSmashEffectScale on both.
  fx.transform().SetLocalScale({s.y * kSmashEffectScale, s.y * kSmashEffectScale, s.z});
  if (auto* rect = dynamic_cast<Engine::RectTransform*>(&fx.transform())) {
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
  }
  fx.transform().SetAsFirstSibling();  // drawn behind the creature's other children
}

// ---- the rest --------------------------------------------------------------------------------

void PathObject::DestroyInstance() {
  isDestroying = true;
  runtime().Destroy(&gameObject());
}

void PathObject::SetAnimatorSpeed(float speed) {
  if (animatorComp) animatorComp->speed = speed;
}

void PathObject::CreateTrailEffect(const Engine::Ref<Engine::GameObject>& effect) {
  // Path offers its trail to every creature it spawns; the test here keeps it to the flying ones.
  if (type != Type::FLY || !effect) return;
  runtime().Instantiate(*effect, &transform(), false);
}

void PathObject::Move() {
  // Ignored once the creature is being destroyed, while Stop below works at any time.
  if (!isDestroying && pathObjectMove) pathObjectMove->Move();
}

void PathObject::Stop() {
  if (pathObjectMove) pathObjectMove->Stop();
}

// Strips the creature down to its game object: animator, box collider, rigid body, this component
// and the mover go, while the object and its other components, such as a sprite renderer, stay.
void PathObject::ReleaseResources() {
  Engine::Runtime& rt = runtime();
  if (animatorComp) rt.Destroy(animatorComp.get());
  if (auto* box = GetComponent<Engine::BoxCollider2D>()) rt.Destroy(box);
  if (auto* body = GetComponent<Engine::Rigidbody2D>()) rt.Destroy(body);
  // Looked up before this component is destroyed, because the lookup goes through it.
  PathObjectMove* mover = GetComponent<PathObjectMove>();
  rt.Destroy(this);
  if (mover) rt.Destroy(mover);
}

// Enum values are registered under their names, so content can write "SMASH" instead of a number.
// The methods listed can be reached by name too; OnHit is not among them.
ENGINE_REGISTER(PathObject) {
  Engine::RegisterEnum<PathObject::Type>("PathObject.Type", {{"FLY", 0}, {"GROUND", 1}});
  Engine::RegisterEnum<PathObject::DestroyMode>("PathObject.DestroyMode",
                                                {{"RAY", 0}, {"SMASH", 1}, {"RANDOM", 2}, {"NONE", 3}});
  type.Field("type", &PathObject::type);
  // A component literal's own "type" key names the component, so templates author the kind as
  // "objectType"; "type" still works in overrides and for the automation driver.
  type.Field("objectType", &PathObject::type);
  type.Field("isTarget", &PathObject::isTarget);
  type.Field("targetIndex", &PathObject::targetIndex);
  type.Field("pathObjectMove", &PathObject::pathObjectMove);
  type.Field("squashedSprite", &PathObject::squashedSprite);
  type.Method("DestroyInstance", &PathObject::DestroyInstance);
  type.Method("SetAnimatorSpeed", &PathObject::SetAnimatorSpeed);
  type.Method("Move", &PathObject::Move);
  type.Method("Stop", &PathObject::Stop);
  type.Method("ReleaseResources", &PathObject::ReleaseResources);
}

}  // namespace Swatfall::Game
