/*
 * Builds the ads' overlay from code and poses its animated bug. Build makes the root canvas, lets
 * one builder per panel hang its objects below it, and switches the panels off at the end. Each
 * builder works through Node, AddImage and AddText and stores in the view the handles that are
 * needed after building. Art is looked up by sprite name and falls back to flat colour, so the
 * tree has the same panels and buttons either way. Nothing here shows, fades or times a panel: the
 * holder of the view does that through the handles.
 */
#include "engine/ui/HouseAdsView.hpp"

#include <cmath>
#include <string>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/HouseAdsUpdater.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace Engine {

namespace {

// The space after the last escape matters: a C++ hex escape runs on through every hex digit that
// follows it.
constexpr const char* kSlogan = "Swatfall \xE2\x80\x94 squash them all!";
const Color kInk{0.17f, 0.10f, 0.18f, 1.0f};
const Color kCream{1.0f, 0.95f, 0.84f, 1.0f};
const Color kBackdrop{0.0f, 0.0f, 0.0f, 0.8f};
const Color kGrass{0.42f, 0.68f, 0.32f, 1.0f};
const Color kButtonGreen{0.35f, 0.75f, 0.30f, 1.0f};
const Color kCloseRed{0.85f, 0.25f, 0.22f, 1.0f};
const Color kBugRed{0.86f, 0.16f, 0.14f, 1.0f};

/// Where a node sits in its parent, in canvas pixels.
struct Box {
  // Callers fill these by position, so the order of the fields must not change. Left alone they
  // describe an empty box at the parent's centre.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{};
  Vector2 size{};
};

// Anchored to the parent's opposite corners with no size of its own, so the node follows the
// parent's rectangle whatever size the screen gives it.
Box Stretched() { return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {}}; }
// One point serves as both anchors and as pivot, so the position is the gap between matching
// corners: anchor {1, 1} with position {-20, -20} puts the node's top right corner 20 px inside
// the parent's.
Box At(Vector2 anchor, Vector2 position, Vector2 size) { return {anchor, anchor, anchor, position, size}; }

// The cast below has no check. It relies on the `true` given to CreateObject, which asks for an
// object with a RectTransform.
GameObject& Node(Runtime& rt, GameObject& parent, const char* name, const Box& b) {
  GameObject& go = rt.CreateObject(name, &parent, true);
  auto& r = static_cast<RectTransform&>(go.transform());
  r.SetAnchorMin(b.anchorMin);
  r.SetAnchorMax(b.anchorMax);
  r.SetPivot(b.pivot);
  r.SetSizeDelta(b.size);
  r.SetAnchoredPosition(b.position);
  return go;
}

/// A content sprite if the content has one by that name; a file that is there but broken is
/// reported, and the caller draws a plain shape instead.
std::shared_ptr<Sprite> OptionalSprite(Runtime& rt, const std::string& name) {
  // Looking the name up first keeps absent art quiet: only a file that resolves and then fails to
  // load reaches the warning.
  if (rt.assets().Resolve(AssetTraits<Sprite>::kFolder, name, {".svg", ".png"}).empty()) return nullptr;
  std::string error;
  std::shared_ptr<Sprite> sprite = AssetTraits<Sprite>::Load(rt.assets(), name, &error);
  if (!sprite) Log::Warning("House ads draw a plain shape instead of " + error);
  return sprite;
}

/// The sprite when there is one (untinted), else a rectangle of `plain`.
Image& AddImage(GameObject& go, std::shared_ptr<Sprite> sprite, Color plain, bool preserveAspect = false) {
  Image& img = go.AddComponent<Image>();
  if (sprite) {
    // A bordered sprite is sliced, and Image ignores preserveAspect for sliced images, so the flag
    // matters for borderless art only. The border must be read before the pointer is moved away on
    // the next line.
    img.type = sprite->hasBorder() ? ImageType::Sliced : ImageType::Simple;
    img.sprite = std::move(sprite);
    img.preserveAspect = preserveAspect;
  } else {
    img.color = plain;
  }
  return img;
}

// Filled by position in the calls below, like Box, so new fields belong at the end.
struct TextStyleSpec {
  int size = 48;
  Color color = Color::White();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
};

