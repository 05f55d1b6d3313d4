#include "view/input/drop_session.h"

#include <algorithm>
#include <exception>

#include "core/dc/gdiplus_dc.h"
#include "core/formula_compiler.h"
#include "dialogs/app_message_box.h"
#include "dialogs/custom_prop_dialog.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/object_fragment.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/pictures/mf_picture.h"
#include "model/shapes/paint.h"
#include "platform/gdi/metafile_pict.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/input/drop_insert.h"
#include "view/input/mouse_dispatch.h"
#include "view/tools/scroll_view.h"
#include "view/tools/stroke_handlers.h"
#include "view/tools/view_snap_adapter.h"
#include "view/tools/view_snapping.h"

namespace {

constexpr int kOnlyMemberText = 327;  // "You can't delete the only object in the group"
constexpr int kPreviewMargin = 2;     // pixels around the drawn previews

RECT UnionRect(const RECT& a, const RECT& b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  if (b.right <= b.left || b.bottom <= b.top) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

MVDPoint CentreOf(const MVDRect& r) { return MVDPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Every drawing view of the view's document lets go of its selection.
void DeselectInEveryView(CMavelView& view) {
  CMavelDoc* drawing = view.GetDrawing();
  if (drawing == nullptr) {
    (void)view.DeselectAll();
    return;
  }
  for (POSITION at = drawing->GetFirstViewPosition(); at != nullptr;)
    if (auto* other = dynamic_cast<CMavelView*>(drawing->GetNextView(at))) (void)other->DeselectAll();
}

}  // namespace

CMVDropSession::CMVDropSession(CMavelView& view) : m_view(view) {}

// The view is going: its areas need no refresh.
CMVDropSession::~CMVDropSession() {
  StopAutoscroll();
  m_previews.clear();
}

void CMVDropSession::Clear() {
  for (CMVPaint* preview : m_previews) m_view.RefreshObject(preview);
  m_previews.clear();
  m_made.clear();
  m_container.reset();
  m_fragment.clear();
  m_record.reset();
  m_offset = MVDPoint{};
}

DWORD CMVDropSession::Answer(DWORD keyState) const {
  if (m_effect == DROPEFFECT_NONE) return DROPEFFECT_NONE;
  if ((m_record && m_record->IsCopy()) || (keyState & MK_CONTROL) != 0) return DROPEFFECT_COPY;
  return m_effect;
}

DWORD CMVDropSession::EnterShapes(std::span<const std::uint8_t> fragment, std::span<const std::uint8_t> record,
                                  DWORD keyState, POINT client) {
  Clear();
  m_effect = DROPEFFECT_NONE;
  CMVDocument* model = m_view.GetModel();
  CMVMasterGroup* shown = m_view.GetCurrentContainer();
  if (model == nullptr || shown == nullptr || fragment.empty()) return m_effect;
  m_record = DragInfoRecord::Parse(record);
  auto container = std::make_unique<CMVObjectReadContext>();
  CMVBinArch ar;
  if (!ar.OpenMemory(fragment.data(), static_cast<std::int32_t>(fragment.size()), true, model)) return m_effect;
  try {
    mv::ReadObjectFragment(ar, *container, shown, nullptr);
  } catch (const std::exception&) {
    return m_effect;  // damaged data: no preview, no drop
  }
  if (container->objects.empty()) return m_effect;
  m_fragment.assign(fragment.begin(), fragment.end());
  for (const auto& object : container->objects) {
    object->RecalcBounds();
    m_previews.push_back(object.get());
  }
  m_container = std::move(container);
  // Shapes from another document or program instance, from a library, or
  // without their record are copied here (and deleted there).
  const bool here = m_record && m_record->instance == mv::drag_info::InstanceId() &&
                    m_record->sourceKind == DragInfoRecord::kSourceView &&
                    m_record->document == mv::drag_info::DocumentId(*model);
  m_effect = here ? kDropMoveHere : kDropMoveElsewhere;
  m_offset = MVDPoint{};
  (void)client;
  return Answer(keyState);
}

DWORD CMVDropSession::EnterOutside(const std::vector<std::u16string>& files, const std::u16string& text,
                                   int acceptedFiles, POINT client) {
  Clear();
  m_made = mv::drops::MakeDropped(m_view, files, text, DocumentPoint(client));
  for (const auto& object : m_made) m_previews.push_back(object.get());
  m_effect = !m_previews.empty() || acceptedFiles > 0 ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return m_effect;
}

template <typename Load>
DWORD CMVDropSession::EnterMetafilePicture(POINT client, Load load) {
  Clear();
  CMVDocument* model = m_view.GetModel();
  CMVMasterGroup* container = m_view.GetCurrentContainer();
  std::unique_ptr<CMVPaint> made;
  if (model != nullptr && container != nullptr) {
    auto picture = std::make_unique<CMVMFPicture>(container, static_cast<std::uint32_t>(model->NewObjectId()),
                                                  model->GetResourceTable());
    if (load(*picture, DocumentPoint(client))) {
      picture->RecalcBounds();
      made = std::move(picture);
    }
  }
  return EnterMade(std::move(made));
}

DWORD CMVDropSession::EnterMetafile(std::span<const std::uint8_t> emf, POINT client) {
  return EnterMetafilePicture(client, [&](CMVMFPicture& picture, const MVDPoint& at) {
    return !emf.empty() && picture.InitFromEMFBytes(emf, at);
  });
}

DWORD CMVDropSession::EnterWindowsMetafile(std::span<const std::uint8_t> record, POINT client) {
  return EnterMetafilePicture(client, [&](CMVMFPicture& picture, const MVDPoint& at) {
    const std::optional<mv::MetafilePictBits> read = mv::ReadMetafilePictBytes(record);
    if (!read) return false;
    const METAFILEPICT pict = read->ToHandle();
    const bool loaded = pict.hMF != nullptr && picture.InitFromMetafilePict(pict, at);
    if (pict.hMF != nullptr) DeleteMetaFile(pict.hMF);
    return loaded;
  });
}

MVDPoint CMVDropSession::DocumentPoint(POINT client) const {
  MVDPoint point{static_cast<double>(client.x), static_cast<double>(client.y)};
  m_view.GetTool().DeviceToDocPrecise(point, true);
  return point;
}

DWORD CMVDropSession::EnterMade(std::unique_ptr<CMVPaint> made) {
  m_effect = DROPEFFECT_NONE;
  if (made == nullptr) return m_effect;
  m_previews.push_back(made.get());
  m_made.push_back(std::move(made));
  m_effect = DROPEFFECT_COPY;
  return m_effect;
}

DWORD CMVDropSession::EnterImage(std::span<const std::uint8_t> bytes, const std::string& format, POINT client) {
  Clear();
  return EnterMade(mv::drops::MakeDroppedImage(m_view, bytes, format, DocumentPoint(client)));
}

DWORD CMVDropSession::EnterRichText(std::span<const std::uint8_t> rtf, POINT client) {
  Clear();
  return EnterMade(mv::drops::MakeDroppedRichText(m_view, rtf, DocumentPoint(client)));
}

MVDRect CMVDropSession::PreviewBounds() const {
  MVDRect bounds;
  std::vector<CMVCommonObj*> objects(m_previews.begin(), m_previews.end());
  GetObjectsBounds(objects, bounds);
  return bounds;
}

MVDPoint CMVDropSession::TrackTo(POINT client) {
  if (m_previews.empty()) return MVDPoint{};
  const MVDRect bounds = PreviewBounds();
  MVDPoint pointer{static_cast<double>(client.x), static_cast<double>(client.y)};
  m_view.GetTool().DeviceToDocPrecise(pointer, true);
  // Where the previews were grabbed: the record's grab point, rescaled to
  // this document, else their centre.
  MVDPoint start = CentreOf(bounds);
  if (m_record && m_record->sourceKind == DragInfoRecord::kSourceView) {
    CMVDocument* model = m_view.GetModel();
    const double scale = model != nullptr && model->GetScaleFactor() > 0 ? model->GetScaleFactor() : 1.0;
    start = MVDPoint{bounds.left - m_record->grabOffsetX * scale, bounds.top - m_record->grabOffsetY * scale};
  }
  for (MVDPoint& press : m_view.m_pressPoint) press = start;
  for (MVDPoint& current : m_view.m_currentPoint) current = pointer;
  m_view.m_snapCorrection = MVDPoint{};
  if (CViewSnapping* snapping = FindViewSnapping(m_view)) {
    snapping->BeginPointerTrack();
    std::vector<CMVCommonObj*> objects(m_previews.begin(), m_previews.end());
    pointer = snapping->SnapMovedObjects(objects);
  }
  return MVDPoint{pointer.x - start.x, pointer.y - start.y};
}

DWORD CMVDropSession::Over(DWORD keyState, POINT client) {
  m_keyState = keyState;
  TrackAutoscroll(client);
  if (m_previews.empty()) return Answer(keyState);
  m_offset = TrackTo(client);
  Draw();
  return Answer(keyState);
}

void CMVDropSession::Draw() {
  const HWND window = m_view.GetSafeHwnd();
  CMVGdiPlusDC* composition = m_view.CompositionContext();
  CMVGdiPlusDC* scene = m_view.SceneContext();
  if (window == nullptr || composition == nullptr || scene == nullptr) return;
  MVDRect moved = PreviewBounds();
  moved = MVDRect{moved.left + m_offset.x, moved.top + m_offset.y, moved.right + m_offset.x, moved.bottom + m_offset.y};
  RECT now = m_view.GetTool().DocToDeviceRect(moved, true);
  now = RECT{std::min(now.left, now.right) - kPreviewMargin, std::min(now.top, now.bottom) - kPreviewMargin,
             std::max(now.left, now.right) + kPreviewMargin, std::max(now.top, now.bottom) + kPreviewMargin};
  // A scroll since the last drawing carried the drawn previews along with
  // the window's contents.
  const POINT origin = m_view.GetTool().m_deviceOrigin;
  if (!IsEmpty(m_previousRect))
    ::OffsetRect(&m_previousRect, origin.x - m_drawnOrigin.x, origin.y - m_drawnOrigin.y);
  m_drawnOrigin = origin;
  RECT area = UnionRect(now, m_previousRect);
  const RECT client = m_view.GetClientArea();
  area = RECT{std::max(area.left, client.left), std::max(area.top, client.top), std::min(area.right, client.right),
              std::min(area.bottom, client.bottom)};
  m_previousRect = now;
  if (IsEmpty(area)) return;
  // The page as it stands under the area, then the previews moved by the
  // offset with full content and a one-pixel pen.
  composition->BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, scene, area.left, area.top,
                      SRCCOPY);
  CMVTool tool = m_view.GetTool();
  tool.m_docOrigin = MVDPoint{tool.m_docOrigin.x - m_offset.x, tool.m_docOrigin.y - m_offset.y};
  tool.SetVisibleRect(client, true);
  tool.AttachDC(composition);
  CMVPen pen(1, 0, RGB(0, 0, 0), 0);
  CMVBasePen* oldPen = composition->SelectPen(&pen);
  for (CMVPaint* preview : m_previews) (void)preview->PaintText(tool, 0);
  composition->SelectPen(oldPen);
  tool.AttachDC(nullptr);
  HDC dc = ::GetDC(window);
  ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, m_view.CompositionBuffer().dc,
           area.left, area.top, SRCCOPY);
  ::ReleaseDC(window, dc);
}

