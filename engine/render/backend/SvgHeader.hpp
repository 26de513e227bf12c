#pragma once
// Reads the natural size of an SVG document from its root element, without rasterising it.
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"

namespace Engine {

/// Natural size in pixels: per axis the root's width/height attribute (px, pt, pc, mm, cm, in;
/// percentages ignored), else the viewBox's. Rejects text with no <svg> root, no closing tag or no
/// positive size, with `*reason` saying which.
bool ReadSvgSize(std::string_view document, Vector2* size, std::string* reason);

}  // namespace Engine
