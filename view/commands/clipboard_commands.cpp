#include "view/commands/clipboard_commands.h"

#include "view/commands/clipboard_picture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/util/clipboard_writer.h"
#include "dialogs/custom_prop_dialog.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/object_fragment.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/raster_picture.h"
#include "model/text/text_object.h"
#include "model/text/text_rtf_transfer.h"
#include "view/commands/edit_commands.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/editing_internal.h"
#include "view/commands/text_format_commands.h"
#include "view/core/mavel_view.h"
#include "view/core/nearby_index_recalc.h"
#include "view/input/mouse_dispatch.h"
#include "view/input/text_edit_tracker.h"
#include "view/tools/collaboration_paste.h"

using namespace mv::editing;

namespace {

// The texts of the objects, one a line, in the order given.
std::u16string TextsOf(const std::vector<CMVPaint*>& objects) {
  std::u16string all;
  for (CMVPaint* paint : objects) {
    CMVText* text = paint->GetTextBlockIfAny();
    if (text == nullptr || text->GetString().empty()) continue;
    if (!all.empty()) all += u"\r\n";
    all += text->GetString();
  }
  return all;
}

}  // namespace

BEGIN_MESSAGE_MAP(CClipboardCommands, CMVViewExtension)
  ON_COMMAND(mv::cmd::kCopy, OnCopy)
  ON_COMMAND(mv::cmd::kCopyContext, OnCopy)
  ON_COMMAND(mv::cmd::kCut, OnCut)
  ON_COMMAND(mv::cmd::kPaste, OnPaste)
  ON_COMMAND(mv::cmd::kPasteContext, OnPasteContext)
  ON_COMMAND(mv::cmd::kPasteInPlace, OnPasteInPlace)
  ON_UPDATE_COMMAND_UI(mv::cmd::kCopy, OnUpdateCopy)
  ON_UPDATE_COMMAND_UI(mv::cmd::kCopyContext, OnUpdateCopy)
  ON_UPDATE_COMMAND_UI(mv::cmd::kCut, OnUpdateCopy)
  ON_UPDATE_COMMAND_UI(mv::cmd::kPaste, OnUpdatePaste)
  ON_UPDATE_COMMAND_UI(mv::cmd::kPasteContext, OnUpdatePaste)
  ON_UPDATE_COMMAND_UI(mv::cmd::kPasteInPlace, OnUpdatePasteInPlace)
END_MESSAGE_MAP()

UINT CClipboardCommands::ObjectFormat() { return ::RegisterClipboardFormatW(u"Mavelin2 Object"); }

bool CClipboardCommands::CopySelection() {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return false;
  // Only shapes directly on the shown page or in the edited group, back to front.
  std::vector<CMVPaint*> objects;
  (void)m_view.GetSelectedObjects(objects);
  CMVMasterGroup* container = m_view.GetCurrentContainer();
  std::erase_if(objects, [container](CMVPaint* p) { return ContainerOf(*p) != container; });
  if (objects.empty()) return false;
  std::vector<std::uint8_t> fragment;
  try {
    fragment = mv::WriteObjectFragment(*model, objects);
  } catch (const std::exception&) {
    return false;
  }
  std::vector<std::uint8_t> picture = mv::RenderObjectsToDib(*model, objects);
  const std::u16string text = TextsOf(objects);
  ClipboardWriter clipboard;
  if (!clipboard.Open(m_view.GetSafeHwnd()) || !clipboard.Empty()) return false;
  bool put = clipboard.SetData(ObjectFormat(), fragment.data(), fragment.size());
  if (!picture.empty()) put = clipboard.SetData(CF_DIB, picture.data(), picture.size()) && put;
  if (!text.empty()) put = clipboard.SetUnicodeText(text) && put;
  return put;
}

void CClipboardCommands::OnCopy() {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    (void)editor->Copy();
    return;
  }
  (void)CopySelection();
  ReportCommand(mv::cmd::kCopy);
}

void CClipboardCommands::OnCut() {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    (void)editor->Cut();
    return;
  }
  // Nothing is deleted unless the shapes are safely on the clipboard.
  if (CopySelection())
    if (auto* edit = m_view.FindExtension<CEditCommands>()) edit->DeleteSelection(false);
  ReportCommand(mv::cmd::kCut);
}

MVDPoint CClipboardCommands::CentrePoint() {
  const RECT client = m_view.GetClientArea();
  return m_view.GetTool().DeviceToDoc(POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2}, true);
}

