#include "panels/grid_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/undo_manager.h"
#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/file_helpers.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "panels/grid_frame.h"
#include "panels/table_apply.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_doc_manager.h"
#include "core/util/string_path.h"
#include "platform/base/utf16.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/gdi/gdi.h"
#include "core/util/clipboard_writer.h"

namespace {

constexpr int kCell = CMVSITable::kCellWidth;
constexpr int kRow = CMVSITable::kRowHeight;
constexpr int kMargin = CGridView::kMargin;
constexpr int kTextCompilingError = 259;
constexpr const char16_t* kNumberOutOfRange = u"The number is too large or too small for a cell.";
constexpr int kTextFile = 284;
constexpr int kTextReadOnly = 285;
constexpr int kTextCannotSave = 394;
constexpr COLORREF kBackground = 0x808080;
constexpr COLORREF kFocus = 0xFF0000;  // blue
constexpr COLORREF kCaptionFill = RGB(212, 208, 200);
constexpr COLORREF kTitleFill = RGB(176, 196, 222);
constexpr COLORREF kCurrentTitleFill = RGB(61, 128, 223);

bool g_lastFormulasMode = false;

// Drawn on the screen straight away (selection changes), outside WM_PAINT.
class ViewDC {
 public:
  explicit ViewDC(HWND wnd) : m_wnd(wnd), m_dc(::GetDC(wnd)) {}
  ~ViewDC() { ::ReleaseDC(m_wnd, m_dc); }
  HDC Get() const { return m_dc; }

 private:
  HWND m_wnd;
  HDC m_dc;
};

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &r, brush);
  ::DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FrameRect(dc, &r, brush);
  ::DeleteObject(brush);
}

void CellText(HDC dc, const std::u16string& text, RECT r, COLORREF colour) {
  r.left += 3;
  r.right -= 2;
  ::SetTextColor(dc, colour);
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

bool Intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int SectionWidth(const CMVSITable& section) { return std::max(kCell, section.GetWidth()); }

// What the section covers: its cells, or its title and column captions
// when those reach further.
int CoveredWidth(const CMVSITable& section) {
  return std::max(SectionWidth(section), kCell * (section.GetRow(0)->GetCellCount() + 1));
}

bool PutTextOnClipboard(HWND owner, const std::u16string& text) {
  ClipboardWriter clipboard;
  return clipboard.Open(owner) && clipboard.Empty() && clipboard.SetUnicodeText(text);
}

}  // namespace

IMPLEMENT_DYNCREATE(CGridView, CBaseView)

BEGIN_MESSAGE_MAP(CGridView, CBaseView)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_VSCROLL, OnVScroll)
  ON_MESSAGE(WM_HSCROLL, OnHScroll)
  ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheel)
  ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
  ON_COMMAND(mv::table_cmd::kCancel, OnCancelEdit)
  ON_COMMAND(mv::table_cmd::kApply, OnApply)
  ON_COMMAND(mv::table_cmd::kLockValue, OnLockValue)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kLockValue, OnUpdateLockValue)
  ON_COMMAND(mv::table_cmd::kCopyCell, OnCopyCell)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kCopyCell, OnUpdateCopyCell)
  ON_COMMAND(mv::table_cmd::kCopy, OnCopy)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kCopy, OnUpdateAlways)
  ON_COMMAND(mv::table_cmd::kCut, OnCut)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kCut, OnUpdateAlways)
  ON_COMMAND(mv::table_cmd::kPaste, OnPaste)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kPaste, OnUpdateAlways)
  ON_COMMAND(mv::table_cmd::kUndo, OnUndo)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kUndo, OnUpdateUndo)
  ON_COMMAND(mv::table_cmd::kRedo, OnRedo)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kRedo, OnUpdateRedo)
  ON_COMMAND(mv::table_cmd::kValuesMode, OnValuesMode)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kValuesMode, OnUpdateValuesMode)
  ON_COMMAND(mv::table_cmd::kFormulasMode, OnFormulasMode)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kFormulasMode, OnUpdateFormulasMode)
  ON_COMMAND(mv::table_cmd::kEditChanged, OnEditChanged)
  ON_COMMAND(mv::table_cmd::kSaveAsText, OnSaveAsText)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kSaveAsText, OnUpdateAlways)
  ON_COMMAND(mv::table_cmd::kInsertSection, OnInsertSection)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kInsertSection, OnUpdateAlways)
  ON_COMMAND(mv::table_cmd::kShowSections, OnShowSections)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kShowSections, OnUpdateAlways)
  ON_COMMAND(mv::table_cmd::kAddRow, OnAddRow)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kAddRow, OnUpdateAddRow)
  ON_COMMAND(mv::table_cmd::kDeleteRow, OnDeleteRow)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kDeleteRow, OnUpdateDeleteRow)
  ON_COMMAND(mv::table_cmd::kNewWindow, OnNewWindow)
  ON_UPDATE_COMMAND_UI(mv::table_cmd::kNewWindow, OnUpdateNewWindow)
  ON_COMMAND(mv::table_cmd::kPageUp, OnPageUp)
  ON_COMMAND(mv::table_cmd::kPageDown, OnPageDown)
  ON_COMMAND(ID_FILE_CLOSE, OnCloseTable)
