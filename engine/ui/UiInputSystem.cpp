/*
 * Turns polled mouse state into pointer callbacks. OnBeginFrame updates the pointer data, casts
 * into the canvases and then runs Press, Move or Release. Press picks the press and drag handlers
 * once and keeps them in Refs; the later steps talk to those two, whatever lies under the pointer
 * by then. The callbacks share one event record, data_, and Cancel ends each press by clearing the
 * handlers and flags.
 */
#include "engine/ui/UiInputSystem.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/RectMask2D.hpp"

namespace Engine {

namespace {
IPointerHandler* AsHandler(const Ref<Component>& c) { return dynamic_cast<IPointerHandler*>(c.get()); }

// Tests the point against the object's own rect when it carries an enabled mask. HitNode asks
// before it descends, so a miss rules out the whole subtree.
bool MasksOut(const GameObject& go, Vector2 world) {
  if (!go.transform().isRect()) return false;
  for (const auto& c : go.components()) {
    if (!c->enabled()) continue;
    if (ComponentAs<Mask>(c.get()) || ComponentAs<RectMask2D>(c.get())) {
      const auto& rt = static_cast<const RectTransform&>(go.transform());
      return !rt.rect().Contains(rt.InverseTransformPoint(world));
    }
  }
  return false;
}

// Reverse draw order: children (last first) before the object's own graphics.
Graphic* HitNode(const GameObject& go, Vector2 world, bool isRoot) {
  if (!go.activeInHierarchy()) return nullptr;
  // A nested canvas that overrides sorting is not hit as part of its parent's tree; isRoot lets it
  // through when the walk starts at that canvas.
  if (!isRoot)
    if (const Canvas* c = go.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return nullptr;
  if (MasksOut(go, world)) return nullptr;
  const auto& children = go.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Graphic* g = HitNode(**it, world, false)) return g;
  const auto& comps = go.components();
  for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
    Graphic* g = ComponentAs<Graphic>(it->get());
    // A graphic that fails one of these tests does not block: the search goes on to whatever was
    // drawn beneath it.
    if (g && g->enabled() && g->raycastTarget && g->HitTest(world) && CanvasGroup::AllowsRaycasts(go))
      return g;
  }
  return nullptr;
}
}  // namespace

UiInputSystem& UiInputSystem::Install(Runtime& runtime) {
  if (auto* s = runtime.GetSystem<UiInputSystem>()) return *s;
  return runtime.AddSystem(std::make_unique<UiInputSystem>(runtime));
}

bool UiInputSystem::IsPointerOverUI(const Runtime& runtime) {
  const auto* s = runtime.GetSystem<UiInputSystem>();
  return s && s->IsPointerOverUI();
}

bool UiInputSystem::PressBeganOverUI(const Runtime& runtime) {
  const auto* s = runtime.GetSystem<UiInputSystem>();
  return s && s->PressBeganOverUI();
}

// Climbs from the graphic's object to the first active component that takes the asked kind of
// input. Press and drag are looked up separately, so a button inside a scroll list can get the
// press while the list gets the drag. A Selectable with interactable off still answers to
// HandlesPress, so the press stops there and does not reach a handler further up.
Component* UiInputSystem::NearestHandler(Graphic* from, bool press) {
  if (!from) return nullptr;
  for (GameObject* g = &from->gameObject(); g; g = g->parent()) {
    for (const auto& c : g->components()) {
      auto* h = dynamic_cast<IPointerHandler*>(c.get());
      if (h && !c->destroyed() && c->isActiveAndEnabled() && (press ? h->HandlesPress() : h->HandlesDrag()))
        return c.get();
    }
  }
  return nullptr;
}

UiInputSystem::Hit UiInputSystem::RaycastWorld(Vector2 world) const {
  std::vector<Canvas*> canvases;
  // The runtime keeps its list by type until the tree changes: a drag asks this every frame.
  for (Canvas* c : runtime_.FindObjectsOfType<Canvas>())
    if (c->enabled() && c->sortsOnItsOwn()) canvases.push_back(c);
  // Highest key first, so the first canvas with a hit settles the search.
  std::sort(canvases.begin(), canvases.end(),
            [](const Canvas* a, const Canvas* b) { return a->SortKey() > b->SortKey(); });
  const Camera* cam = Camera::main(runtime_);
  for (Canvas* c : canvases) {
    // Fitted before its tree is tested and its scale is read for the hit.
    if (cam) c->FitToCamera(*cam);
    if (Graphic* g = HitNode(c->gameObject(), world, true)) return {g, c->worldPerCanvasPixel()};
  }
  return {};
}

Graphic* UiInputSystem::Raycast(Vector2 screen) const {
  const Camera* cam = Camera::main(runtime_);
  if (!cam) return nullptr;
  return RaycastWorld(cam->ScreenToWorldPoint({screen.x, screen.y, 0.0f})).graphic;
}

void UiInputSystem::UpdatePointer(const Camera& camera) {
  const Vector3 screen = runtime_.input().mousePosition();
  const Vector3 world = camera.ScreenToWorldPoint(screen);
  const Vector2 now{world.x, world.y};
  data_.worldDelta = now - data_.worldPosition;
  data_.worldPosition = now;
  data_.screenPosition = {screen.x, screen.y};
}

