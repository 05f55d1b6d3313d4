// The windows of a document as they are saved: with the document itself
// (when the preferences ask for it) and in workspace files. Each record
// says what the window shows and where it stands:
//
//   chunk 151 per window, later fields may follow in it:
//     byte    kind: 0 page, 1 edit group, 2 shape table
//     int32   page windows: the window number; the others: the identifier
//             of the group or object shown
//     int32   state (0 normal, 1 maximised, 2 minimised)
//     int32   left, right, top, bottom of the normal position
//     double  zoom (0: not kept)
//     int32   horizontal and vertical device position of the page origin
//     int32   page windows: the page shown (0: the current)
//     int32   tool (0: not kept)
//
// In a document the records follow the body in a chunk 15 of their own:
// int32 count, then the records. Reading treats them as hostile.
#pragma once

#include <cstdint>
#include <vector>

#include "docwindows/frames.h"

class CMVBinArch;
class CMavelDoc;

namespace mv {

struct SavedWindow {
  static constexpr std::uint8_t kPage = 0;
  static constexpr std::uint8_t kEditGroup = 1;
  static constexpr std::uint8_t kTable = 2;
  std::uint8_t kind = kPage;
  std::int32_t id = 0;      // page windows: the window number; others: the object's identifier
  WindowPlacementRecord placement;
  std::int32_t pageId = 0;  // page windows: the page shown, 0 the document's current one
  double zoom = 0;          // 0: not kept
  POINT scroll{0, 0};
};

// One record (a chunk 151). Reading throws mv::ArchiveError on a record
// that cannot be right.
void WriteSavedWindow(CMVBinArch& ar, const SavedWindow& window);
// A placement's state (0 to 2; anything else throws).
std::int32_t ReadWindowState(CMVBinArch& ar);
SavedWindow ReadSavedWindow(CMVBinArch& ar);

// The chunk of a document's windows, after its body. Reading takes it when
// it stands at the archive's position (an empty list otherwise).
void WriteDocumentWindows(CMVBinArch& ar, const std::vector<SavedWindow>& windows);
std::vector<SavedWindow> ReadDocumentWindows(CMVBinArch& ar);

// The document's windows that can be brought back (page, edit-group and
// table windows), in the order of its views.
std::vector<SavedWindow> DescribeDocumentWindows(CMavelDoc& doc);
// Arranges the document's windows as saved: its page windows are used
// first and more are opened as needed; group and table windows open on
// their objects, those whose object has gone are left out.
void RestoreDocumentWindows(CMavelDoc& doc, const std::vector<SavedWindow>& windows);

}  // namespace mv
