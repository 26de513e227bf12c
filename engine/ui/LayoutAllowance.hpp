#pragma once
// What the layout check (swatfall --check-layout) lets one object do that would otherwise be a
// fault, named in the content beside the object it excuses, with the reason. It excuses that
// object only, never its children: a bar that bleeds past the screen's edges does not let the
// button on it do the same.
//
//   {"type": "LayoutAllowance", "bleed": true, "reason": "the header bar runs past the edges"}
#include <string>

#include "engine/core/Component.hpp"

namespace Engine {

class LayoutAllowance : public Component {
 public:
  /// May reach past the screen's edges (a background, a bar drawn edge to edge).
  bool bleed = false;
  /// May overlap other buttons and cover what takes touches below it.
  bool overlap = false;
  /// May be smaller than a finger, or collapse to nothing (a fill at zero).
  bool small = false;
  /// Its text may run past its rectangle.
  bool overflow = false;
  /// Why: required, so each exception reads as a decision.
  std::string reason;

  /// The allowance on `go` itself, or null.
  static const LayoutAllowance* Of(const GameObject& go);
};

}  // namespace Engine
