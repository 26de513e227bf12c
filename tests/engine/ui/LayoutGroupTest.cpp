#include <gtest/gtest.h>

#include "UiTestSupport.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/HorizontalLayoutGroup.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

using namespace Engine;
using namespace Engine::UiTest;

namespace {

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
    Vector2 c[4];
    kids[i]->GetWorldCorners(c);
    const Vector2 lo = RectOf(*group).InverseTransformPoint(c[0]),
                  hi = RectOf(*group).InverseTransformPoint(c[2]);
    const Rect g = RectOf(*group).rect();
    return {lo.x - g.x, lo.y - g.y, hi.x - lo.x, hi.y - lo.y};
  }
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
  v.padding = {10, 0, 20, 0};
  v.spacing = 5;
  kids[1]->gameObject().SetActive(false);  // inactive children take no room
  Frame();
  ExpectPlaced(0, {10, 400 - 20 - 50, 100, 50});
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
  ExpectPlaced(1, {310, 175, 100, 50});
  h.childControlWidth = h.childControlHeight = true;
  h.childForceExpandWidth = h.childForceExpandHeight = true;
  Frame();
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
  ExpectPlaced(2, {5 + 220, 400 - 5 - 80, 100, 80});
  ExpectPlaced(4, {5 + 110, 400 - 5 - 80 - 20 - 80, 100, 80});
  // Flexible: as many columns as fit in 600 - 5 (five: 5 * 110 - 10 = 540).
  g.constraint = GridConstraint::Flexible;
  Frame();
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
  EXPECT_NEAR(RectOf(*group).rect().height, 4 * 50 + 3 * 10 + 10, 0.01f);
  ExpectPlaced(0, {0, 240 - 5 - 50, 100, 50});
}

TEST_F(Layout, UnchangedLayoutMovesNothing) {
  Make(3, {100, 50});
  group->AddComponent<VerticalLayoutGroup>();
  Frame();
  const auto before = kids[2]->version();
  Frame();
  Draw();
  EXPECT_EQ(kids[2]->version(), before);
}

}  // namespace