END_MESSAGE_MAP()

// File > Close in a table window closes that window, not the document its
// drawing windows still show. The frame closes after this command returns.
void CGridView::OnCloseTable() {
  if (CFrameWnd* frame = GetParentFrame()) frame->PostMessage(WM_CLOSE);
}

CGridView::~CGridView() {
  if (m_font) ::DeleteObject(m_font);
}

bool CGridView::LastFormulasMode() { return g_lastFormulasMode; }

BOOL CGridView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CBaseView::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_VSCROLL | WS_HSCROLL;
  return TRUE;
}

CMavelDoc* CGridView::GetDrawing() const { return DYNAMIC_DOWNCAST(CMavelDoc, GetDocument()); }

CMVDocument* CGridView::GetModel() const {
  CMavelDoc* doc = GetDrawing();
  return doc ? &doc->GetModel() : nullptr;
}

CMVPaint* CGridView::GetTableObject() const {
  CMVDocument* model = GetModel();
  if (model == nullptr || m_objectId == 0) return nullptr;
  CMVSIOwner* found = model->FindObjectById(m_objectId);
  return found ? found->AsPaint() : nullptr;
}

std::int32_t CGridView::GetShownPageId() const {
  CMVPaint* object = GetTableObject();
  CMVSIOwner* page = object ? object->GetPage() : nullptr;
  std::int32_t id = 0;
  return page && page->GetObjectId(id) ? id : 0;
}

int CGridView::LengthUnit() const {
  CMVDocument* model = GetModel();
  return model ? model->GetMeasurementUnit() : 0;
}

int CGridView::AngleUnit() const {
  CMVDocument* model = GetModel();
  return model ? model->GetDocProps().GetAngleUnit() : CMVTablePropertyCell::kDegreeUnit;
}

void CGridView::DropSections() { m_sections.clear(); }

void CGridView::BindObject(CMVPaint* object) {
  if (m_objectId == 0 && object != nullptr) m_formulas = g_lastFormulasMode;
  DropSections();
  m_objectId = object ? static_cast<std::int32_t>(object->GetId()) : 0;
  if (object == nullptr) {
    m_current = -1;
    return;
  }
  if (object->ListSectionTables(m_sections) && !m_sections.empty()) {
    m_sections.front()->SetSelected(true);
    m_sections.front()->SetCurrent(-1, -1);
  }
  if (m_sections.empty()) m_current = -1;
  for (auto& section : m_sections) section->SetShowFormulas(m_formulas);
  Layout();
}

void CGridView::OnInitialUpdate() {
  Layout();
  ShowFormulaTextOfCurrent();
  m_editing = false;
  Invalidate(TRUE);
}

void CGridView::Refresh() {
  if (GetTableObject() == nullptr) return;
  // Cells hold the formula text and the rows they were built with: every
  // change is shown by building them again.
  RebuildKeepingPosition();
  if (!m_editing) ShowFormulaTextOfCurrent();
  if (m_hWnd) Invalidate(TRUE);
}

void CGridView::RebuildKeepingPosition() {
  CMVPaint* object = GetTableObject();
  if (object == nullptr) return;
  struct Remembered {
    std::uint32_t kind;
    bool collapsed;
    bool visible;
  };
  std::vector<Remembered> remembered;
  for (const auto& s : m_sections) remembered.push_back({s->GetKind(), s->IsCollapsed(), s->IsVisible()});
  int current = m_current;
  const CMVSITable* old = current >= 0 && current < static_cast<int>(m_sections.size()) ? m_sections[current].get()
                                                                                         : nullptr;
  const std::uint32_t currentKind = old ? old->GetKind() : 0;
  int row = old ? old->GetCurrentRow() : -1;
  int column = old ? old->GetCurrentColumn() : -1;

  DropSections();
  m_current = -1;
  (void)object->ListSectionTables(m_sections);
  // Sections of a kind are matched in order, so that a hidden or collapsed
  // geometry section keeps its state.
  std::vector<bool> used(remembered.size(), false);
  for (int i = 0; i < static_cast<int>(m_sections.size()); ++i) {
    CMVSITable& s = *m_sections[i];
    if (i == current && s.GetKind() != currentKind) current = -1;
    for (std::size_t k = 0; k < remembered.size(); ++k) {
      if (used[k] || remembered[k].kind != s.GetKind()) continue;
      used[k] = true;
      s.SetVisible(remembered[k].visible);
      s.SetCollapsed(remembered[k].collapsed);
      break;
    }
    s.SetShowFormulas(m_formulas);
  }
  if (current >= static_cast<int>(m_sections.size())) current = -1;
  if (current >= 0 && row >= 0) {
    CMVSITable& s = *m_sections[current];
    if (row > s.GetRowCount() - 1) row = s.GetRowCount() - 1;
    if (mv::TablePropertyCell(m_sections, current, row, column) == nullptr && !s.PrevCell(false, row, column)) {
      row = -1;
      column = -1;
    }
  }
  if (current >= 0 && row < 0) {
    m_current = current;
    m_sections[current]->SetSelected(true);
  } else {
    SelectCell(current, row, column);
  }
  Layout();
}

