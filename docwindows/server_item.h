// CMVSrvrItem: a drawing's shapes as other programs receive them. As a
// selection item it carries selected shapes to the clipboard or into a drag;
// as the document's item it stands for the shapes of the shown page,
// measured by the page. Either way it renders the program's own formats
// (drag information, the shapes as an object fragment, a 32 x 32 icon), a
// device-independent bitmap and an enhanced metafile into the platform's
// data source. Embedding the drawing live in another program needs object
// servers, which this platform does not have: no embedding formats are
// offered and no verb runs a server.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_types.h"

class CMavelDoc;
class CMVPage;
class CMVPaint;

namespace mv {
class DataSource;
class DropSource;
template <class T>
class ComPtr;

// The program's clipboard formats, registered by name.
inline constexpr char16_t kObjectFormatName[] = u"Mavelin2 Object";
inline constexpr char16_t kObjectIconFormatName[] = u"Mavelin2 Object Icon";
inline constexpr char16_t kDragInfoFormatName[] = u"Mavelin2 Drag Info";

// The drag-information block of the drawing view's drag protocol:
//   0 u32, 4 u32 drag source kind, 8 u32, 16 f64, 24 f64, 32 u32, 36 u32,
//   40 UTF-16 text (to 548), 548 UTF-16 text (to the end)
inline constexpr std::size_t kDragInfoSize = 2600;
using DragInfo = std::array<std::uint8_t, kDragInfoSize>;
// Icon pixels as the callers hand them in: 32 x 32, 4 bytes each, top down.
inline constexpr std::size_t kIconBytes = 32 * 32 * 4;
// The largest side of the bitmap put on the clipboard, in pixels.
inline constexpr int kClipboardBitmapSide = 2000;
}  // namespace mv

class CMVSrvrItem {
 public:
  // An item of the document; `selection` makes it a selection item. The
  // document's item takes the objects of its current page.
  CMVSrvrItem(CMavelDoc& document, bool selection);
  ~CMVSrvrItem();
  CMVSrvrItem(const CMVSrvrItem&) = delete;
  CMVSrvrItem& operator=(const CMVSrvrItem&) = delete;

  bool IsSelection() const { return m_selection; }
  const std::vector<CMVPaint*>& GetObjects() const { return m_objects; }
  // The shapes of `page` (the document's item), in their stacking order.
  void CollectPageObjects(CMVPage* page);
  // Selection mode: the painted extents of the objects; otherwise, or when
  // none adds anything, the page (0, 0, width, height), whole units. The
  // item's extent follows. True when objects contributed.
  bool ComputeBounds();
  const MVDRect& GetBounds() const { return m_bounds; }
  // The extent in 0.01 mm: the bounds' size times 10, truncated.
  SIZE GetExtent() const { return m_extent; }
  bool IsBlank() const { return m_objects.empty(); }

  // Puts the selection on the clipboard: nothing (false) for no objects.
  // `iconPixels` (kIconBytes, or empty) is the icon; without it the objects
  // are drawn into one.
  bool CopyToClipboard(std::vector<CMVPaint*> objects, const mv::DragInfo& dragInfo,
                       std::span<const std::uint8_t> iconPixels);
  // Drags the selection out of `itemRect` (client coordinates); the drop
  // effect, 0 without objects.
  DWORD DragSelection(std::vector<CMVPaint*> objects, const mv::DragInfo& dragInfo, const RECT& itemRect,
                      std::span<const std::uint8_t> iconPixels, mv::DropSource* source);
  // A data source with the program's formats, the bitmap and the metafile.
  mv::ComPtr<mv::DataSource> GetClipboardData();

  // The objects drawn at the bounds' top-left corner into a new enhanced
  // metafile of the rectangle, 10 units (0.01 mm) wider on every side;
  // null when it cannot be made. The caller deletes it.
  HENHMETAFILE RenderEnhMetafile(const MVDRect& rect) const;
  // The bitmap's header (40 bytes) and bottom-up rows, as the standard
  // device-independent bitmap format carries them.
  std::vector<std::uint8_t> RenderDib() const;
  // The objects as an object fragment of the native format.
  std::vector<std::uint8_t> ObjectFragmentBytes() const;
  // The bytes of RenderEnhMetafile over the bounds; empty when there is
  // nothing to draw or it cannot be made.
  std::vector<std::uint8_t> EnhMetafileBytes() const;

  static constexpr DWORD kDragEffects = 11;  // copy 1, move 2 and the view's 8

 private:
  void TakeSelection(std::vector<CMVPaint*> objects, const mv::DragInfo& dragInfo,
                     std::span<const std::uint8_t> iconPixels);
  void MakeIcon(std::span<const std::uint8_t> pixels);
  void AddProgramFormats(mv::DataSource& source);

  CMavelDoc& m_document;
  std::vector<CMVPaint*> m_objects;  // not owned
  MVDRect m_bounds{0, 0, 0, 0};
  SIZE m_extent{0, 0};
  bool m_selection;
  mv::DragInfo m_dragInfo{};
  std::vector<std::uint8_t> m_icon;  // 32 x 32 top-down pixels; empty once on the clipboard
};
