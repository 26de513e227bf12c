#pragma once
// What the player would see wrong in the UI as it stands now, found from the laid-out tree the
// way the canvas draws it and the input system hits it (swatfall --check-layout runs this on
// every screen state at every screen shape):
//   - a button, text or image of zero or tiny size, or a button too small for a finger;
//   - a drawn part reaching past the screen's edges (what a mask clips counts as its clip);
//   - two buttons of the front (the dialog the player deals with) that overlap;
//   - a text that does not fit its rectangle at its size: lines cut past its height or width,
//     or a word broken across lines (down to a column of single glyphs);
//   - a button of the front whose centre, where a finger lands, hits something else.
// An object excused by its LayoutAllowance is left out of that check.
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Runtime;
class TextCache;

struct LayoutFault {
  enum class Kind { Tiny, OffScreen, Overlap, TextFit, Covered };
  Kind kind = Kind::Tiny;
  /// The object at fault, as GameObject::Path gives it.
  std::string path;
  /// What is wrong, in canvas pixels where a size is given.
  std::string detail;
};

/// The name of a fault kind as messages give it ("tiny", "off screen", ...).
const char* LayoutFaultName(LayoutFault::Kind kind);

struct LayoutProbe {
  /// The object the player deals with now (an open dialog): its buttons must not overlap and
  /// must take their own touches. Null means the whole screen.
  const GameObject* front = nullptr;
  /// Measures texts; without one, texts are not checked.
  TextCache* text = nullptr;
  /// Smallest side of a drawn image or text, and of a button, in canvas pixels.
  float minSide = 4.0f;
  float minButtonSide = 48.0f;
  /// Canvas pixels a part may stray before it counts (rounding, anti-aliased edges).
  float tolerance = 1.5f;
};

/// The faults of the UI of `runtime`'s loaded scenes, in tree order. Needs a main camera (none:
/// no UI on screen, no faults).
std::vector<LayoutFault> FindLayoutFaults(Runtime& runtime, const LayoutProbe& probe);

}  // namespace Engine