void CGridView::Layout() {
  int width = kMargin;
  int height = 2 * kMargin;
  for (const auto& s : m_sections) {
    if (!s->IsVisible()) continue;
    width = std::max(width, CoveredWidth(*s));
    height += s->GetHeight() + kMargin;
  }
  m_contentWidth = width + kMargin;
  m_contentHeight = height - kMargin;
  if (m_hWnd == nullptr) return;
  RECT client{};
  GetClientRect(&client);
  const int cw = client.right, ch = client.bottom;
  const bool needV = ch - ::GetSystemMetrics(SM_CYHSCROLL) < m_contentHeight;
  const bool needH = cw - ::GetSystemMetrics(SM_CXVSCROLL) < m_contentWidth;
  m_pageX = cw * 9 / 10;
  m_pageY = ch * 9 / 10;
  m_lineX = cw / 10;
  m_lineY = ch / 10;
  struct Bar {
    int bar;
    bool needed;
    int content, client;
    int* position;
  };
  for (const Bar& b : {Bar{SB_VERT, needV, m_contentHeight, ch, &m_scrollY},
                       Bar{SB_HORZ, needH, m_contentWidth, cw, &m_scrollX}}) {
    ::ShowScrollBar(m_hWnd, b.bar, b.needed);
    if (!b.needed) {
      if (*b.position != 0) {
        *b.position = 0;
        Invalidate(FALSE);
      }
      continue;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max(b.content, b.client) - 1;
    info.nPage = static_cast<UINT>(std::max(0, b.client));
    const int limit = std::max(0, info.nMax + 1 - static_cast<int>(info.nPage));
    if (*b.position > limit) {
      *b.position = limit;
      Invalidate(TRUE);
    }
    info.nPos = *b.position;
    ::SetScrollInfo(m_hWnd, b.bar, &info, TRUE);
  }
}

// ---------------------------------------------------------------------------
// Geometry, hit testing, painting

RECT CGridView::CellRect(int section, int row, int column) const {
  int y = kMargin - m_scrollY;
  for (int i = 0; i < section && i < static_cast<int>(m_sections.size()); ++i)
    if (m_sections[i]->IsVisible()) y += m_sections[i]->GetHeight() + kMargin;
  const int x = kMargin - m_scrollX + kCell * column + (row == 0 ? kCell : 0);
  return RECT{x, y + kRow * row, x + kCell, y + kRow * row + kRow};
}

CGridView::Hit CGridView::HitTest(int x, int y) const {
  x += m_scrollX;
  y += m_scrollY;
  int top = kMargin;
  for (int i = 0; i < static_cast<int>(m_sections.size()); ++i) {
    const CMVSITable& s = *m_sections[i];
    if (!s.IsVisible()) continue;
    const RECT r{kMargin, top, kMargin + CoveredWidth(s), top + s.GetHeight()};
    top += s.GetHeight() + kMargin;
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    Hit hit;
    hit.code = s.HitTest(x - r.left, y - r.top, &hit.row, &hit.column);
    if (hit.code == kHitNothing) continue;
    hit.section = i;
    return hit;
  }
  return {};
}

void CGridView::PaintSection(HDC dc, const CMVSITable& s, int x, int y, int lengthUnit, int angleUnit) {
  const int width = SectionWidth(s);
  const bool current = s.IsSelected();
  // Caption row: the title as the collapse button, then column captions.
  RECT title{x, y, x + kCell, y + kRow};
  Fill(dc, title, current ? kCurrentTitleFill : kTitleFill);
  CellText(dc, (s.IsCollapsed() ? u"+ " : u"- ") + s.GetTitle(), title, current ? RGB(255, 255, 255) : RGB(0, 0, 0));
  const CMVTableRow& caption = *s.GetRow(0);
  const RECT band{x + kCell, y, x + CoveredWidth(s), y + kRow};
  Fill(dc, band, kTitleFill);
  for (int c = 0; c < caption.GetCellCount(); ++c) {
    const RECT r{x + kCell + kCell * c, y, x + 2 * kCell + kCell * c, y + kRow};
    CellText(dc, caption.GetCell(c)->GetText(false, false, lengthUnit, angleUnit), r, RGB(0, 0, 0));
  }
  if (!s.IsCollapsed()) {
    for (int row = 1; row < s.GetRowCount(); ++row) {
      const CMVTableRow& cells = *s.GetRow(row);
      const RECT line{x, y + kRow * row, x + width, y + kRow * row + kRow};
      Fill(dc, line, RGB(255, 255, 255));
      for (int c = 0; c < cells.GetCellCount(); ++c) {
        const CMVTableCell& cell = *cells.GetCell(c);
        const RECT r{x + kCell * c, line.top, x + kCell * c + kCell, line.bottom};
        if (!cell.IsPropertyCell()) Fill(dc, r, kCaptionFill);
        const bool formula = s.ShowsFormulas() && cell.IsPropertyCell() &&
                             !static_cast<const CMVTablePropertyCell&>(cell).GetFormulaText().empty();
        CellText(dc, cell.GetText(s.ShowsFormulas(), true, lengthUnit, angleUnit), r,
                 formula ? RGB(0, 0, 160) : RGB(0, 0, 0));
        // Grid lines between cells.
        const RECT right{r.right - 1, r.top, r.right, r.bottom};
        Fill(dc, right, RGB(200, 200, 200));
      }
      const RECT under{x, line.bottom - 1, x + width, line.bottom};
      Fill(dc, under, RGB(200, 200, 200));
    }
  }
  const RECT outline{x, y, x + CoveredWidth(s), y + s.GetHeight()};
  Frame(dc, outline, RGB(0, 0, 0));
}

void CGridView::Paint(HDC dc, const RECT& clip) {
  HGDIOBJ oldFont = ::SelectObject(dc, m_font ? m_font : ::GetStockObject(DEFAULT_GUI_FONT));
  Fill(dc, clip, kBackground);
  const int lengthUnit = LengthUnit(), angleUnit = AngleUnit();
  int x = kMargin - m_scrollX;
  int y = kMargin - m_scrollY;
  for (const auto& s : m_sections) {
    if (!s->IsVisible()) continue;
    if (y > clip.bottom || x > clip.right) break;
    const RECT r{x, y, x + CoveredWidth(*s), y + s->GetHeight()};
    if (Intersects(r, clip)) PaintSection(dc, *s, x, y, lengthUnit, angleUnit);
    y += s->GetHeight() + kMargin;
  }
  if (m_current >= 0 && m_current < static_cast<int>(m_sections.size())) {
    const CMVSITable& s = *m_sections[m_current];
    if (s.IsVisible() && s.GetCurrentRow() > 0 && (!s.IsCollapsed())) {
      RECT focus = CellRect(m_current, s.GetCurrentRow(), s.GetCurrentColumn());
      ::InflateRect(&focus, -2, -2);
      Frame(dc, focus, kFocus);
    }
  }
  ::SelectObject(dc, oldFont);
}

void CGridView::OnDraw(CDC* dc) {
  RECT clip{};
  if (::GetClipBox(dc->GetSafeHdc(), &clip) == NULLREGION || ::IsRectEmpty(&clip)) GetClientRect(&clip);
  Paint(dc->GetSafeHdc(), clip);
}

// Painting covers the whole client: nothing to erase first.
BOOL CGridView::OnEraseBkgnd(HDC) { return TRUE; }

// ---------------------------------------------------------------------------
// Selection

void CGridView::SelectSection(int index) {
  if (index == m_current) return;
  if (m_current >= 0 && m_current < static_cast<int>(m_sections.size())) {
    m_sections[m_current]->SetSelected(false);
    m_sections[m_current]->SetCurrent(-1, -1);
  }
  if (index >= 0 && index < static_cast<int>(m_sections.size())) {
    m_sections[index]->SetCurrent(-1, -1);
    m_sections[index]->SetSelected(true);
  }
  m_current = index;
  if (m_hWnd) Invalidate(FALSE);
}

void CGridView::SelectCell(int index, int row, int column) {
  if (index != -1 && index == m_current && index < static_cast<int>(m_sections.size()) &&
      m_sections[index]->GetCurrentRow() == row && m_sections[index]->GetCurrentColumn() == column)
    return;
  if (m_current >= 0 && m_current < static_cast<int>(m_sections.size())) {
    m_sections[m_current]->SetSelected(false);
    m_sections[m_current]->SetCurrent(-1, -1);
  }
  if (index >= 0 && index < static_cast<int>(m_sections.size())) {
    m_sections[index]->SetCurrent(row, column);
    m_sections[index]->SetSelected(true);
  } else {
    index = -1;
  }
  m_current = index;
  if (index >= 0 && m_hWnd) {
    // Into view; the first 100 pixels stay visible on the left.
    const RECT cell = CellRect(index, row, column);
    RECT client{};
    GetClientRect(&client);
    if (cell.top < client.top) ScrollVertically(cell.top - client.top - kMargin);
    else if (cell.bottom > client.bottom) ScrollVertically(cell.bottom - client.bottom + kMargin);
    if (cell.left < client.left + kCell) ScrollHorizontally(cell.left - client.left - kCell - kMargin);
    else if (cell.right > client.right) ScrollHorizontally(cell.right - client.right + kMargin);
  }
  if (m_hWnd) Invalidate(FALSE);
  ShowFormulaTextOfCurrent();
  m_editing = false;
}

void CGridView::SetCollapsed(int section, bool collapsed) {
  if (section < 0 || section >= static_cast<int>(m_sections.size())) return;
  m_sections[section]->SetCollapsed(collapsed);
  Layout();
  if (m_hWnd) Invalidate(FALSE);
}

bool CGridView::MoveCurrentCell(UINT key) {
  if (m_current < 0 || m_current >= static_cast<int>(m_sections.size())) return false;
  const CMVSITable& s = *m_sections[m_current];
  int row = s.GetCurrentRow(), column = s.GetCurrentColumn();
  if (row < 0 || column < 0) return false;
  const bool back = key == VK_UP || key == VK_LEFT;
  const bool columnOrder = key == VK_UP || key == VK_DOWN;
  if (back ? s.PrevCell(columnOrder, row, column) : s.NextCell(columnOrder, row, column)) {
    SelectCell(m_current, row, column);
    return true;
  }
  const int count = static_cast<int>(m_sections.size());
  for (int i = back ? m_current - 1 : m_current + 1; i >= 0 && i < count; i += back ? -1 : 1) {
    // Up enters the previous section at its last cell down the columns,
    // Left at its last cell along the rows; forward moves enter at the
    // first cell down the columns.
    if (back ? m_sections[i]->LastCell(columnOrder, row, column) : m_sections[i]->FirstCell(true, row, column)) {
      SelectCell(i, row, column);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Scrolling

void CGridView::ScrollTo(int bar, int position) {
  if (m_hWnd == nullptr) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(m_hWnd, bar, &info);
  const int last = std::max(0, info.nMax + 1 - static_cast<int>(info.nPage));
  position = std::clamp(position, 0, last);
  int& stored = bar == SB_VERT ? m_scrollY : m_scrollX;
  if (position == stored) return;
  const int delta = stored - position;
  stored = position;
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
  // The content moves; only the exposed strip is painted again.
  ::ScrollWindowEx(m_hWnd, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr,
                   nullptr, SW_INVALIDATE);
  UpdateWindow();
}

void CGridView::ScrollBy(int bar, int delta) {
  if (m_hWnd == nullptr) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  ::GetScrollInfo(m_hWnd, bar, &info);
  ScrollTo(bar, info.nPos + delta);
}

void CGridView::ScrollVertically(int delta) { ScrollBy(SB_VERT, delta); }
void CGridView::ScrollHorizontally(int delta) { ScrollBy(SB_HORZ, delta); }

LRESULT CGridView::OnVScroll(WPARAM wParam, LPARAM) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(m_hWnd, SB_VERT, &info);
  const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: ScrollTo(SB_VERT, m_scrollY - m_lineY); break;
    case SB_LINEDOWN: ScrollTo(SB_VERT, m_scrollY + m_lineY); break;
    case SB_PAGEUP: ScrollTo(SB_VERT, m_scrollY - m_pageY); break;
    case SB_PAGEDOWN: ScrollTo(SB_VERT, m_scrollY + m_pageY); break;
    case SB_THUMBTRACK: ScrollTo(SB_VERT, info.nTrackPos); break;
    case SB_TOP: ScrollTo(SB_VERT, 0); break;
    case SB_BOTTOM: ScrollTo(SB_VERT, last); break;
    default: break;
  }
  return 0;
}

LRESULT CGridView::OnHScroll(WPARAM wParam, LPARAM) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(m_hWnd, SB_HORZ, &info);
  const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: ScrollTo(SB_HORZ, m_scrollX - m_lineX); break;
    case SB_LINERIGHT: ScrollTo(SB_HORZ, m_scrollX + m_lineX); break;
    case SB_PAGELEFT: ScrollTo(SB_HORZ, m_scrollX - m_pageX); break;
    case SB_PAGERIGHT: ScrollTo(SB_HORZ, m_scrollX + m_pageX); break;
    case SB_THUMBTRACK: ScrollTo(SB_HORZ, info.nTrackPos); break;
    case SB_LEFT: ScrollTo(SB_HORZ, 0); break;
    case SB_RIGHT: ScrollTo(SB_HORZ, last); break;
    default: break;
  }
  return 0;
}