void CClipboardCommands::OnPaste() {
  m_view.ResetPasteState();
  m_view.m_pasteAnchor = m_view.GetFirstSelected();
  PasteAt(CentrePoint());
  ReportCommand(mv::cmd::kPaste);
}

void CClipboardCommands::OnPasteContext() { PasteAt(m_view.m_hitCurrent.point); }

void CClipboardCommands::OnPasteInPlace() {
  m_view.ResetPasteState();
  if (!::IsClipboardFormatAvailable(ObjectFormat())) return;
  PasteAt(std::nullopt);
}

void CClipboardCommands::PasteAt(std::optional<MVDPoint> point) {
  CMVDocument* model = m_view.GetModel();
  if (model == nullptr) return;
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    (void)editor->Paste();
    return;
  }
  ClipboardWriter clipboard;
  if (!clipboard.Open(m_view.GetSafeHwnd())) return;
  const bool hasShapes = ClipboardWriter::IsFormatAvailable(ObjectFormat());
  // Any text format: the clipboard converts among them.
  std::u16string text;
  (void)clipboard.GetUnicodeText(text);

  // A selected shape takes clipboard text into its own text.
  if (!text.empty() && !hasShapes && point && PasteTextIntoSelected(ClipboardText{false, {}, text})) return;
  (void)m_view.DeselectAll();
  if (hasShapes) {
    if (m_view.GetToolMode() == kToolStamp && m_view.m_stampOnce) {
      m_view.m_stampOnce = false;
      m_view.RestorePreviousToolMode();
    }
    if (const std::vector<std::uint8_t> bytes = clipboard.GetBytes(ObjectFormat()); !bytes.empty())
      PasteShapes(bytes, point);
    return;
  }
  // Task plans and mind maps from the companion programs.
  if (mv::collaboration::PasteCollaborationFromClipboard(m_view)) return;
  const MVDPoint at = point.value_or(CentrePoint());
  if (!text.empty() && PasteTextShape(ClipboardText{false, {}, text}, at)) return;
  if (const std::vector<std::uint8_t> dib = clipboard.GetBytes(CF_DIB); !dib.empty()) (void)PastePicture(dib, at);
}

bool CClipboardCommands::PastePicture(const std::vector<std::uint8_t>& dib, const MVDPoint& point) {
  CMVDocument& model = *m_view.GetModel();
  CMVMasterGroup* container = m_view.GetCurrentContainer();
  std::optional<mv::ClipboardImage> image = mv::DecodeDib(dib);
  if (container == nullptr || !image) return false;
  // Pixels at the screen's 96 dots per inch; a document unit is 0.1 mm.
  constexpr double kUnitsPerPixel = 254.0 / 96.0;
  const MVDPoint size{image->width * kUnitsPerPixel, image->height * kUnitsPerPixel};
  auto picture = std::make_unique<CMVRasterPicture>(container, static_cast<std::uint32_t>(model.NewObjectId()));
  // Centred on the page point: the picture maps it into its container.
  if (!picture->InitFromPixels(image->pixels, point, size, image->width, image->height, image->width * 4, 0))
    return false;
  DocumentChange change(m_view);
  change.Open();
  CMVPaint& added = model.AddObject(std::move(picture), *container, -1, RecordingUndo(m_view));
  added.RecalcBounds();
  m_view.ClickSelect(&added, true);
  if (m_view.m_pasteAnchor != nullptr && m_view.m_connectionMode != 0)
    (void)ConnectObjects(m_view, m_view.m_pasteAnchor, &added, m_view.m_connectionMode == 2);
  m_view.RefreshObject(&added);
  change.Close();
  m_view.FlushInvalidRegions();
  return true;
}

