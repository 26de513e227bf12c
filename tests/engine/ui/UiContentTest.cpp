// The UI components as content authors write them: every registered name loads from a scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiTestSupport.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "support/TestPaths.hpp"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Writes a small scene as JSON into a temporary content folder, loads it with a real Runtime and
// checks what the components hold afterwards. The scene text and the test are tied together by
// object paths such as Canvas/Play, so renaming an object means changing both, along with the refs
// inside the scene. Some values are read back directly, while the rest are covered by the rule
// that loading must log nothing. At the end a button press follows an authored onClick entry from
// one object to another. The runtime lives in an inner block so that it is gone before its folder
// is deleted.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "rect": {}, "components": [
        {"type": "Canvas", "sortingLayerName": "UI", "referenceResolution": [1080, 1920]},
        {"type": "CanvasGroup", "alpha": 0.5, "interactable": true, "blocksRaycasts": true}],
     "children": [
      {"name": "Title", "rect": {"anchors": [0, 1, 1, 1], "sizeDelta": [0, 200]}, "components": [
          {"type": "Text", "text": "LEVELS", "fontSize": 80, "alignment": "MiddleCenter", "fontStyle": "Bold",
           "horizontalOverflow": "Overflow", "lineSpacing": 1.2, "color": "#ffcc00", "raycastTarget": false}]},
      {"name": "Play", "rect": {"sizeDelta": [300, 120]}, "components": [
          {"type": "Image", "sprite": {"sprite": "square"}, "imageType": "Sliced"},
          {"type": "Button", "interactable": true, "targetGraphic": {"ref": "Canvas/Play"}, "pressedScale": 0.95,
           "normalColor": "#ffffff", "pressedColor": "#c8c8c8", "disabledColor": "#c8c8c880",
           "onClick": [{"target": {"ref": "Canvas/Volume"}, "component": "Slider", "method": "SetValue", "arg": 0.5}]}]},
      {"name": "Stars", "rect": {}, "components": [
          {"type": "Image", "imageType": "Filled", "fillMethod": "Radial90", "fillOrigin": 2, "fillClockwise": false,
           "fillAmount": 1.5, "preserveAspect": true}]},
      {"name": "Volume", "rect": {}, "components": [
          {"type": "Slider", "minValue": 0, "maxValue": 1, "wholeNumbers": false, "value": 1,
           "fillRect": {"ref": "Canvas/Volume/Fill"}, "handleRect": null, "onValueChanged": []}],
       "children": [{"name": "Fill", "rect": {}}]},
      {"name": "List", "rect": {}, "components": [
          {"type": "RectMask2D"}, {"type": "Mask", "showMaskGraphic": false},
          {"type": "ScrollRect", "content": {"ref": "Canvas/List/Content"}, "viewport": null, "horizontal": false,
           "vertical": true, "movementType": "Elastic", "elasticity": 0.1, "inertia": true, "decelerationRate": 0.135}],
       "children": [
        {"name": "Content", "rect": {}, "components": [
            {"type": "GridLayoutGroup", "cellSize": [200, 200], "spacing": [10, 10], "constraint": "FixedColumnCount",
             "constraintCount": 4, "childAlignment": "UpperCenter", "padding": {"left": 1, "right": 2, "top": 3, "bottom": 4}},
            {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]},
        {"name": "Row", "rect": {}, "components": [
            {"type": "HorizontalLayoutGroup", "spacing": 4, "childControlWidth": true, "childForceExpandWidth": true}]},
        {"name": "Column", "rect": {}, "components": [{"type": "VerticalLayoutGroup", "childControlHeight": false}]},
        {"name": "Check", "rect": {}, "components": [{"type": "Toggle", "isOn": false, "checkGraphic": null}]}
       ]}
    ]}
  ]
})";

TEST(UiContent, EveryComponentLoadsFromAScene) {
  // The process id keeps test processes running at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("swatfall-ui-content-" + std::to_string(::getpid()));
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "sprites");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the runtime reads the file.
  std::ofstream(root / "scenes" / "Menu.json") << kScene;
  // The Play image names the sprite "square", so the folder needs this file for the sprite check
  // below.
  fs::copy_file(fs::path(TestPaths::Data()) / "sprites" / "square.svg", root / "sprites" / "square.svg");
  {
    // Declared before the runtime, so it also captures what is logged while the runtime is
    // constructed.
    LogCapture log;
    Runtime rt(root);
    // An assertion, because the lines below dereference what Find and GetComponent return without
    // checking it.
    ASSERT_TRUE(rt.LoadSceneNow("Menu"));
    // A load that returns true is not enough: each captured entry becomes a failure of its own,
    // carrying its message.
    for (const auto& e : log.entries()) ADD_FAILURE() << e.message;
    auto* text = rt.Find("Canvas/Title")->GetComponent<Text>();
    EXPECT_EQ(text->text(), "LEVELS");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(text->fontStyle, FontStyle::Bold);
    auto* stars = rt.Find("Canvas/Stars")->GetComponent<Image>();
    EXPECT_EQ(stars->fillMethod, FillMethod::Radial90);
    // The scene says 1.5, and reading back 1.0 shows that the fill amount is limited to a full
    // image.
    EXPECT_FLOAT_EQ(stars->fillAmount(), 1.0f);
    EXPECT_TRUE(rt.Find("Canvas/Play")->GetComponent<Image>()->sprite);
    auto* grid = rt.Find("Canvas/List/Content")->GetComponent<GridLayoutGroup>();
    // The four paddings are 1, 2, 3 and 4, so a mix-up with another side would show here.
    EXPECT_EQ(grid->padding.bottom, 4);
    EXPECT_EQ(rt.Find("Canvas/List")->GetComponent<ScrollRect>()->movementType, ScrollMovementType::Elastic);
    // The authored click calls a registered method with its argument.
    auto* volume = rt.Find("Canvas/Volume")->GetComponent<Slider>();
    // Checked before the press, so that the 0.5 below can only come from the click.
    EXPECT_FLOAT_EQ(volume->value(), 1.0f);
    // Press is called directly, with no pointer and no frame, and the handler has run by the time
    // it returns. Its target, Canvas/Volume, stands after Play in the scene, so the check also
    // covers a reference to an object listed later.
    rt.Find("Canvas/Play")->GetComponent<Button>()->Press();
    EXPECT_FLOAT_EQ(volume->value(), 0.5f);
  }
  fs::remove_all(root);
}

}  // namespace