LRESULT CGridView::OnMouseWheel(WPARAM wParam, LPARAM) {
  // Whole notches only, the same each way (a shift would turn -120 into -2).
  const int notches = static_cast<short>(HIWORD(wParam)) / 64;
  const bool horizontal = (LOWORD(wParam) & MK_SHIFT) != 0;
  if (horizontal) ScrollHorizontally(-notches * m_lineX);
  else ScrollVertically(-notches * m_lineY);
  return 0;
}

void CGridView::OnPageDown() {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!m_hWnd || !::GetScrollInfo(m_hWnd, SB_VERT, &info)) return;
  const int target = m_scrollY + m_pageY > info.nMax ? info.nMax : m_scrollY + m_pageY;
  ScrollVertically(target - m_scrollY);
}

void CGridView::OnPageUp() {
  const int target = m_scrollY < m_pageY ? 0 : m_scrollY - m_pageY;
  ScrollVertically(target - m_scrollY);
}

void CGridView::OnSize(UINT type, int cx, int cy) {
  CBaseView::OnSize(type, cx, cy);
  Layout();
}

// ---------------------------------------------------------------------------
// Mouse and keys

void CGridView::UpdateCursor(CPoint point) {
  const Hit hit = HitTest(point.x, point.y);
  std::uintptr_t shape = IDC_ARROW;
  if (hit.code == kHitCell) shape = IDC_IBEAM;
  else if (hit.code == kHitCollapse && hit.section == m_current) shape = IDC_HAND;
  HCURSOR cursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(shape));
  if (cursor != m_cursor) {
    m_cursor = cursor;
    ::SetCursor(cursor);
  }
}