void CMVDropSession::EraseDrawn() {
  const HWND window = m_view.GetSafeHwnd();
  if (window != nullptr && !IsEmpty(m_previousRect) && m_view.SceneBuffer().dc != nullptr) {
    const RECT client = m_view.GetClientArea();
    const RECT r{std::max(m_previousRect.left, client.left), std::max(m_previousRect.top, client.top),
                 std::min(m_previousRect.right, client.right), std::min(m_previousRect.bottom, client.bottom)};
    if (!IsEmpty(r)) {
      HDC dc = ::GetDC(window);
      ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_view.SceneBuffer().dc, r.left, r.top, SRCCOPY);
      ::ReleaseDC(window, dc);
    }
  }
  m_previousRect = RECT{0, 0, 0, 0};
}

void CMVDropSession::TrackAutoscroll(POINT client) {
  auto* scroller = m_view.FindExtension<CViewScroller>();
  if (scroller == nullptr) return;
  scroller->StopAutoscrollInside(client.x, client.y);
  if (!m_scrollStepSet) {
    // Each scroll draws the previews again where the pointer rests.
    scroller->SetDragStep([this](POINT at) { (void)Over(m_keyState, at); });
    m_scrollStepSet = true;
  }
  scroller->MaybeStartAutoscroll(client.x, client.y);
}

