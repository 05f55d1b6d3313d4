#include "fileformat/binary/revision_notes.h"

#include <utility>

RevisionNoteMap RevisionNoteMap::SelectRange(std::int32_t lower, std::int32_t upper) const {
  if (lower > upper) std::swap(lower, upper);
  RevisionNoteMap range;
  for (auto it = upper_bound(lower); it != end() && it->first <= upper; ++it) range.insert(*it);
  return range;
}
