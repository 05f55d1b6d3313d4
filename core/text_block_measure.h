// The measuring a text block offers to formulas: the natural width of a text
// laid out in the block's character format, and the height of that text
// wrapped at a width. The text engine implements it for its blocks; owners
// hand it out through CMVSIOwner::GetTextBlock.
#pragma once

#include <string_view>

namespace mv {

class ITextBlockMeasure {
 public:
  virtual ~ITextBlockMeasure() = default;
  // The unwrapped width of `text` in this block's format, document units.
  virtual double GetTextWidth(std::u16string_view text) = 0;
  // The height of `text` wrapped at `width` plus the block's top and bottom
  // margins, document units, never below 0.
  virtual double GetTextHeight(std::u16string_view text, double width) = 0;
};

}  // namespace mv