void CMVDropSession::StopAutoscroll() {
  if (!m_scrollStepSet) return;
  auto* scroller = m_view.FindExtension<CViewScroller>();
  if (scroller == nullptr) return;
  (void)scroller->StopAutoscroll();
  scroller->SetDragStep(nullptr);
  m_scrollStepSet = false;
}

void CMVDropSession::Leave() {
  StopAutoscroll();
  EraseDrawn();
  Clear();
  m_effect = DROPEFFECT_NONE;
  m_view.AlignmentSegments().clear();
  if (CMVDocument* model = m_view.GetModel()) (void)model->RefreshViews();
  m_view.FlushInvalidRegions();
}

DWORD CMVDropSession::Drop(DWORD keyState, POINT client) {
  StopAutoscroll();
  const DWORD effect = Answer(keyState);
  if (effect == DROPEFFECT_NONE || m_previews.empty()) {
    Leave();
    return DROPEFFECT_NONE;
  }
  m_offset = TrackTo(client);
  EraseDrawn();
  m_view.AlignmentSegments().clear();
  if (effect == kDropMoveHere) DropMoves();
  else DropCopies();
  Clear();
  m_effect = DROPEFFECT_NONE;
  return effect;
}

void CMVDropSession::DropCopies() {
  CMVDocument* model = m_view.GetModel();
  CMVMasterGroup* shown = m_view.GetCurrentContainer();
  if (model == nullptr || shown == nullptr) return;
  if (!m_made.empty()) {
    (void)mv::drops::InsertMade(m_view, std::move(m_made), m_offset);
    m_previews.clear();
    return;
  }
  // The shapes go in through the paste of their fragment, which gives them
  // this document's identifiers and tables, centred where the previews stood.
  const MVDPoint target = [&] {
    const MVDRect bounds = PreviewBounds();
    return MVDPoint{CentreOf(bounds).x + m_offset.x, CentreOf(bounds).y + m_offset.y};
  }();
  CMVCommonObj* anchor = m_view.GetFirstSelected();
  m_view.BeginDocumentChange(true);
  CMVUndoManager* undo = model->GetRecordingUndo();
  auto pasted = mv::PasteObjectFragment(m_fragment, *model, *shown, undo);
  DeselectInEveryView(m_view);
  if (pasted.ok() && !pasted.value().empty()) {
    const std::vector<CMVPaint*>& objects = pasted.value();
    model->GetDependencyGraph()->RecalcNow(false, false);
    MVDRect bounds;
    std::vector<CMVCommonObj*> common(objects.begin(), objects.end());
    GetObjectsBounds(common, bounds);
    const MVDPoint shift{target.x - CentreOf(bounds).x, target.y - CentreOf(bounds).y};
    for (CMVPaint* paint : objects) {
      paint->MoveBy(shift, undo);
      paint->RecalcBounds();
      m_view.AddEntry(paint);
      m_view.RefreshObject(paint);
    }
    // Dropped shapes whose properties are to be asked for on placing ask
    // now, within the drop's undo step.
    for (CMVPaint* paint : objects) (void)EditCustomPropertiesDialog(paint, undo);
    CMVPlaceObject* previous = anchor != nullptr ? anchor->AsPlaceObject() : nullptr;
    if (previous != nullptr && m_view.m_connectionMode != 0) {
      model->GetDependencyGraph()->RecalcNow(false, false);
      if (IMVFormulaCompiler* compiler = mv::GetFormulaCompiler()) compiler->ClearIdMap();
      for (CMVPaint* paint : objects) (void)mv::strokes::ConnectToPrevious(m_view, previous, paint);
    }
  }
  (void)m_view.EndDocumentChange(true);
  // Each dropped shape runs its script once the drop's change is closed.
  if (pasted.ok()) mv::RunShapeScripts(*model, pasted.value());
  m_view.FlushInvalidRegions();
}

