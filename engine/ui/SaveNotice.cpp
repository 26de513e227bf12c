/*
 * Polls for a pending save message at the start of each frame, builds a small canvas of its own to
 * show it, and destroys that canvas once kSeconds have passed. The root reference and the time of
 * showing carry the state between frames.
 */
#include "engine/ui/SaveNotice.hpp"

#include <string>

#include "engine/core/RectTransform.hpp"
#include "engine/platform/SaveTrouble.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace Engine {

namespace {

const Color kInk{0.17f, 0.10f, 0.18f, 0.92f};
const Color kCream{1.0f, 0.95f, 0.84f, 1.0f};

GameObject& Node(Runtime& rt, GameObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                 Vector2 pivot, Vector2 position, Vector2 size) {
  GameObject& go = rt.CreateObject(name, &parent, true);
  // The cast relies on CreateObject's last argument having asked for a RectTransform.
  auto& r = static_cast<RectTransform&>(go.transform());
  r.SetAnchorMin(anchorMin);
  r.SetAnchorMax(anchorMax);
  r.SetPivot(pivot);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  return go;
}

}  // namespace

SaveNotice& SaveNotice::Install(Runtime& runtime) {
  if (auto* notice = runtime.GetSystem<SaveNotice>()) return *notice;
  return runtime.AddSystem(std::make_unique<SaveNotice>(runtime));
}

void SaveNotice::OnBeginFrame() {
  const double now = runtime_.time().unscaledTimeAsDouble();
  if (GameObject* root = root_.get(); root && now - shownAt_ >= kSeconds) {
    runtime_.Destroy(root);
    // Cleared at once so showing() turns false and the next frame does not destroy it again.
    root_.reset();
  }
  if (std::string text = SaveTrouble::TakeMessage(); !text.empty()) {
    Show(text);
    shownAt_ = now;
  }
}

void SaveNotice::Show(const std::string& text) {
  Runtime& rt = runtime_;
  GameObject& root = rt.CreateObject(kRootName, nullptr, true);
  // Keeps the strip up for its full time when a scene change happens meanwhile.
  rt.DontDestroyOnLoad(root);
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.SetSortingLayerName("Overlay");
  canvas.sortingOrder = kSortingOrder;
  // Below the phone's status bar and the settings button, across the whole width.
  GameObject& strip =
      Node(rt, root, "Strip", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, -230.0f}, {-60.0f, 170.0f});
  Image& back = strip.AddComponent<Image>();
  back.color = kInk;
  back.raycastTarget = false;
  GameObject& label =
      Node(rt, strip, "Message", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-60.0f, -30.0f});
  Text& t = label.AddComponent<Text>();
  t.fontSize = 40;
  t.color = kCream;
  t.alignment = TextAnchor::MiddleCenter;
  t.fontStyle = FontStyle::Bold;
  t.raycastTarget = false;
  t.SetText(text);
  root_ = root;
}

}  // namespace Engine
