#pragma once
// Breaks UTF-8 text into lines for one font: at line breaks, and at spaces to fit a width.
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

struct TextLine {
  std::string text;
  int width = 0;  // pixels
};

struct TextBlock {
  std::vector<TextLine> lines;
  int width = 0;     // the widest line, or the wrap width when wrapping
  int height = 0;    // (lines - 1) line steps plus one font height
  int lineStep = 0;  // pixels from one line's top to the next
};

/// `wrapWidth` 0 breaks only at '\n'; otherwise words move to the next line to fit, and a word
/// wider than the whole line is split between characters. `lineSpacing` multiplies the font's
/// line skip. Empty text gives no lines and a zero size.
TextBlock LayoutText(TTF_Font* font, std::string_view text, int wrapWidth, float lineSpacing);

}  // namespace Engine