LRESULT CGridView::OnSetCursor(WPARAM, LPARAM lParam) {
  if (LOWORD(lParam) == HTCLIENT && m_cursor) {
    ::SetCursor(m_cursor);
    return TRUE;
  }
  return Default();
}

void CGridView::OnMouseMove(UINT, CPoint point) { UpdateCursor(point); }

void CGridView::Click(CPoint point) {
  UpdateCursor(point);
  const Hit hit = HitTest(point.x, point.y);
  switch (hit.code) {
    case kHitCaption:
      if (m_editing) {
        FocusFormulaBar(false);
        return;
      }
      [[fallthrough]];
    case kHitCollapse:
      if (hit.section == m_current) SetCollapsed(hit.section, !m_sections[hit.section]->IsCollapsed());
      else SelectSection(hit.section);
      return;
    case kHitCell:
      if (m_editing) {
        // A reference while typing a formula: the clicked cell's text goes in.
        InsertIntoFormulaBar(GetDisplayText(hit.section, hit.row, hit.column));
        return;
      }
      SelectCell(hit.section, hit.row, hit.column);
      return;
    default: return;
  }
}

void CGridView::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  Click(point);
}

void CGridView::OnRButtonDown(UINT, CPoint point) { Click(point); }

void CGridView::OnLButtonDblClk(UINT, CPoint) { FocusFormulaBar(true); }

