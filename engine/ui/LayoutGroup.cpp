/*
 * Places a group's children in a row, a column or a grid, and skips the work while a stored
 * snapshot of settings, transform versions and child states still matches. SetLayout takes that
 * snapshot, then calls the subclass's ApplyLayout, which runs the fitter, reads the group's rect
 * and hands each child to PlaceChild. Subclasses extend WriteSettings, so a field that shapes the
 * layout but is not written there can change without causing a new layout. PreferredSize works
 * from the same child list and moves nothing.
 */
#include "engine/ui/LayoutGroup.hpp"

#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

namespace Engine {

namespace {
// The tolerance keeps float rounding from counting as a move; a setter called for such a
// difference could change versions and keep the layout from settling.
bool Same(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }
float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
Vector2 OnAxes(int axis, float main, float cross) {
  return axis == 0 ? Vector2{main, cross} : Vector2{cross, main};
}
Vector2 SizeOf(const RectTransform& rt) {
  const Rect r = rt.rect();
  return {r.width, r.height};
}
}  // namespace

RectTransform* LayoutGroup::rectTransform() const {
  Transform& t = transform();
  return t.isRect() ? static_cast<RectTransform*>(&t) : nullptr;
}

void LayoutGroup::FitFirst() {
  if (auto* fitter = GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) fitter->Fit();
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (const auto& child : gameObject().children())
    if (child->activeSelf() && !child->destroyed() && child->transform().isRect())
      out.push_back(static_cast<RectTransform*>(&child->transform()));
  return out;
}

// ---- laying out only when something changed -------------------------------------------------

int LayoutGroup::WriteSettings(Settings& out, int at) const {
  out[at++] = static_cast<float>(padding.left);
  out[at++] = static_cast<float>(padding.right);
  out[at++] = static_cast<float>(padding.top);
  out[at++] = static_cast<float>(padding.bottom);
  out[at++] = static_cast<float>(childAlignment);
  return at;
}

// Unused slots stay zero, so whole arrays can be compared. Linear groups fill 9 of the 16 slots
// and grids 13; a subclass that writes past kMaxSettings would run off the array.
LayoutGroup::Settings LayoutGroup::CurrentSettings() const {
  Settings out{};
  int at = 0;
  // The fitter sizes the group before the layout (FitFirst).
  if (const auto* fitter = GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) {
    // The added 1 keeps an enabled fitter whose mode has the value 0 distinct from no fitter,
    // which leaves both slots at 0.
    out[at++] = 1.0f + static_cast<float>(fitter->horizontalFit);
    out[at++] = 1.0f + static_cast<float>(fitter->verticalFit);
  } else {
    // The two slots are skipped, not dropped, so every later setting keeps its index with or
    // without a fitter.
    at += 2;
  }
  WriteSettings(out, at);
  return out;
}

// Compares every child, inactive ones included, so switching one on or off, reordering, adding or
// removing breaks the match. The stored child pointers are only compared, never followed, so a
// mark may outlive its object.
bool LayoutGroup::LayoutIsCurrent() const {
  if (!remembered_ || transform().version() != selfVersion_ || CurrentSettings() != settings_) return false;
  const auto& children = gameObject().children();
  if (children.size() != children_.size()) return false;
  for (size_t i = 0; i < children.size(); ++i) {
    const GameObject& c = *children[i];
    const ChildMark now{&c, c.transform().version(), c.activeSelf() && !c.destroyed()};
    if (!(now == children_[i])) return false;
  }
  return true;
}

void LayoutGroup::Remember() {
  selfVersion_ = transform().version();
  settings_ = CurrentSettings();
  children_.clear();
  for (const auto& c : gameObject().children())
    children_.push_back({c.get(), c->transform().version(), c->activeSelf() && !c->destroyed()});
  remembered_ = true;
}

void LayoutGroup::SetLayout() {
  if (LayoutIsCurrent()) return;
  // Remembered before laying out: whatever the layout moves no longer matches, so the next
  // call lays out again and only a layout that moved nothing is taken as settled.
  Remember();
  ApplyLayout();
}

// With both anchors on one point, sizeDelta is the child's size. The position is that of the
// pivot, and y is negated because topLeft counts downwards while anchored positions count upwards.
// For topLeft (10, 20), size (100, 40) and pivot (0.5, 0.5) the child goes to (60, -40). Each
// setter runs only on a real difference, which is what lets SetLayout settle.
void LayoutGroup::PlaceChild(RectTransform& child, Vector2 topLeft, Vector2 size, bool setWidth,
                             bool setHeight) {
  const Vector2 corner{0.0f, 1.0f};
  if (!Same(child.anchorMin(), corner)) child.SetAnchorMin(corner);
  if (!Same(child.anchorMax(), corner)) child.SetAnchorMax(corner);
  Vector2 delta = child.sizeDelta();
  if (setWidth) delta.x = size.x;
  if (setHeight) delta.y = size.y;
  if (!Same(child.sizeDelta(), delta)) child.SetSizeDelta(delta);
  const Vector2 pivot = child.pivot();
  const Vector2 pos{topLeft.x + pivot.x * delta.x, -(topLeft.y + (1.0f - pivot.y) * delta.y)};
  if (!Same(child.anchoredPosition(), pos)) child.SetAnchoredPosition(pos);
}

void LinearLayoutGroup::ApplyLayout() {
  // Has to come before the rect is read below, as the fitter may resize the group.
  FitFirst();
  RectTransform* self = rectTransform();
  if (!self) return;
  const Rect r = self->rect();
  const std::vector<RectTransform*> children = LayoutChildren();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const bool horizontal = axis_ == 0;
  // From here on sizes are in main (along the line) and cross terms, so one body serves rows and
  // columns; the width and height flags are swapped to match.
  const bool mainControl = horizontal ? childControlWidth : childControlHeight;
  const bool mainExpand = horizontal ? childForceExpandWidth : childForceExpandHeight;
  const bool crossControl = horizontal ? childControlHeight : childControlWidth;
  const bool crossExpand = horizontal ? childForceExpandHeight : childForceExpandWidth;
  const Vector2 inner{r.width - static_cast<float>(padding.horizontal()),
                      r.height - static_cast<float>(padding.vertical())};
  const float innerMain = Along(inner, axis_), innerCross = Along(inner, 1 - axis_);
  // An equal share of what is left after the gaps: 320 inside the padding, spacing 10 and three
  // children give (320 - 20) / 3 = 100 each. It goes negative when the gaps exceed the space,
  // hence the clamp to 0 below.
  const float sharedMain = (innerMain - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);

  std::vector<Vector2> sizes;  // (main, cross)
  float total = spacing * static_cast<float>(n - 1);
  for (RectTransform* c : children) {
    const Vector2 own = SizeOf(*c);
    float main = Along(own, axis_), cross = Along(own, 1 - axis_);
    // Expanding has an effect only together with control of the same axis; otherwise the child
    // keeps its measured size.
    if (mainControl && mainExpand) main = std::max(0.0f, sharedMain);
    if (crossControl && crossExpand) cross = std::max(0.0f, innerCross);
    sizes.push_back({main, cross});
    total += main;
  }
  const float mainAlign = horizontal ? AnchorX(childAlignment) : AnchorYFromTop(childAlignment);
  const float crossAlign = horizontal ? AnchorYFromTop(childAlignment) : AnchorX(childAlignment);
  const Vector2 origin{static_cast<float>(padding.left), static_cast<float>(padding.top)};
  // The alignment factor splits the free space: with 320 inside, a total of 260 and a factor of
  // 0.5, the line starts at 30. Children longer than the space make this negative, so the line
  // then starts before the padding edge.
  float pos = (innerMain - total) * mainAlign;
  for (int i = 0; i < n; ++i) {
    const float crossOffset = (innerCross - sizes[i].y) * crossAlign;
    // PlaceChild wants width and height, so the main and cross values and flags are turned back
    // here.
    PlaceChild(*children[i], origin + OnAxes(axis_, pos, crossOffset), OnAxes(axis_, sizes[i].x, sizes[i].y),
               horizontal ? mainControl : crossControl, horizontal ? crossControl : mainControl);
    pos += sizes[i].x + spacing;
  }
}

int LinearLayoutGroup::WriteSettings(Settings& out, int at) const {
  at = LayoutGroup::WriteSettings(out, at);
  out[at++] = spacing;
  // Packs four switches into one slot as distinct powers of two, so each combination has its own
  // sum: childControlWidth with childForceExpandHeight gives 9.
  out[at++] = static_cast<float>(childControlWidth) + 2.0f * static_cast<float>(childControlHeight) +
              4.0f * static_cast<float>(childForceExpandWidth) +
              8.0f * static_cast<float>(childForceExpandHeight);
  return at;
}

// Adds up the children's present sizes, not the ones that control and expand would give them. With
// no children the result is the padding alone.
Vector2 LinearLayoutGroup::PreferredSize() const {
  const std::vector<RectTransform*> children = LayoutChildren();
  float main = 0.0f, cross = 0.0f;
  for (RectTransform* c : children) {
    const Vector2 own = SizeOf(*c);
    main += Along(own, axis_);
    cross = std::max(cross, Along(own, 1 - axis_));
  }
  // The check matters because size() is unsigned: 0 - 1 would wrap to a huge number of gaps.
  if (!children.empty()) main += spacing * static_cast<float>(children.size() - 1);
  const Vector2 pad{static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical())};
  return OnAxes(axis_, main, cross) + pad;
}

