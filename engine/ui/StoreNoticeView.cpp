/*
 * Builds and runs a message strip that closes itself. Show finds the root by name or builds it,
 * sets the text, restarts the timer and activates the root; Update counts up and calls Hide, as
 * does a tap on the strip. Hide only deactivates the root, so the objects stay for the next
 * message.
 */
#include "engine/ui/StoreNoticeView.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace Engine {

namespace {

const Color kStrip{0.55f, 0.10f, 0.10f, 0.94f};

RectTransform& Rect(GameObject& go) { return static_cast<RectTransform&>(go.transform()); }

GameObject& Build(Runtime& rt) {
  GameObject& root = rt.CreateObject(StoreNoticeView::kRootName, nullptr, true);
  rt.DontDestroyOnLoad(root);
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.SetSortingLayerName("Overlay");
  canvas.sortingOrder = StoreNoticeView::kSortingOrder;
  StoreNoticeView& view = root.AddComponent<StoreNoticeView>();

  GameObject& strip = rt.CreateObject("Strip", &root, true);
  RectTransform& r = Rect(strip);
  // Both y anchors and the pivot sit at the top edge, so the strip hangs 260 units down from it; a
  // zero x size over stretched anchors gives it the full width.
  r.SetAnchorMin({0.0f, 1.0f});
  r.SetAnchorMax({1.0f, 1.0f});
  r.SetPivot({0.5f, 1.0f});
  r.SetSizeDelta({0.0f, 260.0f});
  r.SetAnchoredPosition({});
  strip.AddComponent<Image>().color = kStrip;
  // The listener holds a Ref and tests it, so a click after the view is gone does nothing.
  Ref<StoreNoticeView> self(&view);
  strip.AddComponent<Button>().onClick.AddListener([self] {
    if (self) self->Hide();
  });

  GameObject& label = rt.CreateObject("Message", &strip, true);
  RectTransform& l = Rect(label);
  l.SetAnchorMin({0.0f, 0.0f});
  l.SetAnchorMax({1.0f, 1.0f});
  // With stretched anchors the size is relative: the label is 60 units narrower and 30 lower than
  // the strip.
  l.SetSizeDelta({-60.0f, -30.0f});
  l.SetAnchoredPosition({});
  Text& text = label.AddComponent<Text>();
  text.fontSize = 40;
  text.color = Color::White();
  text.alignment = TextAnchor::MiddleCenter;
  text.raycastTarget = false;
  return root;
}

}  // namespace

void StoreNoticeView::Show(Runtime& rt, const std::string& message) {
  GameObject* root = rt.FindAny(kRootName);
  if (!root) root = &Build(rt);
  Transform* label = root->transform().Find("Strip/Message");
  if (Text* text = label ? label->GetComponent<Text>() : nullptr) text->SetText(message);
  // A message shown while another is still up gets the full time again.
  if (auto* view = root->GetComponent<StoreNoticeView>()) view->shownFor_ = 0.0f;
  root->SetActive(true);
}

void StoreNoticeView::Update() {
  // Unscaled time keeps the countdown going while the game's time scale is zero.
  shownFor_ += time().unscaledDeltaTime();
  if (shownFor_ >= kSeconds) Hide();
}

void StoreNoticeView::Hide() { gameObject().SetActive(false); }

ENGINE_REGISTER(StoreNoticeView) { type.Method("Hide", &StoreNoticeView::Hide); }

}  // namespace Engine