LRESULT CGridView::OnContextMenu(WPARAM, LPARAM lParam) {
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return 0;
  ::AppendMenuW(menu, MF_STRING, mv::table_cmd::kCopyCell, u"&Copy Cell");
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(menu, MF_STRING, mv::table_cmd::kInsertSection, u"&Insert Section...");
  ::AppendMenuW(menu, MF_STRING, mv::table_cmd::kShowSections, u"S&ections...");
  ::AppendMenuW(menu, MF_STRING | (CanAddRow() ? 0 : MF_GRAYED), mv::table_cmd::kAddRow, u"&Add Row");
  ::AppendMenuW(menu, MF_STRING | (CanDeleteRow() ? 0 : MF_GRAYED), mv::table_cmd::kDeleteRow, u"&Delete Row");
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(menu, MF_STRING | (m_formulas ? 0 : MF_CHECKED), mv::table_cmd::kValuesMode, u"Show &Values");
  ::AppendMenuW(menu, MF_STRING | (m_formulas ? MF_CHECKED : 0), mv::table_cmd::kFormulasMode, u"Show &Formulas");
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(menu, MF_STRING, mv::table_cmd::kSaveAsText, u"&Save Table as Text...");
  POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  HWND owner = ::GetAncestor(m_hWnd, GA_ROOT);
  ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, owner ? owner : m_hWnd, nullptr);
  ::DestroyMenu(menu);
  return 0;
}

BOOL CGridView::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F2 && msg->hwnd == m_hWnd) {
    FocusFormulaBar(true);
    return TRUE;
  }
  return CBaseView::PreTranslateMessage(msg);
}

void CGridView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  switch (key) {
    case VK_RETURN: FocusFormulaBar(true); return;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT: (void)MoveCurrentCell(key); return;
    default: CBaseView::OnKeyDown(key, repeat, flags);
  }
}

void CGridView::OnChar(UINT ch, UINT repeat, UINT flags) {
  const bool cell = m_current >= 0 && m_current < static_cast<int>(m_sections.size()) &&
                    m_sections[m_current]->GetCurrentRow() >= 0;
  CTableEdit* edit = GetFormulaEdit();
  if (!cell || edit == nullptr || ch == '\r' || ch == 27) {
    CBaseView::OnChar(ch, repeat, flags);
    return;
  }
  // Typing starts a new text in the Formula Bar.
  if (::GetFocus() != edit->GetSafeHwnd()) FocusFormulaBar(true);
  edit->SendMessage(WM_CHAR, ch, MAKELPARAM(repeat, flags));
}

// ---------------------------------------------------------------------------
// The Formula Bar

CTableEdit* CGridView::GetFormulaEdit() const {
  auto* frame = dynamic_cast<CGridFrame*>(GetParentFrame());
  if (frame == nullptr) return nullptr;
  CTableEdit& edit = frame->GetFormulaBar().GetEdit();
  return edit.GetSafeHwnd() ? &edit : nullptr;
}

std::u16string CGridView::GetFormulaText() const {
  CTableEdit* edit = GetFormulaEdit();
  if (edit == nullptr) return {};
  CString text;
  edit->GetWindowText(text);
  return text.Str();
}