// Returns columns and rows, both at least 1, so callers can divide by the columns. Divisions round
// up: 7 children with FixedRowCount 3 get (7 + 2) / 3 = 3 columns, then 3 rows.
std::pair<int, int> GridLayoutGroup::Cells(int count) const {
  int cols = 1;
  const int fixed = std::max(1, constraintCount);
  if (constraint == GridConstraint::FixedColumnCount) {
    cols = fixed;
  } else if (constraint == GridConstraint::FixedRowCount) {
    cols = std::max(1, (count + fixed - 1) / fixed);
  } else if (const RectTransform* self = rectTransform()) {
    const float inner = self->rect().width - static_cast<float>(padding.horizontal());
    const float step = cellSize.x + spacing.x;
    // N columns need N cells but only N - 1 gaps, so one gap is added to the width: 320 inside,
    // cells of 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps rounding from losing a
    // column that just fits. A step of zero or less leaves one column.
    if (step > 0.0f) cols = std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / step)));
  }
  const int rows = std::max(1, (count + cols - 1) / cols);
  return {cols, rows};
}

void GridLayoutGroup::ApplyLayout() {
  FitFirst();
  RectTransform* self = rectTransform();
  if (!self) return;
  const std::vector<RectTransform*> children = LayoutChildren();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const auto [cols, rows] = Cells(n);
  // Two children in a five-column grid make a block two cells wide, so alignment acts on the
  // occupied columns and not on empty ones.
  const int usedCols = std::min(cols, n);
  const Vector2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x,
                      rows * cellSize.y + (rows - 1) * spacing.y};
  const Rect r = self->rect();
  const Vector2 inner{r.width - static_cast<float>(padding.horizontal()),
                      r.height - static_cast<float>(padding.vertical())};
  const Vector2 start{padding.left + (inner.x - block.x) * AnchorX(childAlignment),
                      padding.top + (inner.y - block.y) * AnchorYFromTop(childAlignment)};
  for (int i = 0; i < n; ++i) {
    // Fills row by row: with 3 columns, child 4 lands in column 1, row 1. A short last row starts
    // at the block's left edge.
    const Vector2 cell{static_cast<float>(i % cols), static_cast<float>(i / cols)};
    const Vector2 at{start.x + cell.x * (cellSize.x + spacing.x),
                     start.y + cell.y * (cellSize.y + spacing.y)};
    PlaceChild(*children[i], at, cellSize, true, true);
  }
}