Text& AddText(Runtime& rt, GameObject& parent, const char* name, const Box& b, const std::string& s,
              const TextStyleSpec& style) {
  Text& t = Node(rt, parent, name, b).AddComponent<Text>();
  t.fontSize = style.size;
  t.color = style.color;
  t.alignment = style.alignment;
  t.fontStyle = style.bold ? FontStyle::Bold : FontStyle::Normal;
  t.raycastTarget = false;  // the shape behind decides what takes the touch
  t.SetText(s);
  return t;
}

void BuildBanner(Runtime& rt, GameObject& root, HouseAdsView& v) {
  GameObject& banner = Node(rt, root, "Banner", At({0.5f, 0.0f}, {}, {1080.0f, 160.0f}));
  AddImage(banner, nullptr, kCream);  // takes touches on the strip only
  GameObject& icon = Node(rt, banner, "Icon", At({0.0f, 0.5f}, {20.0f, 0.0f}, {130.0f, 130.0f}));
  AddImage(icon, OptionalSprite(rt, "ladybug_0"), kBugRed, true).raycastTarget = false;
  // The size is relative to the stretched anchors: 1080 - 200 leaves 880 px, centred 80 px right
  // of the middle, so the text spans 180 to 1060. The icon ends at 20 + 130 = 150, which leaves 30
  // px between them.
  AddText(rt, banner, "Message", {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {80.0f, 0.0f}, {-200.0f, -20.0f}},
          kSlogan, {52, kInk, TextAnchor::MiddleCenter, true});
  v.banner = banner;
}

void BuildInterstitial(Runtime& rt, GameObject& root, HouseAdsView& v) {
  GameObject& backdrop = Node(rt, root, "Interstitial", Stretched());
  AddImage(backdrop, nullptr, kBackdrop);
  // The group sits on the backdrop, so one alpha fades the backdrop and the card together.
  v.interstitialGroup = backdrop.AddComponent<CanvasGroup>();
  GameObject& card = Node(rt, backdrop, "Card", At({0.5f, 0.5f}, {}, {880.0f, 1100.0f}));
  AddImage(card, OptionalSprite(rt, "panel"), kCream);
  // In the panel art's header band.
  AddText(rt, card, "Title", At({0.5f, 1.0f}, {0.0f, -4.0f}, {560.0f, 76.0f}), "Swatfall",
          {54, Color::White(), TextAnchor::MiddleCenter, true});
  GameObject& picture = Node(rt, card, "Picture", At({0.5f, 0.5f}, {0.0f, 120.0f}, {380.0f, 380.0f}));
  AddImage(picture, OptionalSprite(rt, "ladybug_0"), kBugRed, true).raycastTarget = false;
  AddText(rt, card, "Message", At({0.5f, 0.0f}, {0.0f, 120.0f}, {780.0f, 360.0f}),
          "Squash them all!\nNew bugs in every level.", {56, kInk, TextAnchor::MiddleCenter, false});
  GameObject& close = Node(rt, card, "CloseButton", At({1.0f, 1.0f}, {-20.0f, -20.0f}, {120.0f, 120.0f}));
  std::shared_ptr<Sprite> closeIcon = OptionalSprite(rt, "icon_close");
  // Must be read before closeIcon is moved into AddImage. Afterwards the pointer is null in either
  // case, and the "X" would be drawn over real art too.
  const bool drawnCross = closeIcon == nullptr;
  AddImage(close, std::move(closeIcon), kCloseRed, true);
  if (drawnCross)
    AddText(rt, close, "Label", Stretched(), "X", {72, Color::White(), TextAnchor::MiddleCenter, true});
  v.closeButton = close.AddComponent<Button>();
  v.interstitial = backdrop;
}