void CGridView::SetFormulaText(const std::u16string& text) {
  if (CTableEdit* edit = GetFormulaEdit()) edit->SetWindowText(text.c_str());
}

void CGridView::ShowFormulaTextOfCurrent() {
  if (m_current < 0 || m_current >= static_cast<int>(m_sections.size())) {
    SetFormulaText({});
    return;
  }
  const CMVSITable& s = *m_sections[m_current];
  SetFormulaText(GetDisplayText(m_current, s.GetCurrentRow(), s.GetCurrentColumn()));
}

void CGridView::FocusFormulaBar(bool selectAll) {
  CTableEdit* edit = GetFormulaEdit();
  if (edit == nullptr) return;
  int start = 0, end = 0;
  edit->GetSel(start, end);
  edit->SetFocus();
  if (selectAll) edit->SetSel(0, -1);
  else edit->SetSel(start, end);
}

void CGridView::InsertIntoFormulaBar(const std::u16string& text) {
  CTableEdit* edit = GetFormulaEdit();
  if (edit == nullptr) return;
  int start = 0, end = 0;
  edit->GetSel(start, end);
  edit->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  edit->SetFocus();
  const int caret = start + static_cast<int>(text.size());
  edit->SetSel(caret, caret);
}

std::u16string CGridView::GetCellText(int section, int row, int column, int mode) const {
  if (section < 0 || row < 0 || column < 0) return {};
  return mv::TableCellText(m_sections, section, row, column, mode, LengthUnit(), AngleUnit());
}

std::u16string CGridView::GetDisplayText(int section, int row, int column) const {
  const int keys = GetModifierKeys();
  if (keys & 8) return GetCellText(section, row, column, mv::kTextReference);
  if (keys & 4) return GetCellText(section, row, column, m_formulas ? mv::kTextValueWithUnits : mv::kTextValue);
  if (m_formulas) return GetCellText(section, row, column, mv::kTextFormulaOrValue);
  const CMVTablePropertyCell* cell = mv::TablePropertyCell(m_sections, section, row, column);
  const bool hasFormula = cell && !cell->GetFormulaText().empty();
  return GetCellText(section, row, column, hasFormula ? mv::kTextFormulaOrValue : mv::kTextValueWithUnits);
}

void CGridView::SetFormulasMode(bool formulas) {
  m_formulas = formulas;
  g_lastFormulasMode = formulas;
  for (auto& s : m_sections) s->SetShowFormulas(formulas);
  if (m_hWnd) Invalidate(FALSE);
}

std::uint32_t CGridView::GetVisibleSectionsMask() const {
  std::uint32_t mask = m_formulas ? kFormulasBit : 0;
  for (const auto& s : m_sections)
    if (s->IsVisible()) mask |= s->GetKind();
  return mask;
}

void CGridView::RestoreZoomAndScroll(double mask, POINT scroll) {
  // Read from a file: a value that is no mask leaves the sections as they are.
  if (!(mask >= 0 && mask <= static_cast<double>(UINT32_MAX)) || mask != std::floor(mask)) return;
  SetVisibleSectionsMask(static_cast<std::uint32_t>(mask));
  ScrollTo(SB_HORZ, scroll.x);
  ScrollTo(SB_VERT, scroll.y);
}

void CGridView::SetVisibleSectionsMask(std::uint32_t mask) {
  for (auto& s : m_sections) s->SetVisible((mask & s->GetKind()) != 0);
  SetFormulasMode((mask & kFormulasBit) != 0);
  Layout();
  if (m_hWnd) Invalidate(TRUE);
}

mv::CellApply CGridView::ApplyCellText(const std::u16string& text) {
  CMVDocument* model = GetModel();
  CMVPaint* object = GetTableObject();
  if (model == nullptr || object == nullptr || m_current < 0 || m_current >= static_cast<int>(m_sections.size()))
    return mv::CellApply::kNotCompiled;
  const CMVSITable& s = *m_sections[m_current];
  const mv::CellApply applied = mv::ApplyTableCellText(*model, *object, m_sections, m_current, s.GetCurrentRow(),
                                                       s.GetCurrentColumn(), text, m_formulas);
  if (applied != mv::CellApply::kApplied) return applied;
  // Built again here too: a document without windows refreshes no view.
  RebuildKeepingPosition();
  ShowFormulaTextOfCurrent();
  m_editing = false;
  if (m_hWnd) Invalidate(FALSE);
  return mv::CellApply::kApplied;
}

// ---------------------------------------------------------------------------
// Commands

void CGridView::OnCancelEdit() {
  if (m_hWnd) SetFocus();
  ShowFormulaTextOfCurrent();
  m_editing = false;
}

void CGridView::OnApply() {
  m_editing = false;
  if (m_current < 0 || m_current >= static_cast<int>(m_sections.size())) return;
  if (m_sections[m_current]->GetCurrentRow() < 0) return;
  const std::u16string text = GetFormulaText();
  if (text.empty()) return;
  const mv::CellApply applied = ApplyCellText(text);
  if (applied == mv::CellApply::kApplied) {
    if (m_hWnd) SetFocus();
    return;
  }
  // The typed text stays in the bar for the user to correct.
  if (applied == mv::CellApply::kOutOfRange)
    (void)AppMessageBox(kNumberOutOfRange, MB_OK | MB_ICONERROR);
  else
    (void)AppMessageBoxById(kTextCompilingError, MB_OK | MB_ICONERROR);
  m_editing = false;
}

