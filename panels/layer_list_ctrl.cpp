#include "panels/layer_list_ctrl.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/app_message_box.h"
#include "dialogs/mv_color_dlg.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/shapes/paint.h"
#include "panels/dlg_form.h"
#include "panels/list_row_paint.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "view/core/mavel_view.h"
#include "view/tools/drag_info_record.h"

namespace {

constexpr int kLayerWideWidths[CLayerListCtrl::kColumnCount] = {58, 24, 24, 24, 24, 39};
constexpr int kLayerNarrowWidths[CLayerListCtrl::kColumnCount] = {62, 22, 21, 21, 21, 39};
constexpr int kLayerColumnTexts[CLayerListCtrl::kColumnCount] = {2694, 0, 0, 0, 0, 2695};
constexpr const char16_t* kLayerFlagTitles[CLayerListCtrl::kColumnCount] = {nullptr, u"A", u"V", u"L", u"P", nullptr};
constexpr COLORREF kActiveLayerName = RGB(0, 0, 255);

mv::LayerColorChooser& LayerColorChooserSlot() {
  static mv::LayerColorChooser chooser;
  return chooser;
}

bool ChooseLayerColor(COLORREF& color) {
  if (LayerColorChooserSlot()) return LayerColorChooserSlot()(color);
  MV_COLOR start;
  start.SetRGB(GetRValue(color), GetGValue(color), GetBValue(color));
  CMVColorDlg dialog(start, 0, AfxGetMainWnd());
  if (dialog.DoModal() != IDOK) return false;
  color = dialog.GetColorRef();
  return true;
}

std::u16string LayerColumnTitle(int column) {
  if (kLayerFlagTitles[column] != nullptr) return kLayerFlagTitles[column];
  char16_t text[64] = {};
  return AfxLoadString(static_cast<UINT>(kLayerColumnTexts[column]), text, 64) > 0 ? std::u16string(text) : std::u16string();
}

}  // namespace

namespace mv {
void SetLayerColorChooser(LayerColorChooser chooser) { LayerColorChooserSlot() = std::move(chooser); }
}  // namespace mv

BOOL CLayerListCtrl::Attach(UINT id, CWnd* form) {
  if (!SubclassDlgItem(id, form)) return FALSE;
  for (int c = 0; c < kColumnCount; ++c) {
    std::u16string title = LayerColumnTitle(c);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = c == kName ? 64 : c == kColor ? 37 : 24;
    column.pszText = title.data();
    column.iSubItem = c;
    SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
  m_dropTarget = mv::RegisterLayerDropTarget(*this);
  return TRUE;
}

bool CLayerListCtrl::AcceptsDrag(std::span<const std::uint8_t> dragInfo) const {
  if (m_document == nullptr) return false;
  const std::optional<DragInfoRecord> record = DragInfoRecord::Parse(dragInfo);
  // Shapes of this program's drawing views, of the document the rows show.
  return record && record->instance == mv::drag_info::InstanceId() &&
         record->sourceKind == DragInfoRecord::kSourceView &&
         record->document == mv::drag_info::DocumentId(m_document->GetModel());
}

bool CLayerListCtrl::SelectRowAt(POINT screen) {
  ::ScreenToClient(m_hWnd, &screen);
  int row = -1, column = -1;
  if (!mv::rows::CellAt(m_hWnd, screen, kColumnCount, row, column)) return false;
  if (static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) != row) SelectOnly(row);
  return true;
}

bool CLayerListCtrl::DropOnSelectedLayer() {
  CMavelView* view = mv::ActiveDrawingView();
  if (m_document == nullptr || view == nullptr || view->GetDrawing() != m_document) return false;
  CMVDocument& model = m_document->GetModel();
  const CMVLayer* layer = model.FindLayer(SelectedLayer());
  if (layer == nullptr) return false;
  // The shapes dragged are the selection of the view they left.
  std::vector<CMVPaint*> shapes;
  (void)view->GetSelectedObjects(shapes);
  model.BeginChange(true);
  for (CMVPaint* shape : shapes) (void)shape->SetLayer(model.GetRecordingUndo(), layer->GetId());
  if (!shapes.empty() && (layer->IsLocked() || !layer->IsVisible())) (void)view->DeselectAll();
  (void)model.EndChange(true);
  return true;
}

void CLayerListCtrl::SetColumnWidths(bool allFit) {
  const int* widths = allFit ? kLayerWideWidths : kLayerNarrowWidths;
  for (int c = 0; c < kColumnCount; ++c) SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), widths[c]);
  m_allFit = allFit;
}