void CClipboardCommands::PasteShapes(const std::vector<std::uint8_t>& fragment, std::optional<MVDPoint> point) {
  CMVDocument& model = *m_view.GetModel();
  CMVMasterGroup* container = m_view.GetCurrentContainer();
  if (container == nullptr || fragment.empty()) return;
  DocumentChange change(m_view);
  change.Open();
  CMVUndoManager* undo = RecordingUndo(m_view);
  auto pasted = mv::PasteObjectFragment(fragment, model, *container, undo);
  if (!pasted.ok() || pasted.value().empty()) return;  // a damaged block changes nothing
  const std::vector<CMVPaint*>& objects = pasted.value();
  mv::RecalcWithNearbyIndex(m_view, false);
  if (point) {
    // The set's bounding box is centred on the point.
    const MVDRect box = UnionOfBounds(objects);
    const MVDPoint offset{point->x - (box.left + box.right) / 2, point->y - (box.top + box.bottom) / 2};
    for (CMVPaint* paint : objects) {
      paint->MoveBy(offset, undo);
      paint->RecalcBounds();
    }
  }
  for (CMVPaint* paint : objects) {
    m_view.ClickSelect(paint, false);
    m_view.RefreshObject(paint);
  }
  // Pasted shapes whose properties are to be asked for on placing ask now,
  // within the paste's undo step.
  for (CMVPaint* paint : objects) (void)EditCustomPropertiesDialog(paint, undo);
  if (m_view.m_pasteAnchor != nullptr && m_view.m_connectionMode != 0) {
    mv::RecalcWithNearbyIndex(m_view, false);
    for (CMVPaint* paint : objects) (void)ConnectObjects(m_view, m_view.m_pasteAnchor, paint, m_view.m_connectionMode == 2);
  }
  change.Close();
  // Each pasted shape runs its script once the paste's change is closed.
  mv::RunShapeScripts(model, objects);
  m_view.InvalidateSelection();
  m_view.FlushInvalidRegions();
}

bool ClipboardText::SetInto(CMVText& block, CMVUndoManager* undo) const {
  if (!rich) return block.SetText(plain, undo);
  return ImportRtfIntoText(rtf.data(), rtf.size(), block, undo, 0, -1) > 0;
}

bool CClipboardCommands::PasteTextIntoSelected(const ClipboardText& text) {
  CMVPaint* target = m_view.GetLastSelectedObject();
  if (target == nullptr) return false;
  DocumentChange change(m_view);
  change.Open();
  CMVText* block = target->GetTextBlockIfAny();
  if (block == nullptr) {
    target->SetTextBlock(CMVText::CreateForPaint(*target));
    block = target->GetTextBlockIfAny();
  }
  if (block != nullptr) (void)text.SetInto(*block, RecordingUndo(m_view));
  m_view.RefreshObject(target);
  return true;
}

bool CClipboardCommands::PasteTextShape(const ClipboardText& text, const MVDPoint& point) {
  CMVDocument& model = *m_view.GetModel();
  CMVMasterGroup* container = m_view.GetCurrentContainer();
  if (container == nullptr) return false;
  DocumentChange change(m_view);
  change.Open();
  CMVUndoManager* undo = RecordingUndo(m_view);
  const MVDPoint at = m_view.PageToContainer(point);
  auto made = CMVShape::CreateInRect(container, static_cast<std::uint32_t>(model.NewObjectId()), at.x, at.y, 1, 1);
  auto block = CMVText::CreateForPaint(*made);
  if (!text.SetInto(*block, nullptr)) return false;
  block->NormaliseFormatCounts(nullptr);
  made->SetTextBlock(std::move(block));
  CMVPaint& added = model.AddObject(std::move(made), *container, -1, undo);
  m_view.ClickSelect(&added, true);
  if (m_view.m_pasteAnchor != nullptr && m_view.m_connectionMode != 0)
    (void)ConnectObjects(m_view, m_view.m_pasteAnchor, &added, m_view.m_connectionMode == 2);
  m_view.RefreshObject(&added);
  change.Close();
  m_view.FlushInvalidRegions();
  return true;
}

void CClipboardCommands::OnUpdateCopy(CCmdUI* ui) {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    const bool cut = ui->m_nID == mv::cmd::kCut;
    ui->Enable(editor->HasSelection() && (!cut || !editor->IsLocked()));
    return;
  }
  ui->Enable(AnySelectedOfKind(m_view, kTypePaint));
}

void CClipboardCommands::OnUpdatePaste(CCmdUI* ui) {
  if (TextEditTracker* editor = mv::ActiveTextEditor(m_view)) {
    ui->Enable(!editor->IsLocked());
    return;
  }
  ui->Enable(::IsClipboardFormatAvailable(ObjectFormat()) ||
             IsWbsXmlOnClipboard() || IsFlowChartXmlOnClipboard() ||
             ::IsClipboardFormatAvailable(CF_UNICODETEXT) ||
             ::IsClipboardFormatAvailable(CF_TEXT) || ::IsClipboardFormatAvailable(CF_DIB));
}

void CClipboardCommands::OnUpdatePasteInPlace(CCmdUI* ui) { ui->Enable(::IsClipboardFormatAvailable(ObjectFormat())); }

std::unique_ptr<CMVViewExtension> MakeClipboardCommands(CMavelView& view) {
  return std::make_unique<CClipboardCommands>(view);
}
