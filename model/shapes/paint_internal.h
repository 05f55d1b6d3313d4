// Helpers shared by the paint object's source files.
#pragma once

#include <memory>
#include <vector>

// Undo command of the double-click behaviour cell.
inline constexpr int kDblClickCommand = 119;

namespace mv {

// The row at a 0-based index; null out of range.
template <typename Row>
Row* RowAt(const std::vector<std::unique_ptr<Row>>& rows, int index) {
  return index >= 0 && index < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(index)].get() : nullptr;
}

}  // namespace mv
