#include "panels/page_nav_list_ctrl.h"

#include <algorithm>

#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/object_fragment.h"
#include "core/dependency_graph.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "panels/dlg_form.h"
#include "panels/list_row_paint.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "view/core/mavel_view.h"
#include "view/tools/drag_info_record.h"

namespace {

constexpr int kPageAllFitWidths[CPageNavListCtrl::kColumnCount] = {72, 30, 30, 72};
constexpr int kPageScrollWidths[CPageNavListCtrl::kColumnCount] = {77, 24, 24, 77};
constexpr UINT kPageColumnTexts[CPageNavListCtrl::kColumnCount] = {2694, 2697, 2698, 2696};
constexpr int kNoBackgroundText = 588;

}  // namespace

BOOL CPageNavListCtrl::Attach(UINT id, CWnd* form) {
  if (!SubclassDlgItem(id, form)) return FALSE;
  for (int c = 0; c < kColumnCount; ++c) {
    char16_t text[64] = {};
    (void)AfxLoadString(kPageColumnTexts[c], text, 64);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = kPageAllFitWidths[c];
    column.pszText = text;
    column.iSubItem = c;
    SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
  m_dropTarget = mv::RegisterPageNavDropTarget(*this);
  return TRUE;
}

CPageNavListCtrl::PageFacts CPageNavListCtrl::GatherPageFacts() const {
  PageFacts facts;
  const CMVDocument& model = m_document->GetModel();
  const CMVPage* shown = m_document->GetViewPage(nullptr);
  facts.shownPage = shown != nullptr ? shown->GetId() : 0;
  for (int i = 0; i < model.GetPageCount(); ++i)
    if (const CMVPage* page = model.GetPageAt(i)) facts.byId.emplace(page->GetId(), page);
  return facts;
}

CPageNavListCtrl::Row CPageNavListCtrl::RowOf(const CMVPage& page, const PageFacts& facts) {
  Row row;
  row.page = page.GetId();
  row.name = page.GetName();
  row.shown = facts.shownPage != 0 && facts.shownPage == page.GetId();
  row.background = page.IsBackgroundPage();
  if (const std::int32_t id = page.GetBackgroundPageId(); id != 0 && id != page.GetId())
    if (const auto background = facts.byId.find(id); background != facts.byId.end()) {
      row.backgroundPage = id;
      row.backgroundName = background->second->GetName();
    }
  return row;
}

CMVPage* CPageNavListCtrl::PageOfRow(int row) const {
  if (m_document == nullptr || row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
  return m_document->GetModel().FindPageById(m_rows[static_cast<std::size_t>(row)].page);
}

int CPageNavListCtrl::RowAt(POINT screen) const {
  ::ScreenToClient(m_hWnd, &screen);
  int row = -1, column = -1;
  return mv::rows::CellAt(m_hWnd, screen, kColumnCount, row, column) ? row : -1;
}

void CPageNavListCtrl::ScrollForDrag(POINT screen) {
  ::ScreenToClient(m_hWnd, &screen);
  const int top = static_cast<int>(::SendMessageW(m_hWnd, LVM_GETTOPINDEX, 0, 0));
  const int shown = static_cast<int>(::SendMessageW(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
  const int count = static_cast<int>(m_rows.size());
  const auto over = [&](int row) {
    RECT r = mv::rows::CellRect(m_hWnd, row, kName);
    return screen.y >= r.top && screen.y < r.bottom;
  };
  if (top > 0 && top < count && over(top)) {
    ::SendMessageW(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(top - 1), FALSE);
  } else if (const int below = top + shown; below < count && over(below)) {
    ::SendMessageW(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(below), FALSE);
  }
}

DWORD CPageNavListCtrl::DropShapes(int row, std::span<const std::uint8_t> fragment,
                                   std::span<const std::uint8_t> dragInfo, bool copyAsked) {
  CMVPage* page = PageOfRow(row);
  if (page == nullptr || fragment.empty()) return DROPEFFECT_NONE;
  CMVDocument& model = m_document->GetModel();
  const std::optional<DragInfoRecord> record = DragInfoRecord::Parse(dragInfo);
  // Only shapes that left the active window of this document can be taken
  // out of it; anything else (a library's masters, another document's or
  // program's shapes) lands as copies, so that nothing unasked is deleted.
  CMavelView* view = mv::ActiveDrawingView();
  const bool fromView = record && view != nullptr && view->GetDrawing() == m_document &&
                        record->instance == mv::drag_info::InstanceId() &&
                        record->sourceKind == DragInfoRecord::kSourceView &&
                        record->document == mv::drag_info::DocumentId(model);
  const bool copy = copyAsked || (record && record->IsCopy()) || !fromView;
  // Moved onto the page they stand on, they stay as they are.
  if (!copy && m_document->GetViewPage(view) == page) return DROPEFFECT_NONE;

  model.BeginChange(true);
  CMVUndoManager* undo = model.GetRecordingUndo();
  auto pasted = mv::PasteObjectFragment(fragment, model, *page, undo);
  if (pasted.ok()) {
    model.GetDependencyGraph()->RecalcNow(false, false);
    for (CMVPaint* shape : pasted.value()) shape->RecalcBounds();
  }
  if (!copy && pasted.ok() && !pasted.value().empty()) {
    std::vector<CMVPaint*> shapes;
    (void)view->GetSelectedObjects(shapes);
    for (CMVPaint* shape : shapes) {
      CMVPaintOwner* owner = shape->GetOwner();
      CMVMasterGroup* container = owner != nullptr ? owner->AsMasterGroup() : nullptr;
      // A group keeps its last member; a shape locked against deletion stays.
      if (container == nullptr || !shape->CanDelete()) continue;
      if (CMVGroup* group = container->AsGroup(); group != nullptr && group->GetMembers().size() == 1) continue;
      (void)view->Deselect(shape);
      view->ForgetHoverObject(shape);
      (void)model.RemoveObjectFrom(*shape, *container, undo);
    }
    view->RedrawAll();
  }
  (void)model.EndChange(true);
  (void)model.RefreshViews();
  Synchronize();
  if (!pasted.ok() || pasted.value().empty()) return DROPEFFECT_NONE;
  return copy ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CPageNavListCtrl::InsertRow(int index, const Row& row) {
  m_rows.insert(m_rows.begin() + index, row);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = index;
  item.pszText = LPSTR_TEXTCALLBACK;
  item.cchTextMax = 50;
  item.lParam = row.page;
  SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void CPageNavListCtrl::AdjustColumnWidths(bool allFit) {
  // Widths the user set by dragging the header stay.
  if (m_widthMode != -1) {
    const int* present = m_widthMode == 1 ? kPageAllFitWidths : kPageScrollWidths;
    for (int c = 0; c < kColumnCount; ++c)
      if (SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0) != present[c]) return;
  }
  const int mode = allFit ? 1 : 0;
  if (mode == m_widthMode) return;
  const int* widths = allFit ? kPageAllFitWidths : kPageScrollWidths;
  for (int c = 0; c < kColumnCount; ++c) SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), widths[c]);
  m_widthMode = mode;
}

void CPageNavListCtrl::Synchronize() {
  if (!GetSafeHwnd()) return;
  if (m_document == nullptr) {
    if (!m_rows.empty()) SendMessage(LVM_DELETEALLITEMS, 0, 0);
    m_rows.clear();
    return;
  }
  const CMVDocument& model = m_document->GetModel();
  const int pages = model.GetPageCount();
  const PageFacts facts = GatherPageFacts();
  const auto allFit = [&] { return pages <= static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE, 0, 0)); };
  for (int i = 0; i < pages; ++i) {
    const CMVPage* page = model.GetPageAt(i);
    if (page == nullptr) continue;
    const Row row = RowOf(*page, facts);
    if (i >= static_cast<int>(m_rows.size())) {
      InsertRow(i, row);
      AdjustColumnWidths(allFit());
      SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), FALSE);
    } else if (m_rows[static_cast<std::size_t>(i)].page != row.page) {
      // Another page at this place: the row goes and the place is looked at again.
      SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
      m_rows.erase(m_rows.begin() + i);
      AdjustColumnWidths(allFit());
      --i;
      continue;
    } else if (m_rows[static_cast<std::size_t>(i)] != row) {
      m_rows[static_cast<std::size_t>(i)] = row;
      SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(i), i);
    }
    if (row.page == m_selectedPage && SelectedRow() != i) SelectRow(i);
  }
  while (static_cast<int>(m_rows.size()) > pages) {
    SendMessage(LVM_DELETEITEM, m_rows.size() - 1, 0);
    m_rows.pop_back();
  }
  AdjustColumnWidths(allFit());
}

