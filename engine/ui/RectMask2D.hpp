#pragma once
// Clips the drawing (and the touches) of its children to its rectangle's bounding box on screen.
#include "engine/core/Component.hpp"

namespace Engine {

class RectMask2D : public Component {};

}  // namespace Engine
