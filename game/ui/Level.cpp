/*
 * Sets up one tile of the level list: the tile takes its number from its object's name, finds its
 * child widgets, wires its button and then takes on the look its record in the level catalogue
 * calls for. Start runs Init itself or, if the Levels controller has yet to start, leaves that for
 * later. During play Init does its work once; outside play, Start and Update repeat only the
 * finding and numbering. ApplyRecord chooses between unlocked, locked and unavailable, and an
 * accepted press goes to the UIEvents hub with the tile's number.
 */
#include "game/ui/Level.hpp"

#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/Levels.hpp"
#include "game/ui/UIEvents.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/TemplatesManager.hpp"

namespace Swatfall::Game {

using Utility::LevelsManager;

namespace {
constexpr float kYouHereRise = 0.88f;  // world units above the highlight's centre
// A locked tile's padlock fills its upper part; the number sits small in the band below it.
constexpr float kLockedNumberScale = 0.46f;
constexpr float kLockedNumberDrop = 55.0f;  // canvas px below the authored place
const Engine::Color kLockedNumberColor{0.29f, 0.22f, 0.34f, 1.0f};

// The cast keeps non-ASCII bytes from reaching std::isspace as negative values, for which it is
// undefined.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Null both when the path finds no child and when the child lacks the component.
template <class T>
T* ChildComponent(const Engine::Transform& root, std::string_view path) {
  Engine::Transform* child = root.Find(path);
  return child ? child->gameObject().GetComponent<T>() : nullptr;
}

// `who` opens the error text, so the log tells which tile needed the controller.
Levels& Controller(const std::string& who) {
  Levels* controller = Levels::instance.get();
  if (!controller) throw std::runtime_error(who + ": the scene has no Levels controller");
  return *controller;
}
}  // namespace

// Reads the piece between the first dash and the next one, if any: "Level-12" gives 12 and
// "Level-3-b" gives 3. A name without a dash throws, while a piece that is not a whole number
// gives nullopt. As the piece is cut at a dash, it can hold no minus sign: "Level--5" leaves an
// empty piece and gives nullopt, so the result is never negative.
std::optional<int> Level::ParseID(std::string_view name) {
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) throw std::invalid_argument("no \"-\" in the name");
  std::string_view piece = name.substr(dash + 1);
  piece = piece.substr(0, piece.find('-'));
  while (!piece.empty() && IsSpace(piece.front())) piece.remove_prefix(1);
  while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
  // from_chars takes a minus sign but not a plus one.
  if (!piece.empty() && piece.front() == '+') {
    piece.remove_prefix(1);
    if (piece.empty() || piece.front() == '-') return std::nullopt;
  }
  int value = 0;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // The whole piece has to be used up: "12x" stops early and a number too large for an int sets
  // the error code, and both give nullopt.
  if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
  return value;
}

void Level::Start() {
  // The controller's start-up comes first; it starts the buttons it found once it is done.
  if (Levels* controller = Levels::instance.get();
      controller && controller->isActiveAndEnabled() && !controller->started()) {
    waiting_ = true;
    return;
  }
  // Reached when there is no controller, when it is not active and enabled, or when it has already
  // started.
  Init();
}

void Level::Update() {
  // Outside play the object can be renamed or gain children at any time, so references and number
  // are refreshed on each update.
  if (Engine::Application::isPlaying()) return;
  FindReferences();
  ReadNumber();
}

void Level::Init() {
  if (!Engine::Application::isPlaying()) {
    FindReferences();
    ReadNumber();
    return;
  }
  if (initialised_) return;
  // Set before the work, so a tile whose set-up throws is not set up a second time.
  initialised_ = true;
  // The order matters: ReadNumber needs the number text and the button found here, and ApplyRecord
  // needs the ID that ReadNumber sets.
  FindReferences();
  ReadNumber();
  ApplyRecord();
}

void Level::FindReferences() {
  const Engine::Transform& t = transform();
  // Only empty references are looked up, so authored ones are kept, and a child still missing is
  // searched for again on the next call.
  if (!button) button = Engine::Ref<Engine::Transform>(t.Find("Button"));
  if (!numberText) numberText = Engine::Ref<Engine::Text>(ChildComponent<Engine::Text>(t, "Number"));
  if (!starOne) starOne = Engine::Ref<Engine::Image>(ChildComponent<Engine::Image>(t, "Stars/StarOne"));
  if (!starTwo) starTwo = Engine::Ref<Engine::Image>(ChildComponent<Engine::Image>(t, "Stars/StarTwo"));
  if (!starThree) starThree = Engine::Ref<Engine::Image>(ChildComponent<Engine::Image>(t, "Stars/StarThree"));
  if (!unavailableNote)
    if (Engine::Transform* note = t.Find("Unavailable"))
      unavailableNote = Engine::Ref<Engine::GameObject>(&note->gameObject());
}