int GridLayoutGroup::WriteSettings(Settings& out, int at) const {
  at = LayoutGroup::WriteSettings(out, at);
  out[at++] = cellSize.x;
  out[at++] = cellSize.y;
  out[at++] = spacing.x;
  out[at++] = spacing.y;
  out[at++] = static_cast<float>(constraint);
  out[at++] = static_cast<float>(constraintCount);
  return at;
}

Vector2 GridLayoutGroup::PreferredSize() const {
  const int n = static_cast<int>(LayoutChildren().size());
  // Returns early because zero used columns would subtract a gap and Cells would still report one
  // row.
  if (n == 0) return {static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical())};
  // In Flexible mode the column count comes from the group's current width, so the preferred
  // height changes with it.
  const auto [cols, rows] = Cells(n);
  const int usedCols = std::min(cols, n);
  return {padding.horizontal() + usedCols * cellSize.x + (usedCols - 1) * spacing.x,
          padding.vertical() + rows * cellSize.y + (rows - 1) * spacing.y};
}

ENGINE_REGISTER(LayoutGroup) {
  RegisterStruct<RectOffset>("RectOffset")
      .Field("left", &RectOffset::left)
      .Field("right", &RectOffset::right)
      .Field("top", &RectOffset::top)
      .Field("bottom", &RectOffset::bottom);
  type.Field("padding", &LayoutGroup::padding);
  type.Field("childAlignment", &LayoutGroup::childAlignment);
}

ENGINE_REGISTER(LinearLayoutGroup) {
  type.Base("LayoutGroup");
  type.Field("spacing", &LinearLayoutGroup::spacing);
  type.Field("childControlWidth", &LinearLayoutGroup::childControlWidth);
  type.Field("childControlHeight", &LinearLayoutGroup::childControlHeight);
  type.Field("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth);
  type.Field("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight);
}

ENGINE_REGISTER(HorizontalLayoutGroup) { type.Base("LinearLayoutGroup"); }
ENGINE_REGISTER(VerticalLayoutGroup) { type.Base("LinearLayoutGroup"); }

ENGINE_REGISTER(GridLayoutGroup) {
  // A new constraint needs an entry here and a branch in Cells, which treats values it does not
  // know as Flexible.
  RegisterEnum<GridConstraint>("GridConstraint",
                               {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
  type.Base("LayoutGroup");
  type.Field("cellSize", &GridLayoutGroup::cellSize);
  type.Field("spacing", &GridLayoutGroup::spacing);
  type.Field("constraint", &GridLayoutGroup::constraint);
  type.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace Engine