int CPageNavListCtrl::SelectedRow() const {
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void CPageNavListCtrl::SelectRow(int row) {
  LVITEMW clear{};
  clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED;
  SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  m_selectedPage = 0;
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  LVITEMW set{};
  set.state = set.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&set));
  m_selectedPage = m_rows[static_cast<std::size_t>(row)].page;
}

void CPageNavListCtrl::StartRename(int row) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  ModifyStyle(0, LVS_EDITLABELS | LVS_NOLABELWRAP);
  ::SetFocus(m_hWnd);
  SendMessage(LVM_EDITLABELW, static_cast<WPARAM>(row), 0);
}

void CPageNavListCtrl::MovePage(int from, int to) {
  if (m_document == nullptr || from == to || PageOfRow(from) == nullptr) return;
  CMVDocument& model = m_document->GetModel();
  model.BeginChange(true);
  (void)m_document->MovePage(from, to, true);
  (void)model.EndChange(true);
  Synchronize();
}

void CPageNavListCtrl::ShowPage(int row) {
  CMVPage* page = PageOfRow(row);
  if (page == nullptr) return;
  CMVPage* current = m_document->GetViewPage(nullptr);
  CBaseView* view = current ? m_document->FindViewForPage(*current, m_document->GetActiveView()) : nullptr;
  if (view == nullptr) return;
  CMVDocument& model = m_document->GetModel();
  model.BeginChange(true);
  m_document->ShowPageInView(*view, *page);
  (void)model.EndChange(true);
  Synchronize();
}