// A name whose piece is not a number leaves ID as it was and logs a warning, but the button is
// still wired. A name without a dash, or a tile without a button, ends in the error log instead.
void Level::ReadNumber() {
  const std::string& name = gameObject().name();
  try {
    if (const std::optional<int> id = ParseID(name)) {
      ID = *id;
      if (numberText)
        numberText->SetText(std::to_string(ID));
      else
        Engine::Log::Warning(name + ":Number text reference is undefined");
    } else {
      Engine::Log::Warning(name + ":Wrong ID for this level");
    }
    AddPressListener();
  } catch (const std::exception&) {
    Engine::Log::Error(name + ":Wrong level name, use standard name <b>Level-ID</b>");
  }
}

void Level::AddPressListener() {
  Engine::Button* pressable = button ? button->gameObject().GetComponent<Engine::Button>() : nullptr;
  // Checked before listening_ is set, so a tile whose button turns up later can still be wired by
  // another call.
  if (!pressable) throw std::runtime_error("no button");
  // Authoring-time ticks repeat this step; one listener is enough.
  if (listening_) return;
  listening_ = true;
  // The listener holds a Ref and tests it on each press, rather than capturing `this`, which could
  // outlive the tile.
  pressable->onClick.AddListener([self = Engine::Ref<Level>(this)] {
    if (const Level* level = self.get()) level->OnPressed();
  });
  // A locked button refuses the press; the screen's authored answer (a sound, a dialog) runs.
  pressable->onRefusedClick.AddListener([self = Engine::Ref<Level>(this)] {
    const Level* level = self.get();
    // Tested before the lock because an unavailable level may be locked too; it then only logs,
    // and the locked-level answer does not run.
    if (level && level->isUnavailable) {
      Engine::Log::Warning("Level " + std::to_string(level->ID) +
                           " cannot be started (see the content faults above)");
      return;
    }
    if (level && level->isLocked && Levels::instance) Levels::instance->onLockedLevelClick.Invoke();
  });
}

void Level::OnPressed() const {
  UIEvents* hub = UIEvents::instance.get();
  if (!hub)
    throw std::runtime_error(gameObject().name() + ": the scene has no UIEvents to open the level with");
  // The number as it is now, not as it was when the listener was added.
  hub->ShowPlayConfirmDialog(ID);
}

void Level::ApplyRecord() {
  const std::string& name = gameObject().name();
  LevelsManager* catalogue = LevelsManager::instance.get();
  if (!catalogue) throw std::runtime_error(name + ": there is no level catalogue (LevelsManager) to show");
  // IDs count from 1 and the list from 0: with 30 levels, IDs 1 to 30 use entries 0 to 29. Any
  // other ID leaves the tile as authored.
  if (ID <= 0 || ID > static_cast<int>(catalogue->levels.size())) return;
  const LevelsManager::Level& record = catalogue->levels[static_cast<size_t>(ID - 1)];
  if (record.isLastRreached) {
    Controller(name).MoveNearByLevel(*this);
    // The flag is static, shared by all tiles, and is read before it is cleared. While it is set,
    // the list is still to glide to this tile and no highlight is made here; once cleared, the
    // next set-up that meets the last reached level makes the highlight directly.
    if (!Levels::lerpToLastReached) CreateHighLight();
    Levels::lerpToLastReached = false;
  }
  isLocked = record.isLocked;
  // Comes before the lock test, so a level that cannot be played shows as unavailable whether it
  // is locked or not.
  if (!record.playable()) {
    ShowUnavailable();
  } else if (isLocked) {
    SetLocked();
  } else {
    const Levels& controller = Controller(name);
    Utility::CommonUtil::SetStarsRating(record.starsNumber, starOne.get(), starTwo.get(), starThree.get(),
                                        controller.starOn, controller.starOff);
    SetUnLocked();
  }
}

void Level::ShowUnavailable() {
  isUnavailable = true;
  // The locked look also makes the button non-interactable, which sends presses to the
  // refused-click listener.
  SetTileLook(true);
  // The star group has no reference of its own; it is reached as the parent of the first star.
  if (starOne)
    if (Engine::Transform* stars = starOne->transform().parent()) stars->gameObject().SetActive(false);
  if (unavailableNote)
    unavailableNote->SetActive(true);
  else
    Engine::Log::Warning(gameObject().name() +
                         ": no \"Unavailable\" note to show that its level cannot be played");
}

void Level::SetLocked() { SetTileLook(true); }
void Level::SetUnLocked() { SetTileLook(false); }

// Swaps the tile's sprite, its button's interactable state and the look of its number together.
// Throws if the controller, the button reference or one of the two components on the button's
// object is missing.
void Level::SetTileLook(bool locked) {
  const std::string& name = gameObject().name();
  const Levels& controller = Controller(name);
  if (!button) throw std::runtime_error(name + ": no \"Button\" to show the lock on");
  Engine::GameObject& tile = button->gameObject();
  auto* image = tile.GetComponent<Engine::Image>();
  auto* pressable = tile.GetComponent<Engine::Button>();
  if (!image || !pressable) throw std::runtime_error("\"" + tile.Path() + "\" needs an Image and a Button");
  image->sprite = locked ? controller.levelLocked : controller.levelUnLocked;
  pressable->interactable = !locked;
  SetNumberLook(locked);
}

