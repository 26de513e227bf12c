/*
 * Reports layout faults by measuring the UI as the main camera shows it. Finder fits each enabled
 * root canvas to the camera and has Collector flatten its tree into a list of parts, each with its
 * world box, what the masks leave of it and what takes its touches. It then checks each part's
 * size, screen edges and text, and last the controls against each other and against the input
 * system's raycast. Boxes are in world units and are divided by the part's unit for messages. A
 * LayoutAllowance on an object silences the matching check.
 */
#include "engine/ui/LayoutFaults.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/backend/TextCache.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutAllowance.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/PointerHandler.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiGeometry.hpp"
#include "engine/ui/UiInputSystem.hpp"

namespace Engine {

namespace {

using Kind = LayoutFault::Kind;

/// One drawn part of the UI: its world box, and the part of it left by the masks above.
struct Part {
  // The pointers here own nothing: the tree must stay unchanged from the walk until the checks are
  // done.
  GameObject* go = nullptr;
  /// Its rectangle's own size in world units, negative when its edges have crossed.
  Vector2 size;
  Rect box;
  // Equal to the box when no mask lies above; empty when the masks hide it all.
  Rect seen;
  /// World units per canvas pixel of its canvas.
  float unit = 1.0f;
  Graphic* graphic = nullptr;  // null for a control whose graphics sit on its children
  /// What takes the player's touches here (a button, a scroll list), if anything.
  Component* handler = nullptr;
  // The first Selectable among the object's enabled pointer handlers, which need not be the same
  // component as `handler`.
  Selectable* button = nullptr;
};

// The upright box around the four corners, so a turned rectangle gets a larger one. Its sides are
// never negative, which is why Part keeps the signed size separately.
Rect WorldBox(const RectTransform& rt) {
  Vector2 c[4];
  rt.GetWorldCorners(c);
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (const Vector2& p : c)
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string Px(float v) {
  std::ostringstream s;
  s << std::lround(v);
  return s.str();
}

std::string Size(Rect r, float unit) { return Px(r.width / unit) + " x " + Px(r.height / unit) + " px"; }

Rect Union(Rect a, Rect b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}

bool TakesTouches(const GameObject& go) {
  for (const auto& c : go.components())
    if (auto* g = dynamic_cast<const Graphic*>(c.get());
        g && !g->destroyed() && g->enabled() && g->raycastTarget)
      return true;
  return false;
}

/// Where a finger presses a button: its own rectangle and every part below it that takes
/// touches for it (a slider's handle), short of another button.
void AddTouchParts(const GameObject& go, Rect& box) {
  for (const auto& child : go.children()) {
    // A nested Selectable ends the search for its whole branch, since touches there belong to that
    // control.
    if (!child->activeInHierarchy() || !child->transform().isRect() || child->GetComponent<Selectable>())
      continue;
    if (TakesTouches(*child))
      box = Union(box, WorldBox(static_cast<const RectTransform&>(child->transform())));
    // Goes on below children that take no touches themselves, because a handle may sit inside a
    // plain container.
    AddTouchParts(*child, box);
  }
}

// Starts from the button's own rectangle and can only grow: a slider 20 px high with a handle 60
// px high centred on it is judged as 60 px high.
Rect TouchBox(const GameObject& button, Rect own) {
  AddTouchParts(button, own);
  return own;
}

// The flag is a pointer to a member, so one function serves each kind of allowance. An object
// without an active allowance is allowed nothing.
bool Allows(const GameObject& go, bool LayoutAllowance::*flag) {
  const LayoutAllowance* a = LayoutAllowance::Of(go);
  return a && a->*flag;
}

bool IsUnder(const GameObject& go, const GameObject* root) {
  // No root means no restriction, which is how an unset `front` in the probe selects the whole UI.
  // An object also counts as being under itself.
  if (!root) return true;
  for (const GameObject* g = &go; g; g = g->parent())
    if (g == root) return true;
  return false;
}

/// Whether the graphic draws anything at `alpha` (the CanvasGroups above it).
bool Draws(const Graphic& g, float alpha) {
  if (g.destroyed() || !g.enabled() || alpha * g.color.a <= 0.0f) return false;
  // A text with no characters paints nothing, so its rectangle is not judged.
  if (const auto* text = dynamic_cast<const Text*>(&g)) return !text->text().empty();
  return true;
}

/// Walks the tree as Canvas::DrawNode draws it, collecting the parts that show.
class Collector {
 public:
  explicit Collector(std::vector<Part>& parts) : parts_(parts) {}

  // Alpha and clip are passed by value, so a group or mask affects its own branch and not its
  // siblings.
  void Walk(GameObject& go, float unit, float alpha, bool clipping, Rect clip) {
    if (!go.activeInHierarchy() || !go.transform().isRect()) return;
    // Group alphas multiply down the tree, so two nested groups at 0.5 leave 0.25. At zero the
    // whole branch is left out, controls included.
    for (const auto& c : go.components())
      if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && group->enabled() && !group->destroyed())
        alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    const auto& rt = static_cast<const RectTransform&>(go.transform());
    const Rect box = WorldBox(rt);
    const Rect seen = clipping ? UiGeometry::Intersect(box, clip) : box;
    const Vector3 scale = rt.lossyScale();
    // The scale loses its sign but the rectangle keeps its own: a mirrored object still has a
    // positive size, and only crossed edges give a negative one.
    const Vector2 size{rt.rect().width * std::fabs(scale.x), rt.rect().height * std::fabs(scale.y)};
    // Added before its own mask takes effect, because a mask cuts the object's children and not
    // its own rectangle.
    Add(go, size, box, seen, unit, alpha);
    if (Masks(go)) {
      clip = seen;
      clipping = true;
      // Nothing below an empty mask can show, so the children are not collected and raise no
      // faults.
      if (clip.width <= 0.0f || clip.height <= 0.0f) return;
    }
    for (const auto& child : go.children()) Walk(*child, unit, alpha, clipping, clip);
  }

 private:
  static bool Masks(const GameObject& go) {
    for (const auto& c : go.components())
      if (!c->destroyed() && c->enabled() &&
          (dynamic_cast<Mask*>(c.get()) || dynamic_cast<RectMask2D*>(c.get())))
        return true;
    return false;
  }

  void Add(GameObject& go, Vector2 size, Rect box, Rect seen, float unit, float alpha) {
    // A mask set not to show its graphic hides what this object draws, yet the object may still
    // take touches.
    bool hidden = false;
    for (const auto& c : go.components())
      if (auto* mask = dynamic_cast<Mask*>(c.get()); mask && mask->enabled() && !mask->showMaskGraphic)
        hidden = true;
    Component* handler = nullptr;
    Selectable* button = nullptr;
    for (const auto& c : go.components()) {
      if (c->destroyed() || !c->enabled() || !dynamic_cast<IPointerHandler*>(c.get())) continue;
      if (!handler) handler = c.get();
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && !button) button = s;
    }
    bool added = false;
    for (const auto& c : go.components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || hidden || !Draws(*g, alpha)) continue;
      // One part for each graphic drawn, all with the same box and handler. They end up next to
      // each other in the list, which CheckButtons relies on.
      parts_.push_back({&go, size, box, seen, unit, g, handler, button});
      added = true;
    }
    // Keeps a control that draws nothing itself, so that its size and touches are still checked.
    if (handler && !added) parts_.push_back({&go, size, box, seen, unit, nullptr, handler, button});
  }

