/*
 * Checks where layout groups put their children, first against worked-out rectangles and then
 * against a reference that never skips work. The first half builds one group, sets its fields,
 * runs a frame and compares each child's rectangle in the group's space. The second half builds
 * two equal trees, lets them settle, makes the same change to both and expects equal placement on
 * that frame and two frames later. A frame must be run between a change and its check, because the
 * groups lay out during the frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiTestSupport.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

using namespace Engine;
using namespace Engine::UiTest;

namespace {

// Make must run first in each test, since the other helpers read the group and children it
// creates.
struct Layout : UiFixture {
  GameObject* group = nullptr;
  std::vector<RectTransform*> kids;
  // A 600 x 400 group at the canvas origin with `n` children of `size`.
  void Make(int n, Vector2 size) {
    group = &Element("Group", {0, 0, 600, 400});
    for (int i = 0; i < n; ++i)
      kids.push_back(&RectOf(Element("Item" + std::to_string(i), {0, 0, size.x, size.y}, group)));
  }
  // Lower-left corner of a child in the group's rect, canvas pixels from the group's lower-left.
  Rect Placed(int i) const {
    // Corner 0 is the lower left and corner 2 the upper right. In the group's own space the origin
    // is its pivot, so the rect's x and y are subtracted to measure from the lower-left corner.
    // With a centred pivot a 600 wide group starts at -300, and a child edge at -290 comes out as
    // 10.
    Vector2 c[4];
    kids[i]->GetWorldCorners(c);
    const Vector2 lo = RectOf(*group).InverseTransformPoint(c[0]),
                  hi = RectOf(*group).InverseTransformPoint(c[2]);
    const Rect g = RectOf(*group).rect();
    return {lo.x - g.x, lo.y - g.y, hi.x - lo.x, hi.y - lo.y};
  }
  // The child's index is printed with each mismatch, since several children are checked in one
  // test.
  void ExpectPlaced(int i, Rect want) const {
    const Rect got = Placed(i);
    EXPECT_NEAR(got.x, want.x, 0.01f) << i;
    EXPECT_NEAR(got.y, want.y, 0.01f) << i;
    EXPECT_NEAR(got.width, want.width, 0.01f) << i;
    EXPECT_NEAR(got.height, want.height, 0.01f) << i;
  }
};

TEST_F(Layout, VerticalStacksFromTheTopWithPaddingAndSpacing) {
  Make(3, {100, 50});
  auto& v = group->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: the children below start 10 from the left and 20 from
  // the top.
  v.padding = {10, 0, 20, 0};
  v.spacing = 5;
  kids[1]->gameObject().SetActive(false);  // inactive children take no room
  Frame();
  ExpectPlaced(0, {10, 400 - 20 - 50, 100, 50});
  // y is 275: the first child's 330 less one spacing and one height. The inactive child between
  // them adds neither its height nor a second spacing.
  ExpectPlaced(2, {10, 400 - 20 - 50 - 5 - 50, 100, 50});
}

TEST_F(Layout, HorizontalAlignsAndExpands) {
  Make(2, {100, 50});
  auto& h = group->AddComponent<HorizontalLayoutGroup>();
  h.spacing = 20;
  h.childAlignment = TextAnchor::MiddleCenter;
  Frame();
  // 220 wide block centred in 600; 50 high rows centred in 400.
  ExpectPlaced(0, {190, 175, 100, 50});
  // The block starts at (600 - 220) / 2 = 190, so the second child is at 190 + 100 + 20 = 310.
  ExpectPlaced(1, {310, 175, 100, 50});
  h.childControlWidth = h.childControlHeight = true;
  h.childForceExpandWidth = h.childForceExpandHeight = true;
  Frame();
  // Expanding shares out what the spacing leaves: (600 - 20) / 2 = 290 each, at the full height of
  // 400.
  ExpectPlaced(0, {0, 0, 290, 400});
  ExpectPlaced(1, {310, 0, 290, 400});
}

TEST_F(Layout, GridFillsRowsOfCells) {
  Make(5, {10, 10});
  auto& g = group->AddComponent<GridLayoutGroup>();
  g.cellSize = {100, 80};
  g.spacing = {10, 20};
  g.constraint = GridConstraint::FixedColumnCount;
  g.constraintCount = 3;
  g.padding = {5, 0, 5, 0};
  Frame();
  ExpectPlaced(0, {5, 400 - 5 - 80, 100, 80});
  // Columns are 100 + 10 apart, so the third column starts 220 after the padding.
  ExpectPlaced(2, {5 + 220, 400 - 5 - 80, 100, 80});
  // Index 4 with three columns is row 1, column 1, hence one step of 110 across and one of 100
  // down.
  ExpectPlaced(4, {5 + 110, 400 - 5 - 80 - 20 - 80, 100, 80});
  // Flexible: as many columns as fit in 600 - 5 (five: 5 * 110 - 10 = 540).
  g.constraint = GridConstraint::Flexible;
  Frame();
  // With five columns the same child ends the first row, four steps of 110 from the padding. A
  // sixth column would need 650.
  ExpectPlaced(4, {5 + 440, 400 - 5 - 80, 100, 80});
}

TEST_F(Layout, ContentSizeFitterGrowsWithTheGroup) {
  Make(4, {100, 50});
  RectOf(*group).SetPivot({0, 1});  // grows downwards from its top edge
  auto& v = group->AddComponent<VerticalLayoutGroup>();
  v.spacing = 10;
  v.padding = {0, 0, 5, 5};
  group->AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
  Frame();
  // Four children, three gaps and 5 of padding at both ends make 240, which replaces the 400 the
  // group was created with.
  EXPECT_NEAR(RectOf(*group).rect().height, 4 * 50 + 3 * 10 + 10, 0.01f);
  ExpectPlaced(0, {0, 240 - 5 - 50, 100, 50});
}

TEST_F(Layout, UnchangedLayoutMovesNothing) {
  Make(3, {100, 50});
  group->AddComponent<VerticalLayoutGroup>();
  Frame();
  // The first frame has done the layout. From here neither a frame nor a draw may write to the
  // child, and an equal version shows that none did.
  const auto before = kids[2]->version();
  Frame();
  Draw();
  EXPECT_EQ(kids[2]->version(), before);
}

}  // namespace

// ---- laying out only when something changed ---------------------------------------------------
// Every case changes one thing after the layout has settled, on two identical trees: one with
// the real groups, one with groups that lay out at every LateUpdate whatever happened. Any
// change the real groups fail to notice leaves their children where the other tree's are not.

template <class Group>
struct EveryFrame : Group {
  // Replaces the group's own LateUpdate, and with it any decision to skip. The this-> is needed
  // because the base class depends on the template parameter.
  void LateUpdate() override { this->ApplyLayout(); }
};

// One of the two trees compared. A case may destroy a child, so the kids pointers are for making
// the change and not for reading the result.
struct Tree {
  GameObject* holder = nullptr;
  GameObject* group = nullptr;
  std::vector<GameObject*> kids;
};

// The change is run once on each tree, so it must act only on the tree it is given. The grid flag
// picks the kind of group that gets built.
struct FreshCase {
  const char* name;
  bool grid;
  std::function<void(UiFixture&, Tree&)> change;
};
void PrintTo(const FreshCase& c, std::ostream* os) { *os << c.name; }

struct LayoutStaysFresh : UiFixture, ::testing::WithParamInterface<FreshCase> {
  // Builds the real tree or its reference from the same steps, differing only in the group's
  // class, the holder's name and its x offset.
  Tree Build(bool everyFrame, float x) {
    Tree t;
    t.holder = &Element(everyFrame ? "Reference" : "Real", {x, 0, 600, 400});
    t.group = &Element("Group", {0, 0, 0, 0}, t.holder);
    // Anchors that span the holder make the group's size follow it, which the parent_resized cases
    // rely on.
    RectOf(*t.group).SetAnchorMax({1, 1});  // stretched over the holder
    RectOf(*t.group).SetPivot({0, 1});
    for (int i = 0; i < 4; ++i) {
      // Each child has its own size, from 100 x 40 to 130 x 55, so a wrong order or a stale size
      // changes the result.
      t.kids.push_back(&Element("Item" + std::to_string(i), {0, 0, 100.0f + 10 * i, 40.0f + 5 * i}, t.group));
      RectOf(*t.kids.back()).SetPivot({0.5f, 0.5f});
    }
    // Starts inactive so that the activation cases have a child to switch on.
    t.kids[3]->SetActive(false);
    if (GetParam().grid) {
      auto& g = everyFrame ? t.group->AddComponent<EveryFrame<GridLayoutGroup>>()
                           : t.group->AddComponent<GridLayoutGroup>();
      // A flexible grid 600 wide holds three such cells (3 * 150 + 2 * 4 = 458) and not four
      // (612). At the 320 of grid_parent_resized only two fit (304).
      g.cellSize = {150, 60};
      g.spacing = {4, 6};
      t.group->AddComponent<ContentSizeFitter>();  // fits nothing until a case says so
    } else {
      auto& v = everyFrame ? t.group->AddComponent<EveryFrame<VerticalLayoutGroup>>()
                           : t.group->AddComponent<VerticalLayoutGroup>();
      v.spacing = 5;
      v.childControlWidth = v.childForceExpandWidth = true;
      t.group->AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    }
    return t;
  }
  // Every child's rect in its holder's space, and the group's own.
  std::vector<Rect> Placement(const Tree& t) {
    std::vector<Rect> out;
    // Measuring from each holder cancels the x offset between the two trees, so their rectangles
    // can be compared directly.
    const RectTransform& holder = RectOf(*t.holder);
    auto place = [&](GameObject& go) {
      Vector2 c[4];
      RectOf(go).GetWorldCorners(c);
      const Vector2 lo = holder.InverseTransformPoint(c[0]), hi = holder.InverseTransformPoint(c[2]);
      out.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    };
    place(*t.group);
    // Walks the live children instead of the stored pointers, which picks up added ones, leaves
    // out destroyed ones and follows a new order.
    for (const auto& kid : t.group->children()) place(*kid);
    return out;
  }
  void ExpectSame(const Tree& real, const Tree& reference, const char* when) {
    const auto a = Placement(real), b = Placement(reference);
    // Must be fatal, as the loop below indexes both lists by the size of the first.
    ASSERT_EQ(a.size(), b.size()) << when;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].x, b[i].x, 1e-3f) << when << ", rect " << i;
      EXPECT_NEAR(a[i].y, b[i].y, 1e-3f) << when << ", rect " << i;
      EXPECT_NEAR(a[i].width, b[i].width, 1e-3f) << when << ", rect " << i;
      EXPECT_NEAR(a[i].height, b[i].height, 1e-3f) << when << ", rect " << i;
    }
  }
};

TEST_P(LayoutStaysFresh, AsIfLaidOutEveryFrame) {
  // The holders are 600 wide, so an offset of 700 keeps the trees from overlapping.
  Tree real = Build(false, 0), reference = Build(true, 700);
  for (int i = 0; i < 3; ++i) Frame();
  ExpectSame(real, reference, "settled");
  GetParam().change(*this, real);
  GetParam().change(*this, reference);
  // One frame has to be enough: the real group must notice the change on the frame in which it
  // happens.
  Frame();
  ExpectSame(real, reference, "the frame of the change");
  // Catches a group that settles too early, when a first layout changes a size it has already
  // read.
  Frame();
  Frame();
  ExpectSame(real, reference, "two frames later");
}

// Looks the group up by a base class, so the same call finds the real group and the every-frame
// one. Use it only in cases whose grid flag is false, and Grid only where it is true.
LinearLayoutGroup* Linear(Tree& t) { return t.group->GetComponent<LinearLayoutGroup>(); }
GridLayoutGroup* Grid(Tree& t) { return t.group->GetComponent<GridLayoutGroup>(); }

INSTANTIATE_TEST_SUITE_P(
    Changes, LayoutStaysFresh,
    ::
        testing::
            Values(
                FreshCase{"child_deactivated", false,
                          [](UiFixture&, Tree& t) { t.kids[1]->SetActive(false); }},
                FreshCase{"child_activated", false, [](UiFixture&, Tree& t) { t.kids[3]->SetActive(true); }},
                FreshCase{"child_added", false,
                          [](UiFixture& f, Tree& t) {
                            f.Element("Late", {0, 0, 80, 90}, t.group);
                          }},
                // Stretched over the group's height until the first layout re-anchors it: that layout
                // reads a size it then changes, so only a second one settles it.
                FreshCase{"child_added_stretched", false,
                          [](UiFixture& f, Tree& t) {
                            RectTransform& r = f.RectOf(f.Element("Tall", {0, 0, 100, 0}, t.group));
                            r.SetAnchorMax({0, 1});
                          }},
                FreshCase{"child_destroyed", false,
                          [](UiFixture& f, Tree& t) { f.rt.DestroyImmediate(t.kids[0]); }},
                FreshCase{"child_reordered", false,
                          [](UiFixture&, Tree& t) { t.kids[2]->transform().SetAsFirstSibling(); }},
                FreshCase{"child_resized", false,
                          [](UiFixture& f, Tree& t) {
                            // Child 1 goes from 45 to 120 high, so the children after it move down
                            // and the fitted group grows by 75.
                            f.RectOf(*t.kids[1]).SetSizeDelta({100, 120});
                          }},
                FreshCase{"child_pivot", false,
                          [](UiFixture& f, Tree& t) {
                            // The layout places a child's edges, so with a new pivot the same
                            // place needs a different anchored position.
                            f.RectOf(*t.kids[2]).SetPivot({0, 0});
                          }},
                FreshCase{"child_moved_by_hand", false,
                          [](UiFixture& f, Tree& t) {
                            // The group owns this position. The reference puts the child back at
                            // its next LateUpdate, and the real group must do the same though none
                            // of its own settings changed.
                            f.RectOf(*t.kids[0]).SetAnchoredPosition({33, 44});
                          }},
                FreshCase{"spacing", false, [](UiFixture&, Tree& t) { Linear(t)->spacing = 12; }},
                FreshCase{"padding", false, [](UiFixture&, Tree& t) { Linear(t)->padding.top = 7; }},
                FreshCase{"alignment", false,
                          [](UiFixture&, Tree& t) { Linear(t)->childAlignment = TextAnchor::MiddleCenter; }},
                FreshCase{"control_height", false,
                          [](UiFixture&, Tree& t) {
                            Linear(t)->childControlHeight = Linear(t)->childForceExpandHeight = true;
                          }},
                FreshCase{"fitter_horizontal", false,
                          [](UiFixture&, Tree& t) {
                            t.group->GetComponent<ContentSizeFitter>()->horizontalFit =
                                FitMode::PreferredSize;
                          }},
                FreshCase{"fitter_off_then_resized", false,
                          [](UiFixture& f, Tree& t) {
                            t.group->GetComponent<ContentSizeFitter>()->SetEnabled(false);
                            // With the fitter off, a zero size delta on stretched anchors gives
                            // the group its holder's full size, and the layout has to follow.
                            f.RectOf(*t.group).SetSizeDelta({0, 0});
                          }},
                FreshCase{"parent_resized", false,
                          [](UiFixture& f, Tree& t) {
                            // Only the holder is touched. The group's size changes through its
                            // anchors, so the group has to notice without being written to itself.
                            f.RectOf(*t.holder).SetSizeDelta({300, 500});
                          }},
                FreshCase{
                    "grid_parent_resized", true,
                    [](UiFixture& f, Tree& t) { f.RectOf(*t.holder).SetSizeDelta({320, 400}); }},
                FreshCase{"grid_fitter_horizontal", true,
                  [](UiFixture&, Tree& t) {
                    t.group->GetComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
                  }},
        FreshCase{"grid_cell_size", true, [](UiFixture&, Tree& t) { Grid(t)->cellSize = {90, 30}; }},
                FreshCase{
                    "grid_constraint",
                    true,
                    [](UiFixture&, Tree& t) {
                      // Three active cells in three rows form a single column, where the flexible
                      // grid had one row of three.
                      Grid(t)->constraint = GridConstraint::FixedRowCount;
                      Grid(t)->constraintCount = 3;
                    }},
                FreshCase{"grid_child_activated", true,
                          [](UiFixture&, Tree& t) { t.kids[3]->SetActive(true); }}),
    [](const auto& info) { return std::string(info.param.name); });
