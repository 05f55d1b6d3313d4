// The edit flags that geometry drags keep in a row's kind byte, shared by
// the shape's drag steps.
#pragma once

#include <cstdint>

#include "model/geometry/mv_segment.h"

namespace mv::drag {

inline constexpr std::uint8_t kEdited = 0x80;  // the row is being dragged
inline constexpr std::uint8_t kRedraw = 0x40;  // its feedback must be redrawn

inline void SetFlag(CMVSegment* row, std::uint8_t bits) {
  if (row) row->SetKindByte(static_cast<std::uint8_t>(row->GetKindByte() | bits));
}

inline void ClearFlag(CMVSegment* row, std::uint8_t bits) {
  if (row) row->SetKindByte(static_cast<std::uint8_t>(row->GetKindByte() & ~bits));
}

inline void Grow(MVDPoint& min, MVDPoint& max, CMVSegment* row) {
  if (row) row->GetBounds(min, max);
}

}  // namespace mv::drag