void Level::SetNumberLook(bool locked) {
  if (!numberText) return;
  auto* rect = dynamic_cast<Engine::RectTransform*>(&numberText->transform());
  // Captured on the first call, before anything is changed, so that each later look is worked out
  // from the authored values. An authored font size of 100 becomes 46 when locked and is still 46
  // if locked again; scaling the current size would give 21. Unlocking puts back size, colour and
  // position.
  if (!authoredNumber_)
    authoredNumber_ = NumberLook{numberText->fontSize, rect ? rect->anchoredPosition() : Engine::Vector2{},
                                 numberText->color};
  const NumberLook& a = *authoredNumber_;
  numberText->fontSize =
      locked ? static_cast<int>(static_cast<float>(a.fontSize) * kLockedNumberScale) : a.fontSize;
  numberText->color = locked ? kLockedNumberColor : a.color;
  if (rect)
    rect->SetAnchoredPosition(locked ? Engine::Vector2{a.position.x, a.position.y - kLockedNumberDrop}
                                     : a.position);
}

void Level::CreateHighLight() {
  Engine::Transform& tile = transform();
  // Finds the copy by the name given to it further down, so a second call adds no second
  // highlight.
  if (tile.Find("HighLight")) return;
  Utility::TemplatesManager* templates = Utility::TemplatesManager::instance.get();
  const Engine::GameObject* highLightTemplate = templates ? templates->highLightTemplate.get() : nullptr;
  if (!highLightTemplate) {
    Engine::Log::Warning("HighLight template is undefined in Levels component");
    return;
  }
  Engine::GameObject* highLight = runtime().Instantiate(*highLightTemplate, {0, 0, 0}, {0, 0, 0});
  if (!highLight)
    throw std::runtime_error(gameObject().name() + ": the highlight template could not be copied");
  Engine::Transform& glow = highLight->transform();
  glow.SetParent(&tile, true);
  // First among the tile's children, so the tile's other children are drawn over the glow.
  glow.SetAsFirstSibling();
  highLight->SetName("HighLight");
  if (glow.isRect()) {
    auto& rect = static_cast<Engine::RectTransform&>(glow);
    rect.SetAnchoredPosition({0, 0});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
  }
  glow.SetLocalScale({1, 1, 1});

  Engine::Transform* marker = glow.Find("YouHere");
  if (!marker) throw std::runtime_error("the highlight template has no child \"YouHere\"");
  // The marker leaves the glow for the tile's own parent and becomes the last sibling there, so
  // neighbouring tiles do not cover it.
  marker->SetParent(tile.parent(), true);
  marker->SetLocalScale({1, 1, 1});
  const Engine::Vector3 centre = glow.position();
  // Set in world space after the change of parent, from the glow's centre: a centre at y 2.0 puts
  // the marker at 2.88.
  marker->SetPosition({centre.x, centre.y + kYouHereRise, centre.z});
  marker->SetAsLastSibling();
}

void Level::HideResources() {
  // resourcesVisible records the last state applied, so repeated calls in the same direction touch
  // no objects.
  if (!resourcesVisible) return;
  SetResourcesActive(false);
  resourcesVisible = false;
}

void Level::ShowResources() {
  if (resourcesVisible) return;
  SetResourcesActive(true);
  resourcesVisible = true;
}

void Level::SetResourcesActive(bool on) {
  if (button) button->gameObject().SetActive(on);
  if (numberText) numberText->gameObject().SetActive(on);
  // The two isUnavailable tests keep the tile's look when its resources return: without them
  // ShowResources would bring the stars back on an unavailable tile, or put the note on a playable
  // one.
  if (starOne && !isUnavailable) {
    if (Engine::Transform* stars = starOne->transform().parent()) stars->gameObject().SetActive(on);
  }
  if (unavailableNote && isUnavailable) unavailableNote->SetActive(on);
}

ENGINE_REGISTER(Level) {
  type.Field("numberText", &Level::numberText);
  type.Field("starOne", &Level::starOne);
  type.Field("starTwo", &Level::starTwo);
  type.Field("starThree", &Level::starThree);
  type.Field("button", &Level::button);
  type.Field("unavailableNote", &Level::unavailableNote);
  type.Field("isLocked", &Level::isLocked);
  type.Field("isUnavailable", &Level::isUnavailable);
  type.Field("ID", &Level::ID);
  type.Field("resourcesVisible", &Level::resourcesVisible);
  type.Method("SetLocked", &Level::SetLocked);
  type.Method("SetUnLocked", &Level::SetUnLocked);
  type.Method("CreateHighLight", &Level::CreateHighLight);
  type.Method("HideResources", &Level::HideResources);
  type.Method("ShowResources", &Level::ShowResources);
}

}  // namespace Swatfall::Game