void BuildVideo(Runtime& rt, GameObject& root, HouseAdsView& v) {
  GameObject& backdrop = Node(rt, root, "Video", Stretched());
  AddImage(backdrop, nullptr, {0.0f, 0.0f, 0.0f, 0.92f});
  v.videoGroup = backdrop.AddComponent<CanvasGroup>();
  GameObject& panel = Node(rt, backdrop, "Panel", At({0.5f, 0.5f}, {}, {960.0f, 1500.0f}));
  AddImage(panel, nullptr, kInk);
  // Left of the countdown badge.
  AddText(rt, panel, "Title", At({0.0f, 1.0f}, {40.0f, -20.0f}, {740.0f, 130.0f}), kSlogan,
          {44, Color::White(), TextAnchor::MiddleLeft, true});

  GameObject& stage = Node(rt, panel, "Stage", At({0.5f, 0.5f}, {0.0f, 20.0f}, {880.0f, 1040.0f}));
  AddImage(stage, nullptr, kGrass);
  GameObject& bug = Node(rt, stage, "Bug", At({0.5f, 0.5f}, {}, {220.0f, 220.0f}));
  // Both frames are kept in the view because AnimateBug swaps them while the video runs. If either
  // is missing the bug keeps the look it gets here: the first frame, or a red square without it.
  v.bugFrames[0] = OptionalSprite(rt, "ladybug_0");
  v.bugFrames[1] = OptionalSprite(rt, "ladybug_1");
  v.bugImage = AddImage(bug, v.bugFrames[0], kBugRed, true);
  v.bug = static_cast<RectTransform&>(bug.transform());

  // The badge's left edge is at 960 - 40 - 130 = 790 px and the title ends at 40 + 740 = 780, so
  // widening either makes them meet.
  GameObject& badge = Node(rt, panel, "CountdownBadge", At({1.0f, 1.0f}, {-40.0f, -20.0f}, {130.0f, 130.0f}));
  AddImage(badge, OptionalSprite(rt, "button_round"), {0.3f, 0.3f, 0.35f, 1.0f}, true);
  // A sibling of the badge with the same box, created after it so that the number is drawn on top.
  // It stays empty until someone writes the seconds.
  v.countdown = AddText(rt, panel, "Countdown", At({1.0f, 1.0f}, {-40.0f, -20.0f}, {130.0f, 130.0f}), "",
                        {72, Color::White(), TextAnchor::MiddleCenter, true});

  GameObject& skip = Node(rt, panel, "SkipButton", At({0.5f, 0.0f}, {0.0f, 40.0f}, {360.0f, 140.0f}));
  AddImage(skip, OptionalSprite(rt, "button_green"), kButtonGreen);
  AddText(rt, skip, "Label", Stretched(), "Skip", {60, Color::White(), TextAnchor::MiddleCenter, true});
  v.skipButton = skip.AddComponent<Button>();
  v.video = backdrop;
}

}  // namespace

HouseAdsView HouseAdsView::Build(Runtime& rt) {
  HouseAdsView v;
  GameObject& root = rt.CreateObject(kRootName, nullptr, true);
  // Keeps the tree alive when the game loads another scene.
  rt.DontDestroyOnLoad(root);
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.SetSortingLayerName("Overlay");
  canvas.sortingOrder = kSortingOrder;
  // Its owner is still null here, so its frame step does nothing until the holder of the view sets
  // one.
  v.updater = root.AddComponent<HouseAdsUpdater>();
  // Tree order is draw order: a video or card shown over a banner covers it.
  BuildBanner(rt, root, v);
  BuildInterstitial(rt, root, v);
  BuildVideo(rt, root, v);
  // Only the panels are switched off. The root stays active, so the updater keeps running while no
  // ad is on screen.
  for (GameObject* part : {v.banner.get(), v.interstitial.get(), v.video.get()}) part->SetActive(false);
  v.root = root;
  return v;
}

// The pose depends on `seconds` alone, with nothing carried from frame to frame, so equal times
// give equal pictures. Expects zero or more, since the frame index is a remainder of it.
void HouseAdsView::AnimateBug(double seconds) const {
  RectTransform* r = bug.get();
  if (!r) return;
  const double t = seconds;
  // Side to side across the stage, hopping off its floor; tilted toward where it is heading.
  const float x = static_cast<float>(320.0 * std::sin(t * 1.9));
  // The height runs from -360 to 280 and x from -320 to 320. With the bug's half size of 110 it
  // reaches 430 px sideways and 470 px down, inside the stage's half size of 440 by 520.
  const float y = static_cast<float>(-360.0 + 640.0 * std::fabs(std::sin(t * 2.6)));
  r->SetAnchoredPosition({x, y});
  // The cosine follows the direction of travel: at t = 0 the bug moves right and leans -25
  // degrees, and at either turning point it stands upright.
  r->SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(-25.0 * std::cos(t * 1.9))});
  Image* img = bugImage.get();
  // Each frame lasts 0.12 s: t = 0.30 gives step 2 and frame 0, t = 0.40 gives step 3 and frame 1.
  if (img && bugFrames[0] && bugFrames[1]) img->sprite = bugFrames[static_cast<int>(t / 0.12) % 2];
}

}  // namespace Engine