void CMVDropSession::DropMoves() {
  CMVDocument* model = m_view.GetModel();
  CMVMasterGroup* shown = m_view.GetCurrentContainer();
  if (model == nullptr || shown == nullptr) return;
  m_view.BeginDocumentChange(true);
  CMVUndoManager* undo = model->GetRecordingUndo();
  DeselectInEveryView(m_view);
  for (CMVPaint* preview : m_previews) {
    std::int32_t id = 0;
    if (!preview->GetObjectId(id)) continue;
    CMVSIOwner* found = model->FindShapeById(id);
    CMVPaint* source = found != nullptr ? found->AsPaint() : nullptr;
    CMVPaintOwner* owner = source != nullptr ? source->GetOwner() : nullptr;
    CMVMasterGroup* parent = owner != nullptr ? owner->AsMasterGroup() : nullptr;
    if (source == nullptr || parent == nullptr) continue;
    if (CMVGroup* group = owner->AsGroup(); group != nullptr && group->GetMembers().size() == 1) {
      (void)AppMessageBoxById(kOnlyMemberText, MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    if (source->AsGroup() != nullptr && source->AsGroup() == shown) continue;
    if (parent != shown && !model->MoveObjectToContainer(*source, *shown, -1, undo)) continue;
    source->MoveBy(m_offset, undo);
    source->RecalcBounds();
    m_view.AddEntry(source);
  }
  (void)m_view.EndDocumentChange(true);
  m_view.FlushInvalidRegions();
}