  std::vector<Part>& parts_;
};

class Finder {
 public:
  Finder(Runtime& runtime, const LayoutProbe& probe, const Camera& camera)
      : runtime_(runtime), probe_(probe), camera_(camera), screen_(camera.worldRect()) {}

  std::vector<LayoutFault> Run() {
    for (Canvas* c : runtime_.FindObjectsOfType<Canvas>()) {
      if (!c->enabled() || !c->isRootCanvas()) continue;
      // Must come before the walk, which reads world corners: fitting the canvas afterwards would
      // leave the collected boxes stale.
      c->FitToCamera(camera_);
      Collector(parts_).Walk(c->gameObject(), c->worldPerCanvasPixel(), 1.0f, false, {});
    }
    for (const Part& p : parts_) {
      // Nothing is visible, for one of two reasons. A part hidden by masks, such as a row scrolled
      // out of view, is no fault; one whose own box is empty is.
      if (p.seen.width <= 0.0f || p.seen.height <= 0.0f) {
        if (p.box.width <= 0.0f || p.box.height <= 0.0f) CheckSize(p);  // collapsed, not masked away
        continue;
      }
      CheckSize(p);
      CheckScreen(p);
      if (const auto* text = dynamic_cast<const Text*>(p.graphic)) CheckText(p, *text);
    }
    CheckButtons();
    // Moves the list out, so a Finder serves a single run.
    return std::move(faults_);
  }

 private:
  void Fault(Kind kind, const GameObject& go, std::string detail) {
    faults_.push_back({kind, go.Path(), std::move(detail)});
  }