void CPageNavListCtrl::DrawRow(const DRAWITEMSTRUCT& item) {
  const int row = static_cast<int>(item.itemID);
  if (m_document == nullptr || PageOfRow(row) == nullptr) return;
  const Row& shown = m_rows[static_cast<std::size_t>(row)];
  const HDC dc = item.hDC;
  mv::rows::FillRowBackground(dc, item.rcItem, row);
  const auto cell = [&](int column) {
    RECT r = mv::rows::CellRect(m_hWnd, row, column);
    ::InflateRect(&r, -1, -1);
    return r;
  };
  mv::rows::DrawNameCell(dc, cell(kName), shown.name, (item.itemState & ODS_SELECTED) != 0 || row == m_dragTarget);
  if (shown.shown) mv::rows::DrawGlyph(dc, cell(kShown), mv::rows::Glyph::kActive);
  if (shown.background) mv::rows::DrawGlyph(dc, cell(kBackground), mv::rows::Glyph::kBackgroundPage);
  if (shown.backgroundPage != 0) {
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    mv::rows::DrawCellText(dc, cell(kBackgroundName), shown.backgroundName);
    ::SetBkMode(dc, oldMode);
  }
}

BOOL CPageNavListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_NOTIFY) return CWnd::OnChildNotify(message, wParam, lParam, result);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == LVN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
    const int row = info->item.iItem;
    if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
      const std::u16string text = info->item.iSubItem == kName && row >= 0 && row < static_cast<int>(m_rows.size())
                                      ? m_rows[static_cast<std::size_t>(row)].name
                                      : std::u16string();
      const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(info->item.cchTextMax - 1));
      std::copy_n(text.begin(), n, info->item.pszText);
      info->item.pszText[n] = 0;
    }
    return TRUE;
  }
  if (header->code == LVN_ENDLABELEDITW) {
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
    ModifyStyle(LVS_EDITLABELS | LVS_NOLABELWRAP, 0);
    if (info->item.pszText != nullptr && PageOfRow(info->item.iItem) != nullptr) {
      CMVDocument& model = m_document->GetModel();
      model.BeginChange(true);
      (void)m_document->RenamePage(info->item.iItem, info->item.pszText, true);
      (void)model.EndChange(true);
      Synchronize();
    }
    // The rows take their text from the pages.
    if (result) *result = FALSE;
    if (auto* form = dynamic_cast<CDlgForm*>(GetParent())) form->ReturnFocusToView();
    return TRUE;
  }
  if (header->code == LVN_BEGINDRAG) {
    const auto* info = reinterpret_cast<const NMLISTVIEW*>(lParam);
    m_dragging = true;
    m_dragSource = info->iItem;
    m_dragTarget = -1;
    SelectRow(-1);
    ::SetCapture(m_hWnd);
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CPageNavListCtrl::EndDrag(POINT point) {
  m_dragging = false;
  ::ReleaseCapture();
  int row = -1, column = -1;
  const int target = mv::rows::CellAt(m_hWnd, point, kColumnCount, row, column) ? row : -1;
  m_dragTarget = -1;
  LVITEMW clear{};
  clear.stateMask = LVIS_DROPHILITED;
  SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  if (target == m_dragSource || m_dragSource < 0) {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return;
  }
  // Below the last row: to the end.
  MovePage(m_dragSource, target >= 0 ? target : static_cast<int>(m_rows.size()) - 1);
  if (target >= 0) SelectRow(target);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT CPageNavListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_LBUTTONDOWN:
      if (m_document == nullptr) return 0;
      if (const HWND edit = reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL, 0, 0))) {
        // The name being edited is kept; the click comes again after.
        ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        ::PostMessageW(m_hWnd, message, wParam, lParam);
        return 0;
      }
      CloseBackgroundBox();
      OnClick(point);
      if (int row = -1, column = -1; mv::rows::CellAt(m_hWnd, point, kColumnCount, row, column) && column == kName)
        break;  // the list's own press: it starts dragging the row
      return 0;
    case WM_LBUTTONDBLCLK: {
      int row = -1, column = -1;
      if (mv::rows::CellAt(m_hWnd, point, kColumnCount, row, column) && column == kName) StartRename(row);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_dragging) {
        int row = -1, column = -1;
        const int target = mv::rows::CellAt(m_hWnd, point, kColumnCount, row, column) ? row : -1;
        if (target != m_dragTarget) {
          LVITEMW state{};
          state.stateMask = LVIS_DROPHILITED;
          SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
          if (target >= 0) {
            state.state = LVIS_DROPHILITED;
            SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(target), reinterpret_cast<LPARAM>(&state));
          }
          m_dragTarget = target;
          ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (m_dragging) {
        EndDrag(point);
        return 0;
      }
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCloseBackgroundBox && lParam == 0) {
        CloseBackgroundBox();
        return 0;
      }
      if (m_backgroundBox != nullptr && reinterpret_cast<HWND>(lParam) == m_backgroundBox) {
        if (HIWORD(wParam) == CBN_SELCHANGE) {
          OnBackgroundChosen();
          // Not destroyed while it is still telling of the choice.
          ::PostMessageW(m_hWnd, WM_COMMAND, kCloseBackgroundBox, 0);
        } else if (HIWORD(wParam) == CBN_KILLFOCUS) {
          // Closes it as a click on no row does.
          ::PostMessageW(m_hWnd, WM_LBUTTONDOWN, 0, 0);
        }
        return 0;
      }
      break;
    case WM_DESTROY:
      CloseBackgroundBox();
      mv::RevokeListDropTarget(m_hWnd, std::move(m_dropTarget));
      break;
    case WM_CAPTURECHANGED:
      if (m_dragging && reinterpret_cast<HWND>(lParam) != m_hWnd) {
        m_dragging = false;
        m_dragTarget = -1;
      }
      break;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CPageNavListCtrl::OnClick(POINT point) {
  int row = -1, column = -1;
  if (!mv::rows::CellAt(m_hWnd, point, kColumnCount, row, column)) {
    SelectRow(-1);
    return;
  }
  if (column == kName) {
    // The page picked by its name is the one the user wants to see.
    ::SetFocus(m_hWnd);
    if (CMVPage* page = PageOfRow(row); page != nullptr && page != m_document->GetViewPage(nullptr)) ShowPage(row);
    SelectRow(row);
  } else if (column == kShown) {
    ShowPage(row);
  } else if (column == kBackground) {
    ToggleBackground(row);
  } else if (column == kBackgroundName) {
    OpenBackgroundBox(row);
  }
}

