#include "docwindows/window_records.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "docwindows/mavel_doc.h"
#include "fileformat/binary/bin_arch.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/afx/afx_doc_template.h"

namespace mv {
namespace {

constexpr std::uint8_t kTagWindow = 151;
constexpr std::uint8_t kTagWindowList = 15;
// The smallest record: a chunk header and the fields up to the rectangle.
constexpr std::int64_t kLeastRecordBytes = 1 + 6 * 4;

// The document's frames, each once, in the order of its views.
std::vector<CFrameWnd*> DocumentFrames(CMavelDoc& doc) {
  std::vector<CFrameWnd*> frames;
  for (CView* view : doc.Views())
    if (CFrameWnd* frame = view->GetParentFrame(); frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
      frames.push_back(frame);
  return frames;
}

// What is kept of a frame; none for windows that do not come back (script
// editors) and for a table or group window whose object is gone.
std::optional<SavedWindow> DescribeWindow(CFrameWnd& frame) {
  auto* base = dynamic_cast<CBaseFrame*>(&frame);
  auto* view = dynamic_cast<CBaseView*>(frame.GetActiveView());
  if (!base || !view) return std::nullopt;
  SavedWindow window;
  switch (base->GetFrameKind()) {
    case kFramePage:
      window.kind = SavedWindow::kPage;
      window.id = frame.m_nWindow;
      window.pageId = view->GetShownPageId();
      break;
    case kFrameEditGroup:
    case kFrameTable: {
      const bool table = base->GetFrameKind() == kFrameTable;
      CMVPaint* object = table ? view->GetTableObject() : view->GetShownGroup();
      std::int32_t id = 0;
      if (!object || !object->GetObjectId(id)) return std::nullopt;
      window.kind = table ? SavedWindow::kTable : SavedWindow::kEditGroup;
      window.id = id;
      break;
    }
    default:
      return std::nullopt;
  }
  window.placement.Capture(frame.GetSafeHwnd());
  window.zoom = view->GetSavedZoom();
  window.scroll = view->GetSavedScroll();
  return window;
}

// A further page window on the document, as Window > New Window makes it,
// appended to `pageFrames`.
void AddPageWindow(CMavelDoc& doc, std::vector<CFrameWnd*>& pageFrames) {
  CDocTemplate* docTemplate = doc.GetDocTemplate();
  if (!docTemplate || pageFrames.empty()) return;
  CFrameWnd* frame = docTemplate->CreateNewFrame(&doc, pageFrames.front());
  if (!frame) return;
  docTemplate->InitialUpdateFrame(frame, &doc, TRUE);
  pageFrames.push_back(frame);
}

}  // namespace

std::int32_t ReadWindowState(CMVBinArch& ar) {
  const std::int32_t state = ar.ReadInt32();
  if (state < 0 || state > 2) ar.Fail("window state " + std::to_string(state));
  return state;
}

void WriteSavedWindow(CMVBinArch& ar, const SavedWindow& window) {
  (void)ar.OpenChunk(kTagWindow);
  ar.WriteByte(window.kind);
  const WindowPlacementRecord& place = window.placement;
  ar.WriteInt32(window.id).WriteInt32(place.state).WriteInt32(place.left).WriteInt32(place.right);
  ar.WriteInt32(place.top).WriteInt32(place.bottom);
  ar.WriteDouble(window.zoom);
  ar.WriteInt32(window.scroll.x).WriteInt32(window.scroll.y);
  ar.WriteInt32(window.kind == SavedWindow::kPage ? window.pageId : 0).WriteInt32(0);
  ar.CloseChunk();
}

SavedWindow ReadSavedWindow(CMVBinArch& ar) {
  if (!ar.OpenChunk(kTagWindow)) ar.Fail("window record (chunk 151) missing at offset " + std::to_string(ar.GetPosition()));
  SavedWindow window;
  window.kind = ar.ReadByte();
  if (window.kind > SavedWindow::kTable) ar.Fail("window kind " + std::to_string(window.kind));
  window.id = ar.ReadInt32();
  WindowPlacementRecord& place = window.placement;
  place.state = ReadWindowState(ar);
  place.left = ar.ReadInt32();
  place.right = ar.ReadInt32();
  place.top = ar.ReadInt32();
  place.bottom = ar.ReadInt32();
  // Zoom, the scroll position, the page and the tool follow.
  constexpr std::int64_t kPageIdAt = 8 + 4 + 4;
  if (ar.GetRoomLeft() >= kPageIdAt + 4) {
    const double zoom = ar.ReadDouble();
    // A zoom no view could show is not kept (the view bounds the others).
    window.zoom = std::isfinite(zoom) && zoom > 0 ? zoom : 0;
    window.scroll.x = ar.ReadInt32();
    window.scroll.y = ar.ReadInt32();
    const std::int32_t page = ar.ReadInt32();
    if (window.kind == SavedWindow::kPage) window.pageId = page;
  }
  ar.CloseChunk();
  return window;
}

void WriteDocumentWindows(CMVBinArch& ar, const std::vector<SavedWindow>& windows) {
  (void)ar.OpenChunk(kTagWindowList);
  ar.WriteInt32(static_cast<std::int32_t>(windows.size()));
  for (const SavedWindow& window : windows) WriteSavedWindow(ar, window);
  ar.CloseChunk();
}

std::vector<SavedWindow> ReadDocumentWindows(CMVBinArch& ar) {
  std::vector<SavedWindow> windows;
  if (ar.GetRoomLeft() <= 0 || !ar.OpenChunk(kTagWindowList)) return windows;
  const std::int32_t count = ar.ReadInt32();
  if (count < 0 || std::int64_t{count} * kLeastRecordBytes > ar.GetRoomLeft())
    ar.Fail("window count " + std::to_string(count) + " does not fit the window list");
  windows.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) windows.push_back(ReadSavedWindow(ar));
  ar.CloseChunk();
  return windows;
}

std::vector<SavedWindow> DescribeDocumentWindows(CMavelDoc& doc) {
  std::vector<SavedWindow> windows;
  for (CFrameWnd* frame : DocumentFrames(doc))
    if (std::optional<SavedWindow> window = DescribeWindow(*frame)) windows.push_back(*window);
  return windows;
}

void RestoreDocumentWindows(CMavelDoc& doc, const std::vector<SavedWindow>& windows) {
  std::vector<CFrameWnd*> pageFrames;
  for (CFrameWnd* frame : DocumentFrames(doc))
    if (auto* base = dynamic_cast<CBaseFrame*>(frame); base && base->GetFrameKind() == kFramePage)
      pageFrames.push_back(frame);
  std::size_t nextPageFrame = 0;
  for (const SavedWindow& window : windows) {
    CFrameWnd* frame = nullptr;
    CBaseView* view = nullptr;
    if (window.kind == SavedWindow::kPage) {
      if (nextPageFrame >= pageFrames.size()) AddPageWindow(doc, pageFrames);
      frame = nextPageFrame < pageFrames.size() ? pageFrames[nextPageFrame++] : nullptr;
      view = frame ? dynamic_cast<CBaseView*>(frame->GetActiveView()) : nullptr;
      if (CMVPage* page = window.pageId != 0 ? doc.GetModel().FindPageById(window.pageId) : nullptr; page && view)
        doc.ShowPageInView(*view, *page);
    } else {
      // The object may have gone since: its window is left out.
      auto* object = dynamic_cast<CMVPaint*>(doc.GetModel().FindObjectById(window.id));
      if (object) view = window.kind == SavedWindow::kTable ? doc.OpenTableWindow(*object) : doc.OpenEditGroupWindow(*object);
      frame = view ? view->GetParentFrame() : nullptr;
    }
    if (!frame) continue;
    window.placement.Apply(frame->GetSafeHwnd());
    // The zoom and scroll position after the placement, which sizes the view.
    if (view && window.zoom > 0) view->RestoreZoomAndScroll(window.zoom, window.scroll);
  }
}

}  // namespace mv