void CGridView::OnLockValue() {
  if (m_current < 0 || m_current >= static_cast<int>(m_sections.size())) return;
  if (m_sections[m_current]->GetCurrentRow() < 0) return;
  std::u16string text = GetFormulaText();
  if (text.empty()) return;
  text = text.front() == u'=' ? text.substr(1) : u"=" + text;
  SetFormulaText(text);
  m_editing = false;
  OnApply();
}

void CGridView::OnUpdateLockValue(CCmdUI* ui) {
  const bool cell = m_current >= 0 && m_current < static_cast<int>(m_sections.size()) &&
                    m_sections[m_current]->GetCurrentRow() >= 0;
  const std::u16string text = cell ? GetFormulaText() : std::u16string();
  ui->Enable(cell && !text.empty());
  ui->SetCheck(!text.empty() && text.front() == u'=' ? 1 : 0);
}

void CGridView::OnCopyCell() {
  if (m_current < 0 || m_current >= static_cast<int>(m_sections.size())) return;
  const CMVSITable& s = *m_sections[m_current];
  (void)PutTextOnClipboard(m_hWnd, GetDisplayText(m_current, s.GetCurrentRow(), s.GetCurrentColumn()));
}

void CGridView::OnUpdateCopyCell(CCmdUI* ui) { ui->Enable(m_current >= 0); }

void CGridView::OnCopy() {
  CTableEdit* edit = GetFormulaEdit();
  if (edit && ::GetFocus() == edit->GetSafeHwnd()) {
    edit->SendMessage(WM_COPY, 0, 0);
    return;
  }
  if (m_current < 0 || m_current >= static_cast<int>(m_sections.size())) return;
  const CMVSITable& s = *m_sections[m_current];
  (void)PutTextOnClipboard(m_hWnd, GetCellText(m_current, s.GetCurrentRow(), s.GetCurrentColumn(),
                                               m_formulas ? mv::kTextFormulaOrValue : mv::kTextValue));
}

void CGridView::OnCut() {
  if (CTableEdit* edit = GetFormulaEdit()) (void)edit->Cut();
}

void CGridView::OnPaste() {
  CTableEdit* edit = GetFormulaEdit();
  if (edit == nullptr) return;
  if (::GetFocus() != edit->GetSafeHwnd()) edit->SetSel(0, -1);
  edit->SendMessage(WM_PASTE, 0, 0);
  edit->SetFocus();
}

void CGridView::OnUndo() {
  if (CMavelDoc* doc = GetDrawing()) (void)doc->Undo();
}

void CGridView::OnRedo() {
  if (CMavelDoc* doc = GetDrawing()) (void)doc->Redo();
}

void CGridView::OnUpdateUndo(CCmdUI* ui) {
  CMVDocument* model = GetModel();
  ui->Enable(model && model->GetUndoManager().CanUndo());
}

void CGridView::OnUpdateRedo(CCmdUI* ui) {
  CMVDocument* model = GetModel();
  ui->Enable(model && model->GetUndoManager().CanRedo());
}

void CGridView::OnUpdateValuesMode(CCmdUI* ui) { ui->SetCheck(m_formulas ? 0 : 1); }
void CGridView::OnUpdateFormulasMode(CCmdUI* ui) { ui->SetCheck(m_formulas ? 1 : 0); }
void CGridView::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

bool CGridView::SaveTableAs(const std::u16string& path) {
  std::string error;
  if (mv::SaveTableAsText(m_sections, mv::ToFileSystemPath(path), LengthUnit(), AngleUnit(), error)) return true;
  std::u16string message = mv::LoadAppText(kTextCannotSave);
  if (const std::size_t at = message.find(u"%s"); at != std::u16string::npos) message.replace(at, 2, path);
  (void)AppMessageBox(message, MB_OK | MB_ICONERROR);
  return false;
}

void CGridView::OnSaveAsText() {
  CMavelDoc* doc = GetDrawing();
  std::u16string name = doc ? doc->GetTitle().Str() : std::u16string();
  for (;;) {
    mv::FilePromptRequest request;
    request.open = false;
    request.fileName = CString(name);
    request.filter = CString(u"Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
    request.defaultExt = CString(u"txt");
    request.owner = m_hWnd;
    if (!mv::RunFilePrompt(request)) return;
    const std::u16string path = request.fileName.Str();
    if (path.empty()) return;
    if (IsFileReadOnly(path)) {
      // The path goes between the two halves of the warning.
      (void)AppMessageBox(mv::LoadAppText(kTextFile) + path + mv::LoadAppText(kTextReadOnly), MB_OK | MB_ICONWARNING);
      name = path;
      continue;
    }
    (void)SaveTableAs(path);
    return;
  }
}