void CPageNavListCtrl::OpenBackgroundBox(int row) {
  const CMVPage* page = PageOfRow(row);
  if (page == nullptr) return;
  RECT label{};
  label.left = LVIR_LABEL;
  SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&label));
  const int left = mv::rows::CellRect(m_hWnd, row, kBackground).right;
  const int right = mv::rows::CellRect(m_hWnd, row, kBackgroundName).right;
  const int top = label.top - 2;
  const int height = label.bottom - label.top + 100;
  m_backgroundBox = ::CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, left, top,
                                      right - left, height, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kBackgroundBoxId)), nullptr,
                                      nullptr);
  if (m_backgroundBox == nullptr) return;
  m_backgroundBoxRow = row;
  if (const HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER, 0, 0)))
    ::SendMessageW(m_backgroundBox, WM_SETFONT, ::SendMessageW(header, WM_GETFONT, 0, 0), FALSE);
  const auto add = [&](const std::u16string& text, std::int32_t id) {
    const LRESULT at = ::SendMessageW(m_backgroundBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageW(m_backgroundBox, CB_SETITEMDATA, static_cast<WPARAM>(at), id);
    if (id == page->GetBackgroundPageId()) ::SendMessageW(m_backgroundBox, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  };
  add(mv::DocText(kNoBackgroundText), 0);
  // A background page is drawn behind others, never over another.
  if (!page->IsBackgroundPage()) {
    const CMVDocument& model = m_document->GetModel();
    for (int i = 0; i < model.GetPageCount(); ++i)
      if (const CMVPage* other = model.GetPageAt(i); other != nullptr && other->IsBackgroundPage())
        add(other->GetName(), other->GetId());
  }
  if (::SendMessageW(m_backgroundBox, CB_GETCURSEL, 0, 0) < 0) ::SendMessageW(m_backgroundBox, CB_SETCURSEL, 0, 0);
  ::ShowWindow(m_backgroundBox, SW_SHOW);
  ::SendMessageW(m_backgroundBox, CB_SHOWDROPDOWN, TRUE, 0);
  ::SetFocus(m_backgroundBox);
}

void CPageNavListCtrl::CloseBackgroundBox() {
  if (m_backgroundBox == nullptr) return;
  const HWND box = m_backgroundBox;
  m_backgroundBox = nullptr;
  m_backgroundBoxRow = -1;
  ::DestroyWindow(box);
}

void CPageNavListCtrl::OnBackgroundChosen() {
  const LRESULT chosen = ::SendMessageW(m_backgroundBox, CB_GETCURSEL, 0, 0);
  if (chosen < 0 || PageOfRow(m_backgroundBoxRow) == nullptr) return;
  const auto id = static_cast<std::int32_t>(::SendMessageW(m_backgroundBox, CB_GETITEMDATA, static_cast<WPARAM>(chosen), 0));
  CMVDocument& model = m_document->GetModel();
  model.BeginChange(true);
  (void)m_document->SetBackgroundPage(m_backgroundBoxRow, id, true);
  (void)model.EndChange(true);
  Synchronize();
}

void CPageNavListCtrl::ToggleBackground(int row) {
  CMVPage* page = PageOfRow(row);
  // A page drawn over another cannot itself be a background.
  if (page == nullptr || page->FindBackgroundPage() != nullptr) return;
  CMVDocument& model = m_document->GetModel();
  model.BeginChange(true);
  (void)m_document->SetPageIsBackground(row, !page->IsBackgroundPage(), true);
  (void)model.EndChange(true);
  Synchronize();
}