void CLayerListCtrl::Fill() {
  if (!GetSafeHwnd()) return;
  SendMessage(LVM_DELETEALLITEMS, 0, 0);
  if (m_document == nullptr) return;
  const CMVDocument& model = m_document->GetModel();
  const int count = model.GetLayerCount();
  const bool allFit = count <= static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE, 0, 0));
  if (allFit != m_allFit) SetColumnWidths(allFit);
  for (int i = 0; i < count; ++i) {
    const CMVLayer* layer = model.GetLayerAt(i);
    if (layer == nullptr) continue;
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = i;
    row.pszText = LPSTR_TEXTCALLBACK;
    row.cchTextMax = 50;
    row.lParam = layer->GetId();
    SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
  }
}

void CLayerListCtrl::RedrawRows() {
  if (GetSafeHwnd()) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

std::int32_t CLayerListCtrl::SelectedLayer() const {
  const int row = static_cast<int>(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (row < 0) return 0;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  ::SendMessageW(m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return static_cast<std::int32_t>(item.lParam);
}

void CLayerListCtrl::EndLabelEdit() {
  if (const HWND edit = reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL, 0, 0)))
    ::SendMessageW(edit, WM_KILLFOCUS, 0, 0);
}

void CLayerListCtrl::SelectOnly(int row) {
  LVITEMW clear{};
  clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  LVITEMW set{};
  set.state = set.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&set));
}

void CLayerListCtrl::DrawRow(const DRAWITEMSTRUCT& item) {
  if (m_document == nullptr) return;
  CMVDocument& model = m_document->GetModel();
  const CMVLayer* layer = model.FindLayer(static_cast<std::int32_t>(item.itemData));
  if (layer == nullptr) return;
  const HDC dc = item.hDC;
  const int row = static_cast<int>(item.itemID);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  mv::rows::FillRowBackground(dc, item.rcItem, row);

  RECT name = mv::rows::CellRect(m_hWnd, row, kName);
  ::InflateRect(&name, -1, -1);
  mv::rows::DrawNameCell(dc, name, layer->GetName(), selected);
  const bool active = layer->GetId() == model.GetActiveLayerId();
  if (active && name.right - name.left > 3) {
    // The active name is blue; on the blue of a selected row blue cannot be
    // read, so there it stays in the highlight colour, drawn once more a
    // pixel to the right to stand out as bold.
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF old = ::SetTextColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : kActiveLayerName);
    mv::rows::DrawCellText(dc, selected ? RECT{name.left + 1, name.top + 1, name.right + 1, name.bottom + 1} : name,
                           layer->GetName());
    ::SetTextColor(dc, old);
    ::SetBkMode(dc, oldMode);
  }

  const auto glyph = [&](int column, mv::rows::Glyph picture) {
    RECT cell = mv::rows::CellRect(m_hWnd, row, column);
    ::InflateRect(&cell, -1, -1);
    mv::rows::DrawGlyph(dc, cell, picture);
  };
  using mv::rows::Glyph;
  if (active) glyph(kActive, Glyph::kActive);
  glyph(kVisible, layer->IsVisible() ? Glyph::kVisible : Glyph::kHidden);
  glyph(kLocked, layer->IsLocked() ? Glyph::kLocked : Glyph::kUnlocked);
  if (layer->IsPrintable()) glyph(kPrintable, Glyph::kPrintable);

  RECT cell = mv::rows::CellRect(m_hWnd, row, kColor);
  ::InflateRect(&cell, -2, -2);
  cell.bottom += 1;
  const RECT swatch{cell.left + kColorModeWidth, cell.top, cell.right - 2, cell.bottom};
  if (swatch.right - swatch.left > 2) {
    const HBRUSH frame = ::CreateSolidBrush(RGB(100, 100, 100));
    ::FrameRect(dc, &swatch, frame);
    ::DeleteObject(frame);
    for (const POINT corner : {POINT{swatch.left, swatch.top}, POINT{swatch.right - 1, swatch.top},
                               POINT{swatch.left, swatch.bottom - 1}, POINT{swatch.right - 1, swatch.bottom - 1}})
      ::SetPixel(dc, corner.x, corner.y, RGB(200, 200, 200));
    const RECT inside{swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1};
    const HBRUSH fill = ::CreateSolidBrush(layer->GetColor().GetRGB(model.GetIndexDecoder().GetPalette()));
    ::FillRect(dc, &inside, fill);
    ::DeleteObject(fill);
  }
  if (layer->IsColored())
    mv::rows::DrawGlyph(dc, RECT{cell.left, cell.top, cell.left + kColorModeWidth, cell.bottom}, Glyph::kColored);
}

