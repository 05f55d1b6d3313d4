// Revision notes: what changed in each program version, carried in the
// headers of files so that an older program can tell the user what a newer
// file may hold that it cannot show.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct RevisionNote {
  std::u16string versionText;  // "8.0.1"
  std::u16string notes;        // an HTML fragment
};

// Notes by version number (the ParseVersionNumber form), ascending.
class RevisionNoteMap : public std::map<std::int32_t, RevisionNote> {
 public:
  // The notes with lower < version <= upper: what versions after `lower` up
  // to `upper` added. Bounds in either order.
  [[nodiscard]] RevisionNoteMap SelectRange(std::int32_t lower, std::int32_t upper) const;
};