  void CheckSize(const Part& p) {
    if (Allows(*p.go, &LayoutAllowance::small)) return;
    // Only the button's own graphic, or a part without one, is judged as a button. Another graphic
    // on the same object is held to the smaller minimum.
    const bool button = p.button && (!p.graphic || p.graphic == p.button->graphic());
    // Uses the signed size, so crossed edges come out below zero and get their own wording.
    const float own = std::min(p.size.x, p.size.y) / p.unit;
    if (own < probe_.minSide) {
      const char* what = button ? "button" : dynamic_cast<const Text*>(p.graphic) ? "text" : "image";
      const char* how = own < 0.0f ? "of negative size" : own == 0.0f ? "zero in size" : "tiny";
      Fault(Kind::Tiny, *p.go,
            std::string("the ") + what + " is " + how + " (" + Px(p.size.x / p.unit) + " x " +
                Px(p.size.y / p.unit) + " px)");
      return;
    }
    // Button size is judged on everything that takes touches for it, not on the rectangle alone.
    const Rect box = button ? TouchBox(*p.go, p.box) : p.box;
    const float side = std::min(box.width, box.height) / p.unit;
    if (button && side < probe_.minButtonSide) {
      Fault(Kind::Tiny, *p.go,
            "the button is too small to tap (" + Size(box, p.unit) + ", at least " +
                Px(probe_.minButtonSide) + " px a side)");
    }
  }

  void CheckScreen(const Part& p) {
    // A part without a graphic draws nothing that could cross an edge.
    if (!p.graphic || Allows(*p.go, &LayoutAllowance::bleed)) return;
    const float slack = probe_.tolerance * p.unit;
    // Only what the masks leave is compared, so content cut off by a scroll view does not count as
    // off screen.
    const Rect& r = p.seen;
    std::string sides;
    auto side = [&](float over, const char* name) {
      // `over` is negative while the edge is inside the screen. With the left edge at -5, a part
      // starting at -5.2 and a unit of 0.01, it is 0.2, reported as 20 px.
      if (over <= slack) return;
      sides += (sides.empty() ? "" : ", ") + std::string(name) + " by " + Px(over / p.unit) + " px";
    };
    side(screen_.x - r.x, "left");
    side(r.xMax() - screen_.xMax(), "right");
    side(r.yMax() - screen_.yMax(), "top");
    side(screen_.y - r.y, "bottom");
    if (!sides.empty()) Fault(Kind::OffScreen, *p.go, "reaches off the screen (" + sides + ")");
  }

  void CheckText(const Part& p, const Text& text) {
    if (!probe_.text || Allows(*p.go, &LayoutAllowance::overflow)) return;
    // Screen pixels per canvas pixel, as the canvas rasterises its texts.
    const float toPixels = PixelsPerWorld() * p.unit;
    const TextStyle style = text.StyleOnScreen(toPixels);
    std::string error;
    const Vector2 block = probe_.text->Measure(text.text(), style, &error);
    if (!error.empty()) {
      Fault(Kind::TextFit, *p.go, "the text cannot be measured: " + error);
      return;
    }
    // In canvas pixels, while the measured block is in screen pixels, hence the factor in the
    // comparisons. For the height, font size 48 and a tolerance below 12 let a 100 px rectangle
    // hold a block of up to 112 px.
    const Rect r = text.rectTransform()->rect();
    const float slack = probe_.tolerance * toPixels;
    // Wrapped text breaks between words to stay within its width, so only a single word wider than
    // the wrap width can be a fault here.
    if (style.wrapWidth > 0) {
      const float widest = WidestWord(text.text(), style);
      if (widest > static_cast<float>(style.wrapWidth) + slack) {
        Fault(Kind::TextFit, *p.go,
              "the text \"" + Short(text.text()) + "\" breaks inside a word: " + Px(widest / toPixels) +
                  " px wide, its rect " + Px(r.width) + " px");
        return;
      }
    } else if (block.x > r.width * toPixels + slack) {
      Fault(Kind::TextFit, *p.go,
            "the text \"" + Short(text.text()) + "\" is cut at the sides: " + Px(block.x / toPixels) +
                " px wide, its rect " + Px(r.width) + " px");
      return;
    }
    // The block's height holds each line's full ascent and descent: it is cut once a good part
    // of a line's letters would spill, not at the first pixel of empty descent.
    if (block.y >
        (r.height + std::max(probe_.tolerance, 0.25f * static_cast<float>(text.fontSize))) * toPixels)
      Fault(Kind::TextFit, *p.go,
            "the text \"" + Short(text.text()) + "\" is cut at the top or bottom: " + Px(block.y / toPixels) +
                " px high, its rect " + Px(r.height) + " px");
  }

