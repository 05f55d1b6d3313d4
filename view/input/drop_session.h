// What one drag over the drawing view holds between drag enter and the drop
// or the leave: the preview objects (shapes read from the program's own
// drag data, or a picture or text box made from outside data), not yet in
// the page; the effect answered at enter; the area the previews were last
// drawn in. Drag over snaps the previews like a moved selection and draws
// them under the pointer; the drop inserts copies, or, for shapes dragged
// from this very document, moves the shapes themselves.
// Kept apart from the drop target, whose drag-data header names a type the
// shape headers name too.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "platform/user/user_types.h"
#include "view/tools/drag_info_record.h"

class CMavelView;
class CMVCommonObj;
class CMVObjectReadContext;
class CMVPaint;

// Drop effects of the view: a move within this document, and a move into
// another one (the move effect and the program's own 8: the target copies,
// the source deletes).
inline constexpr DWORD kDropMoveHere = 2;
inline constexpr DWORD kDropMoveElsewhere = 10;

class CMVDropSession {
 public:
  explicit CMVDropSession(CMavelView& view);
  ~CMVDropSession();
  CMVDropSession(const CMVDropSession&) = delete;
  CMVDropSession& operator=(const CMVDropSession&) = delete;

  // The program's shapes (an object fragment) with their drag record, or
  // none: previews are read, the effect is the move here, the move
  // elsewhere, or none for damaged data. Answers the copy effect instead
  // when the record or Ctrl (in `keyState`) says copy.
  DWORD EnterShapes(std::span<const std::uint8_t> fragment, std::span<const std::uint8_t> record, DWORD keyState,
                    POINT client);
  // Files and text from other programs: a picture per picture file, else a
  // text box for the text. The copy effect, or none when nothing was made;
  // `acceptedFiles` counts document files, which the drop opens.
  DWORD EnterOutside(const std::vector<std::u16string>& files, const std::u16string& text, int acceptedFiles,
                     POINT client);
  // An enhanced metafile from another program: a metafile picture, or no
  // effect when its bits cannot be read.
  DWORD EnterMetafile(std::span<const std::uint8_t> emf, POINT client);
  // A Windows metafile picture from another program, in its byte form
  // (platform/gdi/metafile_pict.h): a metafile picture of the record's
  // size, or no effect when the record or its bits cannot be read.
  DWORD EnterWindowsMetafile(std::span<const std::uint8_t> record, POINT client);
  // A bitmap from another program, encoded in a format the raster library
  // names ("DIB", "BMP", "TIFF"): a picture, or no effect when it cannot
  // be decoded.
  DWORD EnterImage(std::span<const std::uint8_t> bytes, const std::string& format, POINT client);
  // Rich text (RTF) from another program: a text box of its formatted text,
  // or no effect when it cannot be read.
  DWORD EnterRichText(std::span<const std::uint8_t> rtf, POINT client);
  // The pointer moved (client pixels): the previews follow it, snapped.
  // Near the view's edge the page scrolls under the drag until the pointer
  // comes back inside or the drag ends, the previews following.
  DWORD Over(DWORD keyState, POINT client);
  // The screen under the previews comes back and they are freed.
  void Leave();
  // Inserts or moves at the pointer; the effect performed.
  DWORD Drop(DWORD keyState, POINT client);

  const std::vector<CMVPaint*>& Previews() const { return m_previews; }
  // The snapped move of the previews from where they were made.
  MVDPoint Offset() const { return m_offset; }
  // Where the previews were drawn last, client pixels; empty when hidden.
  RECT PreviewRect() const { return m_previousRect; }
  DWORD StoredEffect() const { return m_effect; }

 private:
  void Clear();
  // One preview made from outside data: the copy effect, or none for null.
  DWORD EnterMade(std::unique_ptr<CMVPaint> made);
  // A metafile picture for the shown page, loaded by `load` at the point;
  // the copy effect, or none when it does not load.
  template <typename Load>
  DWORD EnterMetafilePicture(POINT client, Load load);
  MVDPoint DocumentPoint(POINT client) const;
  MVDRect PreviewBounds() const;
  // Sets the view's move tracking and answers the snapped offset.
  MVDPoint TrackTo(POINT client);
  void Draw();
  void EraseDrawn();
  DWORD Answer(DWORD keyState) const;
  void TrackAutoscroll(POINT client);
  void StopAutoscroll();
  void DropCopies();
  void DropMoves();

  CMavelView& m_view;
  std::unique_ptr<CMVObjectReadContext> m_container;  // the read shapes
  std::vector<std::unique_ptr<CMVPaint>> m_made;      // made from outside data
  std::vector<CMVPaint*> m_previews;                  // either of them
  std::vector<std::uint8_t> m_fragment;
  std::optional<DragInfoRecord> m_record;
  DWORD m_effect = 0;
  MVDPoint m_offset;
  RECT m_previousRect{0, 0, 0, 0};
  POINT m_drawnOrigin{0, 0};  // the device origin the previews were drawn under
  DWORD m_keyState = 0;       // at the last drag over
  bool m_scrollStepSet = false;  // the scroller draws the previews after its steps
};