void UiInputSystem::OnBeginFrame() {
  const Input& in = runtime_.input();
  pointerOverUi_ = false;
  const bool down = in.GetMouseButtonDown(), up = in.GetMouseButtonUp(), held = in.GetMouseButton();
  // Idle frames end here, after the flag was cleared, so a pointer hovering with no button down
  // does not count as over the UI.
  if (!down && !up && !held && !pressing_) return;
  const Camera* cam = Camera::main(runtime_);
  // With no main camera the pointer has no world position: the press is dropped without callbacks,
  // and a touch that starts now counts as off the UI.
  if (!cam) {
    if (down) pressOverUi_ = false;
    Cancel();
    return;
  }
  UpdatePointer(*cam);
  const Hit hit = RaycastWorld(data_.worldPosition);
  pointerOverUi_ = hit.graphic != nullptr;
  if (down) {
    pressOverUi_ = pointerOverUi_;
    // Drops what is left of an earlier press before the new one picks its handlers.
    Cancel();
    Press(hit);
  } else if (pressing_) {
    Move();
  }
  // Not an else branch: a tap that goes down and up within one frame is pressed and released here
  // in the same call.
  if (up && pressing_) Release();
}

void UiInputSystem::Press(const Hit& hit) {
  data_.pressWorldPosition = data_.worldPosition;
  // Idle frames skip UpdatePointer, so the delta would otherwise hold the jump from the previous
  // touch.
  data_.worldDelta = {};
  data_.dragging = false;
  pressHandler_ = NearestHandler(hit.graphic, true);
  dragHandler_ = NearestHandler(hit.graphic, false);
  // False when nothing under the pointer handles input; Move and Release are then skipped, though
  // pressOverUi_ can still be true.
  pressing_ = pressHandler_ || dragHandler_;
  eligibleForClick_ = true;
  // Converted to world units because Move measures there: 10 canvas pixels at 0.01 world units
  // each give 0.1.
  thresholdWorld_ = dragThreshold * hit.worldPerCanvasPixel;
  if (IPointerHandler* h = AsHandler(pressHandler_))
    runtime_.Guard("OnPointerDown", pressHandler_.get(), [&] { h->OnPointerDown(data_); });
  if (IPointerHandler* h = AsHandler(dragHandler_))
    runtime_.Guard("OnInitializePotentialDrag", dragHandler_.get(),
                   [&] { h->OnInitializePotentialDrag(data_); });
}

void UiInputSystem::Move() {
  IPointerHandler* drag = AsHandler(dragHandler_);
  if (!drag) return;
  if (!data_.dragging) {
    const float moved = Vector2::Distance(data_.worldPosition, data_.pressWorldPosition);
    // A handler without a threshold, such as Slider, starts dragging at the first movement.
    const bool starts = drag->UsesDragThreshold() ? moved >= thresholdWorld_ : moved > 0.0f;
    if (!starts) return;
    data_.dragging = true;
    runtime_.Guard("OnBeginDrag", dragHandler_.get(), [&] { drag->OnBeginDrag(data_); });
    // The drag takes the pointer from a different pressed handler: it is released, no click.
    if (pressHandler_.get() != dragHandler_.get()) {
      // Reached only when the handlers differ. A component that handles both, such as Slider,
      // keeps its press through the drag and gets its "up" in Release.
      if (IPointerHandler* press = AsHandler(pressHandler_))
        runtime_.Guard("OnPointerUp", pressHandler_.get(), [&] { press->OnPointerUp(data_); });
      pressHandler_.reset();
      eligibleForClick_ = false;
    }
  } else if (data_.worldDelta == Vector2{}) {
    // A drag under way sends nothing while the pointer rests.
    return;
  }
  // Looked up again because OnBeginDrag may have destroyed the handler.
  if ((drag = AsHandler(dragHandler_)))
    runtime_.Guard("OnDrag", dragHandler_.get(), [&] { drag->OnDrag(data_); });
}

void UiInputSystem::Release() {
  if (IPointerHandler* press = AsHandler(pressHandler_)) {
    runtime_.Guard("OnPointerUp", pressHandler_.get(), [&] { press->OnPointerUp(data_); });
    // Cast again after OnPointerUp, which may have changed the tree. Handlers are compared, not
    // graphics, so a press on a button's image released over its label still clicks.
    const Hit now = RaycastWorld(data_.worldPosition);
    if (eligibleForClick_ && NearestHandler(now.graphic, true) == pressHandler_.get())
      runtime_.Guard("OnPointerClick", pressHandler_.get(), [&] { press->OnPointerClick(data_); });
  }
  // Sent after "up" and the click, and only if the drag really began.
  if (IPointerHandler* drag = AsHandler(dragHandler_); drag && data_.dragging)
    runtime_.Guard("OnEndDrag", dragHandler_.get(), [&] { drag->OnEndDrag(data_); });
  Cancel();
}

// Leaves pressOverUi_ alone, so PressBeganOverUI keeps answering for the last touch.
void UiInputSystem::Cancel() {
  pressHandler_.reset();
  dragHandler_.reset();
  pressing_ = false;
  eligibleForClick_ = false;
  data_.dragging = false;
}

}  // namespace Engine