  float WidestWord(const std::string& s, TextStyle style) {
    // Works on a copy of the style with wrapping off, so each word is measured whole on one line.
    style.wrapWidth = 0;
    float widest = 0.0f;
    size_t pos = 0;
    while (pos < s.size()) {
      // The last word has no separator after it; the minimum turns "not found" into the end of the
      // string. Two separators in a row give an empty word, which is skipped.
      const size_t end = std::min(s.find_first_of(" \n", pos), s.size());
      if (end > pos) {
        std::string error;
        widest = std::max(widest, probe_.text->Measure(s.substr(pos, end - pos), style, &error).x);
      }
      pos = end + 1;
    }
    return widest;
  }

  static std::string Short(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? ' ' : c;
    // Longer texts keep 37 bytes plus three dots, 40 in all.
    return out.size() > 40 ? out.substr(0, 37) + "..." : out;
  }

  float PixelsPerWorld() const { return Camera::ScreenSize().y / screen_.height; }

  /// The controls of the front: each must take its own touch, and no two buttons may overlap.
  void CheckButtons() {
    std::vector<const Part*> controls;
    for (const Part& p : parts_) {
      if (!p.handler || !IsUnder(*p.go, probe_.front) || p.seen.width <= 0.0f || p.seen.height <= 0.0f)
        continue;
      // Buttons that cannot be pressed now are left out. Comparing with the last entry is enough
      // to drop repeats, since the parts of one object are adjacent.
      if ((p.button && !p.button->IsInteractable()) || (!controls.empty() && controls.back()->go == p.go))
        continue;
      controls.push_back(&p);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
      CheckTouch(*controls[i]);
      if (!controls[i]->button) continue;
      // Stopping at i visits each pair once and names the button collected later as the one that
      // overlaps.
      for (size_t j = 0; j < i; ++j)
        if (controls[j]->button) CheckPair(*controls[j], *controls[i]);
    }
  }

  void CheckPair(const Part& a, const Part& b) {
    if (Allows(*a.go, &LayoutAllowance::overlap) || Allows(*b.go, &LayoutAllowance::overlap)) return;
    // A button nested in another is expected to share its area.
    if (IsUnder(*a.go, b.go) || IsUnder(*b.go, a.go)) return;
    const Rect both = UiGeometry::Intersect(a.seen, b.seen);
    const float slack = probe_.tolerance * a.unit;
    // Both sides must exceed the slack: with a tolerance of 2 px, buttons sharing a strip 1 px
    // wide and 100 px high pass.
    if (both.width > slack && both.height > slack)
      Fault(Kind::Overlap, *b.go,
            "overlaps the button " + a.go->Path() + " (" + Size(both, a.unit) + " shared)");
  }

  void CheckTouch(const Part& p) {
    const UiInputSystem* input = runtime_.GetSystem<UiInputSystem>();
    // A control whose CanvasGroup refuses raycasts is not expected to take a touch, so it cannot
    // be covered.
    if (!input || !CanvasGroup::AllowsRaycasts(*p.go)) return;
    // The centre of the visible part, so a button half scrolled out of a list is probed where a
    // finger could reach it.
    const Vector2 centre = p.seen.center();
    const Vector3 screen = camera_.WorldToScreenPoint({centre.x, centre.y, 0.0f});
    const Graphic* hit = input->Raycast({screen.x, screen.y});
    // A hit on the control itself or on anything below it, such as its label, counts as its own
    // touch.
    if (hit && IsUnder(hit->gameObject(), p.go)) return;
    if (hit && Allows(hit->gameObject(), &LayoutAllowance::overlap)) return;
    Fault(Kind::Covered, *p.go,
          hit ? "is hidden under " + hit->gameObject().Path() + ": a tap on its centre lands there"
              : "takes no touch at its centre");
  }

  Runtime& runtime_;
  const LayoutProbe& probe_;
  const Camera& camera_;
  const Rect screen_;
  std::vector<Part> parts_;
  std::vector<LayoutFault> faults_;
};

}  // namespace

// There is no default case, so a compiler can warn when a new kind has no name. The final return
// serves values outside the enumeration.
const char* LayoutFaultName(LayoutFault::Kind kind) {
  switch (kind) {
    case Kind::Tiny:
      return "tiny";
    case Kind::OffScreen:
      return "off screen";
    case Kind::Overlap:
      return "overlap";
    case Kind::TextFit:
      return "text does not fit";
    case Kind::Covered:
      return "covered";
  }
  return "?";
}

std::vector<LayoutFault> FindLayoutFaults(Runtime& runtime, const LayoutProbe& probe) {
  const Camera* camera = Camera::main(runtime);
  // Without a main camera nothing is measured, and the result is empty just as when no fault is
  // found.
  if (!camera) return {};
  return Finder(runtime, probe, *camera).Run();
}

}  // namespace Engine