BOOL CLayerListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY) return CWnd::OnChildNotify(message, wParam, lParam, result);
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header->code == LVN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
    const CMVLayer* layer =
        m_document ? m_document->GetModel().FindLayer(static_cast<std::int32_t>(info->item.lParam)) : nullptr;
    if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
      const std::u16string text = layer && info->item.iSubItem == kName ? layer->GetName() : std::u16string();
      const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(info->item.cchTextMax - 1));
      std::copy_n(text.begin(), n, info->item.pszText);
      info->item.pszText[n] = 0;
    }
    return TRUE;
  }
  if (header->code == LVN_ENDLABELEDITW) {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
    if (info->item.pszText != nullptr && m_document != nullptr) {
      LVITEMW item{};
      item.mask = LVIF_PARAM;
      item.iItem = info->item.iItem;
      SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
      CMVDocument& model = m_document->GetModel();
      model.BeginChange(true);
      (void)model.SetLayerName(model.GetRecordingUndo(), static_cast<std::int32_t>(item.lParam),
                               std::u16string(info->item.pszText));
      (void)model.EndChange(true);
      RedrawRows();
    }
    // The rows take their text from the document.
    if (result) *result = FALSE;
    if (auto* form = dynamic_cast<CDlgForm*>(GetParent())) form->ReturnFocusToView();
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CLayerListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_DESTROY: mv::RevokeListDropTarget(m_hWnd, std::move(m_dropTarget)); break;
    case WM_LBUTTONDOWN:
      ::SetFocus(m_hWnd);
      // A click while a name is edited ends the edit the list's own way.
      if (SendMessage(LVM_GETEDITCONTROL, 0, 0) != 0) break;
      OnClick(point);
      return 0;
    case WM_LBUTTONDBLCLK: {
      int row = -1, column = -1;
      if (mv::rows::CellAt(m_hWnd, point, kColumnCount, row, column) && column == kName) {
        ::SetFocus(m_hWnd);
        SendMessage(LVM_EDITLABELW, static_cast<WPARAM>(row), 0);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_F2) {
        const int row = static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (row >= 0) SendMessage(LVM_EDITLABELW, static_cast<WPARAM>(row), 0);
        return 0;
      }
      break;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CLayerListCtrl::OnClick(POINT point) {
  int row = -1, column = -1;
  if (!mv::rows::CellAt(m_hWnd, point, kColumnCount, row, column) || m_document == nullptr) return;
  ApplyToLayer(row, column, point);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  SelectOnly(row);
  m_document->RefreshAllViews();
  mv::rows::ReturnKeysToFrame();
}

void CLayerListCtrl::ApplyToLayer(int row, int column, POINT point) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  CMVDocument& model = m_document->GetModel();
  const auto id = static_cast<std::int32_t>(item.lParam);
  const CMVLayer* layer = model.FindLayer(id);
  if (layer == nullptr) return;
  const bool active = id == model.GetActiveLayerId();
  bool refused = false;
  model.BeginChange(true);
  CMVUndoManager* undo = model.GetRecordingUndo();
  switch (column) {
    case kActive: (void)model.SetActiveLayer(undo, id); break;
    case kVisible:
      // The active layer stays visible and unlocked; the user is told why
      // the click does nothing.
      if (active) {
        refused = true;
        break;
      }
      (void)model.SetLayerVisible(undo, id, !layer->IsVisible());
      if (!layer->IsVisible()) DeselectLayerObjects(id);
      break;
    case kLocked:
      if (active) {
        refused = true;
        break;
      }
      (void)model.SetLayerLocked(undo, id, !layer->IsLocked());
      if (layer->IsLocked()) DeselectLayerObjects(id);
      break;
    case kPrintable: (void)model.SetLayerPrintable(undo, id, !layer->IsPrintable()); break;
    case kColor: {
      const RECT cell = mv::rows::CellRect(m_hWnd, row, kColor);
      if (point.x < cell.left + kColorModeWidth) {
        (void)model.SetLayerColored(undo, id, !layer->IsColored());
        break;
      }
      COLORREF color = layer->GetColor().GetRGB(model.GetIndexDecoder().GetPalette());
      if (!ChooseLayerColor(color)) break;
      MV_COLOR chosen;
      chosen.SetRGB(GetRValue(color), GetGValue(color), GetBValue(color));
      (void)model.SetLayerColored(undo, id, true);
      (void)model.SetLayerColor(undo, id, chosen);
      break;
    }
    default: break;
  }
  (void)model.EndChange(false);
  if (refused)
    (void)AppMessageBox(u"The active layer is always shown and unlocked. Make another layer active first.",
                        MB_OK | MB_ICONINFORMATION);
}

void CLayerListCtrl::DeselectLayerObjects(std::int32_t layer) {
  for (CBaseView* window : m_document->GetDrawingViews()) {
    auto* view = dynamic_cast<CMavelView*>(window);
    if (view == nullptr) continue;
    std::vector<CMVCommonObj*> leaving;
    for (const SelectionEntry& entry : view->GetSelection())
      if (CMVPaint* paint = entry.shape ? entry.shape->AsPaint() : nullptr; paint && paint->GetLayer() == layer)
        leaving.push_back(entry.shape);
    for (CMVCommonObj* object : leaving) view->RemoveFromSelection(object);
  }
}
