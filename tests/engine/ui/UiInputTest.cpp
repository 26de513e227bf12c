/*
 * Simulates a finger on a small headless screen and checks how buttons, toggles, sliders and
 * scroll rects answer. Tests place elements in canvas pixels, queue presses, moves and releases on
 * the runtime's input, and then run frames; the widgets' state is read only after those frames.
 * Buttons made through the base fixture share one click counter, while the slider and scroll
 * fixtures build on its canvas and add their own widget. Expected values therefore follow from the
 * layout, the number of drag steps and the frames run.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"

using namespace Engine;
using namespace Engine::UiTest;

namespace {

struct UiInput : UiFixture {
  int clicks = 0;
  // The rectangle counts from the parent's lower-left corner, or the canvas's when no parent is
  // given. Buttons made here all add to the same `clicks`, so a test that needs to tell two apart
  // must give one its own counter.
  Button& AddButton(const std::string& name, Rect r, GameObject* parent = nullptr) {
    GameObject& go = Element(name, r, parent);
    go.AddComponent<Image>();
    Button& b = go.AddComponent<Button>();
    b.onClick.AddListener([this] { ++clicks; });
    return b;
  }
};

// ---- buttons -------------------------------------------------------------------------------------

TEST_F(UiInput, TappedButtonClicksOnce) {
  // The button spans 340..740 by 860..1060, so (540, 960) is its centre. At six canvas pixels to a
  // screen pixel that is the screen point (90, 160).
  AddButton("Play", {340, 860, 400, 200});
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  Tap({100, 100});  // beside it
  EXPECT_EQ(clicks, 1);
  // Press and release in the same frame still make one tap, once the release comes a frame later.
  rt.input().Press(ScreenOf({540, 960}));
  rt.input().Release(ScreenOf({540, 960}));
  Frame();
  EXPECT_EQ(clicks, 1);
  Frame();
  EXPECT_EQ(clicks, 2);
}

// Canvases that come, go and switch off between taps (a dialog opened over the screen).
TEST_F(UiInput, TapsFollowCanvasesMadeAndHiddenBetweenThem) {
  AddButton("Play", {340, 860, 400, 200});
  Tap({540, 960});
  ASSERT_EQ(clicks, 1);
  // With no parent this becomes a second root canvas beside the fixture's own, so the sorting
  // order decides which of the two gets the tap. The Ok button covers exactly the same rectangle
  // as Play.
  GameObject& dialog = rt.CreateObject("Dialog", nullptr, true);
  Canvas& over = dialog.AddComponent<Canvas>();
  over.sortingOrder = 5;
  int dialogClicks = 0;
  GameObject& ok = Element("Ok", {340, 860, 400, 200}, &dialog);
  ok.AddComponent<Image>();
  ok.AddComponent<Button>().onClick.AddListener([&] { ++dialogClicks; });
  Tap({540, 960});
  EXPECT_EQ(dialogClicks, 1) << "the new canvas is on top";
  EXPECT_EQ(clicks, 1);
  dialog.SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 2) << "the hidden canvas lets the tap through";
  // Shown again first, so that the last tap proves that destroying a visible canvas frees the
  // button below, and not that it was still hidden.
  dialog.SetActive(true);
  rt.DestroyImmediate(&dialog);
  Tap({540, 960});
  EXPECT_EQ(clicks, 3);
}

TEST_F(UiInput, ReleaseAwayFromTheButtonDoesNotClick) {
  Button& b = AddButton("Play", {340, 860, 400, 200});
  rt.input().Press(ScreenOf({540, 960}));
  Frame();
  EXPECT_TRUE(b.isPressed());
  EXPECT_TRUE(ui->IsPointerOverUI());
  // The release at y = 1500 is well above the button's top edge at 1060. The press is over after
  // that frame, but it must not count as a click.
  rt.input().Release(ScreenOf({540, 1500}));
  Frame();
  EXPECT_FALSE(b.isPressed());
  EXPECT_EQ(clicks, 0);
}

// One row of the table: what is changed around a ready button, how many clicks a tap then gives,
// and whether the pointer counts as over the UI while pressed. The two results are kept apart
// because a disabled button gives no click and yet still covers the screen.
struct BlockCase {
  const char* name;
  // A plain function pointer takes only lambdas without captures, which is why the fixture and the
  // button are passed in.
  void (*setup)(UiInput&, Button&);
  int clicks;
  bool overUi;
};
// GoogleTest finds this by the argument's type and prints the case name in failures instead of the
// raw bytes of the struct.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class TapThrough : public UiInput, public ::testing::WithParamInterface<BlockCase> {};

// Covers the whole 1080 x 1920 canvas. It is made after the button under the same parent, so it
// lies over it, and being half transparent does not stop it from taking the tap.
GameObject& Overlay(UiInput& f) {
  GameObject& o = f.Element("Overlay", {0, 0, 1080, 1920});
  o.AddComponent<Image>().color = {0, 0, 0, 0.5f};
  return o;
}

// The over-UI answer is read between press and release, while the finger is down; the click can
// only be counted after the release frame.
TEST_P(TapThrough, ReachesTheButtonOnlyWhenNothingTakesIt) {
  const BlockCase& c = GetParam();
  Button& b = AddButton("Play", {340, 860, 400, 200});
  c.setup(*this, b);
  rt.input().Press(ScreenOf({540, 960}));
  Frame();
  EXPECT_EQ(ui->IsPointerOverUI(), c.overUi);
  rt.input().Release(ScreenOf({540, 960}));
  Frame();
  EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TapThrough,
    ::testing::Values(
        BlockCase{"Plain", [](UiInput&, Button&) {}, 1, true},
        BlockCase{"NotInteractable", [](UiInput&, Button& b) { b.interactable = false; }, 0, true},
        BlockCase{"ComponentDisabled", [](UiInput&, Button& b) { b.SetEnabled(false); }, 0, true},
        BlockCase{"GroupNotInteractable",
                  [](UiInput& f, Button& b) {
                    // The group fills the canvas from its lower-left corner, so the button stays
                    // at the same place on screen when it moves under it. Only the group's flag
                    // can then change the outcome.
                    GameObject& g = f.Element("Group", {0, 0, 1080, 1920});
                    g.AddComponent<CanvasGroup>().interactable = false;
                    b.transform().SetParent(&g.transform());
                  },
                  0, true},
        BlockCase{"OverlayImage", [](UiInput& f, Button&) { Overlay(f); }, 0, true},
        BlockCase{"OverlayGroupBlocks", [](UiInput& f, Button&) { Overlay(f).AddComponent<CanvasGroup>(); },
                  0, true},
        BlockCase{"OverlayGroupLetsThrough",
                  [](UiInput& f, Button&) { Overlay(f).AddComponent<CanvasGroup>().blocksRaycasts = false; },
                  1, true},
        BlockCase{"OverlayNotRaycastTarget",
                  [](UiInput& f, Button&) { Overlay(f).GetComponent<Image>()->raycastTarget = false; }, 1,
                  true},
        BlockCase{"OverlayInactive", [](UiInput& f, Button&) { Overlay(f).SetActive(false); }, 1, true},
        BlockCase{"ButtonGroupBlocksNothing",
                  [](UiInput& f, Button& b) {
                    // Takes the button itself out of the hit test. Nothing else lies under the
                    // point, so this is the one case where the pointer is not over the UI.
                    b.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
                    (void)f;
                  },
                  0, false},
        BlockCase{"OverlayOnLowerCanvas",
                  [](UiInput& f, Button&) {
                    // A root canvas sorted below the fixture's, so its full-size image lies behind
                    // the button and the tap still clicks.
                    GameObject& back = f.rt.CreateObject("Back", nullptr, true);
                    back.AddComponent<Canvas>().sortingOrder = -1;
                    GameObject& o = f.rt.CreateObject("Overlay", &back, true);
                    auto& r = static_cast<RectTransform&>(o.transform());
                    // Anchors on opposite corners with a zero size delta stretch the image over
                    // its whole canvas, whatever size that has.
                    r.SetAnchorMin({0, 0});
                    r.SetAnchorMax({1, 1});
                    r.SetSizeDelta({0, 0});
                    o.AddComponent<Image>();
                  },
                  1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiInput, TransitionTintsTheTargetGraphic) {
  Button& b = AddButton("Play", {340, 860, 400, 200});
  // Tint and scale are both expected to arrive within the one frame run after each change, so
  // there is no gradual fade to wait for here.
  b.pressedScale = 0.9f;
  Graphic* g = b.graphic();
  ASSERT_TRUE(g);
  Frame();
  EXPECT_EQ(g->transitionTint(), b.normalColor);
  rt.input().Press(ScreenOf({540, 960}));
  Frame();
  EXPECT_EQ(g->transitionTint(), b.pressedColor);
  EXPECT_FLOAT_EQ(b.transform().localScale().x, 0.9f);
  rt.input().Release(ScreenOf({540, 960}));
  Frame();
  EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.0f);
  b.interactable = false;
  Frame();
  EXPECT_EQ(g->transitionTint(), b.disabledColor);
}

TEST_F(UiInput, ToggleFlipsOnTap) {
  GameObject& go = Element("Toggle", {340, 860, 400, 200});
  go.AddComponent<Image>();
  Toggle& t = go.AddComponent<Toggle>();
  int changes = 0;
  t.onValueChanged.AddListener([&] { ++changes; });
  Tap({540, 960});
  EXPECT_FALSE(t.isOn());
  Tap({540, 960});
  EXPECT_TRUE(t.isOn());
  // The second tap left the toggle on, so this really changes its state; the count staying at 2
  // shows that the listener was not told.
  t.SetIsOnWithoutNotify(false);
  EXPECT_EQ(changes, 2);
}

// ---- slider --------------------------------------------------------------------------------------

struct SliderInput : UiInput {
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  int changes = 0;
  // A track 800 canvas pixels wide from x = 140, with a fill area and a handle area inside.
  void SetUp() override {
    // The base set-up has to run first, since Element places things on the canvas made there.
    UiInput::SetUp();
    GameObject& go = Element("Slider", {140, 900, 800, 120});
    go.AddComponent<Image>();
    slider = &go.AddComponent<Slider>();
    GameObject& area = Element("FillArea", {0, 0, 800, 120}, &go);
    GameObject& f = Element("Fill", {0, 0, 0, 0}, &area);
    fill = &RectOf(f);
    // The fill starts with no width and the full height of its area. The slider shows its value by
    // moving the right anchor, so anchorMax().x can be compared directly with the normalized
    // value.
    fill->SetAnchorMax({0, 1});
    slider->fillRect = fill;
    slider->onValueChanged.AddListener([this] { ++changes; });
  }
};

TEST_F(SliderInput, DraggingSetsTheValueAlongTheTrack) {
  // The press at 200 of 800 gives 0.25, the first change from 0; the drag ends at 600 of 800,
  // which is 0.75.
  Drag({140 + 200, 960}, {140 + 600, 960});
  EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
  EXPECT_NEAR(fill->anchorMax().x, slider->value(), 1e-6f);
  EXPECT_GE(changes, 2);  // at the press and while moving
  // Past the end the value stops at the range's end.
  Drag({140 + 600, 960}, {2000, 960});
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

TEST_F(SliderInput, ValueChangesNotifyOnlyWhenTheyChangeSomething) {
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  EXPECT_EQ(changes, 1);
  slider->SetValueWithoutNotify(0.25f);
  EXPECT_EQ(changes, 1);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
  // Clamped to the maximum of 1, which is the second notification. With the range then widened to
  // 10 and whole numbers on, 3.4 rounds to 3 and gives the third, so changing the range itself
  // must notify nobody.
  slider->SetValue(7.0f);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  slider->maxValue = 10.0f;
  slider->wholeNumbers = true;
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
  EXPECT_EQ(changes, 3);
}

TEST_F(SliderInput, SettingTheValueFromItsOwnListenerSettles) {
  // A listener that snaps anything below 1 to 0 (an on/off switch) runs again once, then stops.
  slider->SetValueWithoutNotify(1.0f);
  // The press at x = 940 is the track's end and leaves the value at 1. One step to 930 gives 790 /
  // 800 = 0.9875, which the listener sets to 0; that notifies it again, but setting 0 a second
  // time changes nothing and the recursion ends.
  slider->onValueChanged.AddListener([this] { slider->SetValue(slider->value() < 1.0f ? 0.0f : 1.0f); });
  Drag({940, 960}, {930, 960}, 1);
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

TEST_F(SliderInput, NotInteractableIgnoresTheDrag) {
  slider->interactable = false;
  // Starts at the track's left end and would end at 600 / 800 = 0.75, so a value still at 0 shows
  // that the whole drag was ignored.
  Drag({140, 960}, {740, 960});
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(changes, 0);
}

// ---- scroll rect ---------------------------------------------------------------------------------

struct ScrollInput : UiInput {
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  Button* item = nullptr;
  // A 600 x 600 viewport showing the top of a 600 x 1800 column; the content's top edge is
  // pinned to the viewport's top, so anchoredPosition.y runs 0 (top) to 1200 (bottom).
  void SetUp() override {
    UiInput::SetUp();
    GameObject& port = Element("Scroll", {240, 660, 600, 600});
    port.AddComponent<Image>();
    // Cuts the content off at the viewport, for drawing and also for touches, as the test on items
    // outside the viewport relies on.
    port.AddComponent<RectMask2D>();
    scroll = &port.AddComponent<ScrollRect>();
    GameObject& c = rt.CreateObject("Content", &port, true);
    content = &RectOf(c);
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1800});
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    // In the content the item spans 1500..1700 of 1800, so 100 to 300 below its top. On the canvas
    // that is y 960..1160 while the content is unscrolled.
    item = &AddButton("Item", {100, 1500, 400, 200}, &c);  // in view at the start
  }
};

TEST_F(ScrollInput, DragMovesTheContentAndStopsAtItsBounds) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
  Drag({540, 700}, {540, 1000}, 6, false);
  // The move that passes the drag threshold (the first step, 50) only starts the drag.
  EXPECT_NEAR(content->anchoredPosition().y, 300.0f - 50.0f, 1e-3f);
  rt.input().Release(ScreenOf({540, 1000}));
  Frame();
  for (int i = 0; i < 300; ++i) Frame();  // glide to a stop
  EXPECT_GT(content->anchoredPosition().y, 300.0f);
  EXPECT_LE(content->anchoredPosition().y, 1200.0f);
  EXPECT_EQ(scroll->velocity(), Vector2{});

  // Each drag moves 550 in four steps of 137.5, and the first step only starts it, so 412.5 count.
  // Three of them make 1237.5, enough to reach the bottom from any starting point.
  Drag({540, 700}, {540, 1250}, 4);
  Drag({540, 700}, {540, 1250}, 4);
  Drag({540, 700}, {540, 1250}, 4);
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(content->anchoredPosition().y, 1200.0f, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
  // After the first step the finger moves the content 3 x 225 = 675 of the 1200; the glide after
  // the release has to cover the rest.
  Drag({540, 1200}, {540, 300}, 4);  // down past the top
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollInput, ElasticContentSpringsBack) {
  scroll->movementType = ScrollMovementType::Elastic;
  Drag({540, 1200}, {540, 900}, 4, false);
  EXPECT_LT(content->anchoredPosition().y, 0.0f);     // pulled past the top edge
  EXPECT_GT(content->anchoredPosition().y, -290.0f);  // but less than the finger moved
  rt.input().Release(ScreenOf({540, 900}));
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
}

TEST_F(ScrollInput, TapOnAnItemClicksButADragDoesNot) {
  // The item's centre: x is the viewport's middle, and y = 1060 is 200 below the content's top at
  // 1260.
  const Vector2 onItem{240 + 300, 660 + 600 - 200};
  Tap(onItem);
  EXPECT_EQ(clicks, 1);
  Drag(onItem, onItem + Vector2{0, 200});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(item->isPressed());
  // The drag leaves some speed behind. Without stopping it the content would glide off the
  // position set next, and the item would no longer lie under the finger.
  scroll->StopMovement();
  content->SetAnchoredPosition({0, 0});
  // Small wobbles under the threshold are still a tap.
  Drag(onItem, onItem + Vector2{0, 6}, 2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollInput, NormalizedPositionMovesTheContentByCode) {
  // The scrollable length is 1800 - 600 = 1200, and the normalized position runs the other way
  // from y: 1 is the top and 0 the bottom. A y of 300 therefore reads as 1 - 300 / 1200 = 0.75.
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(content->anchoredPosition().y, 1200.0f, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 600.0f, 1e-3f);
  // Moved by other code (a follow mover), the position is read back afresh.
  content->SetAnchoredPosition({0, 300});
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
}

TEST_F(ScrollInput, ItemsOutsideTheViewportTakeNoTouches) {
  // Content runs from canvas y -540 to 1260; this item sits at 460..610, just under the
  // viewport (660..1260), on screen but clipped away.
  AddButton("Below", {100, 1000, 400, 150}, &content->gameObject());
  Tap({540, 535});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(ui->IsPointerOverUI());
  content->SetAnchoredPosition({0, 400});  // scrolled into view
  // Scrolling by 400 lifts the item to 860..1010, inside the viewport, so its middle moves from
  // 535 to 935.
  Tap({540, 935});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
