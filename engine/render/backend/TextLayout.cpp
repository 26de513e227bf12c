/*
 * Works in two passes: the text is cut into paragraphs and lines, each stored with its measured
 * pixel width, and the block's size is then computed from those lines. With wrapping on, a
 * paragraph is filled greedily, and a word too wide for a line is broken up, its last piece
 * staying open for the words that follow.
 */
#include "engine/render/backend/TextLayout.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Returns 0 for empty text and when measuring fails, so either counts as fitting any width.
int Width(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

size_t NextCharEnd(std::string_view s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Splits a word too wide for any line into pieces that fit (at least one character each).
void SplitLongWord(TTF_Font* font, std::string_view word, int wrapWidth, std::vector<TextLine>* lines,
                   std::string* current) {
  size_t i = 0;
  while (i < word.size()) {
    size_t end = NextCharEnd(word, i);
    std::string candidate = *current + std::string(word.substr(i, end - i));
    // The character is not consumed here: it is retried on an empty line, which accepts it at any
    // width, so the loop always advances.
    if (!current->empty() && Width(font, candidate) > wrapWidth) {
      lines->push_back({*current, Width(font, *current)});
      current->clear();
      continue;
    }
    *current = std::move(candidate);
    i = end;
  }
}

void WrapParagraph(TTF_Font* font, std::string_view para, int wrapWidth, std::vector<TextLine>* lines) {
  std::string current;
  size_t pos = 0;
  bool first = true;
  while (pos <= para.size()) {
    size_t space = std::min(para.find(' ', pos), para.size());
    std::string_view word = para.substr(pos, space - pos);
    // Testing `first` rather than an empty `current` keeps leading and doubled spaces, which
    // arrive as empty words.
    std::string candidate = first ? std::string(word) : current + " " + std::string(word);
    if (Width(font, candidate) <= wrapWidth) {
      current = std::move(candidate);
    } else {
      if (!first) lines->push_back({current, Width(font, current)});
      current.clear();
      if (Width(font, std::string(word)) <= wrapWidth)
        current = std::string(word);
      else
        SplitLongWord(font, word, wrapWidth, lines, &current);
    }
    first = false;
    pos = space + 1;
  }
  lines->push_back({current, Width(font, current)});
}

}  // namespace

TextBlock LayoutText(TTF_Font* font, std::string_view text, int wrapWidth, float lineSpacing) {
  TextBlock block;
  if (text.empty()) return block;
  size_t pos = 0;
  // `<=` gives text ending in a line break a last empty line: "a\n" makes two.
  while (pos <= text.size()) {
    size_t nl = std::min(text.find('\n', pos), text.size());
    std::string_view para = text.substr(pos, nl - pos);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (wrapWidth > 0)
      WrapParagraph(font, para, wrapWidth, &block.lines);
    else
      block.lines.push_back({std::string(para), Width(font, std::string(para))});
    pos = nl + 1;
  }
  for (const TextLine& line : block.lines) block.width = std::max(block.width, line.width);
  if (wrapWidth > 0) block.width = std::max(block.width, wrapWidth);
  block.lineStep = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * lineSpacing)));
  // Non-empty text gives at least one line, so the subtraction cannot wrap. Three lines with step
  // 20 and font height 18 make 58.
  block.height = static_cast<int>(block.lines.size() - 1) * block.lineStep + TTF_FontHeight(font);
  return block;
}

}  // namespace Engine
