#include "library/lib_content_window.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/dependency_graph.h"
#include "core/util/active_frame.h"
#include "dialogs/custom_prop_dialog.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/object_fragment.h"
#include "library/library_bar.h"
#include "library/library_menus.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/gdi/gdi.h"
#include "core/util/clipboard_writer.h"
#include "platform/user/user.h"
#include "view/commands/library_commands.h"
#include "view/core/mavel_view.h"
#include "view/core/view_types.h"
#include "view/tools/view_snapping.h"

namespace {

namespace lib = mv::library;

constexpr UINT kStampOnceCommand = 35201;
constexpr COLORREF kSelectionFrame = RGB(255, 0, 0);
constexpr COLORREF kEmptyIcon = RGB(236, 236, 236);
constexpr int kItemIconSide = 16;

CMavelView* ActiveDrawingView() { return dynamic_cast<CMavelView*>(GetActiveView()); }

mv::library::LibraryLook g_look;

// The gradient's top: the background colour two thirds of the way to white,
// so that the default grey gives the light grey the window always had.
COLORREF Lightened(COLORREF colour) {
  auto light = [](int channel) { return channel + (255 - channel) * 2 / 3; };
  return RGB(light(GetRValue(colour)), light(GetGValue(colour)), light(GetBValue(colour)));
}

// Top to bottom over the whole client height.
void FillGradient(HDC dc, const RECT& area, int clientHeight) {
  const COLORREF bottom = g_look.background;
  const COLORREF top = Lightened(bottom);
  const int span = std::max(1, clientHeight - 1);
  for (int y = area.top; y < area.bottom; ++y) {
    const int t = std::clamp(y, 0, span);
    auto mix = [&](int from, int to) { return from + (to - from) * t / span; };
    const COLORREF colour = RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                                mix(GetBValue(top), GetBValue(bottom)));
    FillSolidRect(dc, area.left, y, area.right - area.left, 1, colour);
  }
}

RECT Shrunk(RECT r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The master's icon fitted (proportions kept) and centred in `cell`; an
// empty square for a master without one.
void DrawIcon(HDC dc, const CMVMasterObject& master, const RECT& cell) {
  const int width = master.GetIconWidth(), rows = master.GetIconRows(), stride = master.GetIconBytesPerRow();
  const int cellWidth = cell.right - cell.left, cellHeight = cell.bottom - cell.top;
  if (cellWidth <= 0 || cellHeight <= 0) return;
  if (!master.HasIcon() || width <= 0 || rows <= 0) {
    const int side = std::min(cellWidth, cellHeight);
    FillSolidRect(dc, cell.left + (cellWidth - side) / 2, cell.top + (cellHeight - side) / 2, side, side, kEmptyIcon);
    return;
  }
  // 32-bit rows are whole words: the pixels pass as they are stored.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * rows * 4);
  const std::span<const std::uint8_t> block = master.GetIconBits().subspan(CMVMasterObject::kIconHeaderSize);
  for (int y = 0; y < rows; ++y)
    std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(y) * stride, width * 4,
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * width * 4);
  const double scale = std::min(static_cast<double>(cellWidth) / width, static_cast<double>(cellHeight) / rows);
  const int drawnWidth = std::max(1, static_cast<int>(width * scale));
  const int drawnHeight = std::max(1, static_cast<int>(rows * scale));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -rows;  // top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  (void)SetStretchBltMode(dc, HALFTONE);
  (void)StretchDIBits(dc, cell.left + (cellWidth - drawnWidth) / 2, cell.top + (cellHeight - drawnHeight) / 2,
                      drawnWidth, drawnHeight, 0, 0, width, rows, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void DrawName(HDC dc, const std::u16string& name, RECT box, UINT align) {
  (void)DrawTextW(dc, reinterpret_cast<LPCWSTR>(name.c_str()), static_cast<int>(name.size()), &box,
                  align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

}  // namespace

CLibContentWindow::CLibContentWindow() {
  m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, u"MS Sans Serif");
}

CLibContentWindow::~CLibContentWindow() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (m_font != nullptr) DeleteObject(m_font);
}

CMVLibrary* CLibContentWindow::CurrentLibrary() const { return m_bar ? m_bar->GetCurrentLibrary() : nullptr; }

int CLibContentWindow::ClientWidth() const {
  RECT client{0, 0, 0, 0};
  if (GetSafeHwnd() != nullptr) GetClientRect(&client);
  return client.right;
}

void CLibContentWindow::SetViewMode(int mode) {
  if (mode == m_mode) return;
  m_mode = mode;
  UpdateScroll();
}

void CLibContentWindow::RecalcLayout() { m_grid = lib::CellGrid::For(m_mode, ClientWidth()); }

void CLibContentWindow::UpdateScroll() {
  CMVLibrary* library = CurrentLibrary();
  if (library == nullptr || GetSafeHwnd() == nullptr) {
    Repaint();
    return;
  }
  RecalcLayout();
  RECT client;
  GetClientRect(&client);
  const int rows = (library->GetMasterCount() + m_grid.columns - 1) / m_grid.columns;
  const int visible = client.bottom / m_grid.cellHeight;
  if (rows * m_grid.cellHeight > client.bottom) {
    ShowScrollBar(GetSafeHwnd(), SB_VERT, TRUE);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = rows - visible;
    info.nPage = 0;
    info.nPos = std::min(GetScrollPos(), info.nMax);
    SetScrollInfo(GetSafeHwnd(), SB_VERT, &info, TRUE);
    RecalcLayout();  // the scroll bar took its width
  } else {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = 0;
    SetScrollInfo(GetSafeHwnd(), SB_VERT, &info, FALSE);
    ShowScrollBar(GetSafeHwnd(), SB_VERT, FALSE);
  }
  Repaint();
}

CMVMasterObject* CLibContentWindow::HitTest(POINT point, int* index, bool exact) const {
  const int at = m_grid.IndexAt(m_mode, ClientWidth(), GetScrollPos(), point, exact);
  if (index != nullptr) *index = at;
  CMVLibrary* library = CurrentLibrary();
  return library != nullptr && at >= 0 ? library->GetMasterAt(at) : nullptr;
}

void CLibContentWindow::DrawContent(HDC dc, const RECT& area) {
  RECT client;
  GetClientRect(&client);
  FillGradient(dc, area, client.bottom);
  CMVLibrary* library = CurrentLibrary();
  if (library == nullptr) return;
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  (void)SetBkMode(dc, TRANSPARENT);
  (void)SetTextColor(dc, g_look.text);
  const int width = client.right;
  const int scrolled = GetScrollPos() * m_grid.cellHeight;
  CMVMasterObject* selected = m_bar ? m_bar->GetSelectedMaster() : nullptr;
  for (int i = 0; i < library->GetMasterCount(); ++i) {
    CMVMasterObject& master = *library->GetMasterAt(i);
    RECT cell = m_grid.CellRect(width, i % m_grid.columns, i / m_grid.columns);
    cell.top -= scrolled;
    cell.bottom -= scrolled;
    if (cell.top > area.bottom) break;
    if (m_mode == lib::kIconsAndNames) cell.bottom -= lib::kCaptionHeight;
    cell = Shrunk(cell, 1);
    const std::u16string name = master.GetName();
    switch (m_mode) {
      case lib::kIcons:
        DrawIcon(dc, master, Shrunk(cell, 2));
        break;
      case lib::kIconsAndNames:
        DrawIcon(dc, master, Shrunk(cell, 2));
        DrawName(dc, name, RECT{cell.left, cell.bottom + 3, cell.right, cell.bottom + lib::kCaptionHeight}, DT_CENTER);
        break;
      default: {
        const int middle = (cell.top + cell.bottom) / 2;
        DrawIcon(dc, master,
                 RECT{cell.left + 1, middle - kItemIconSide / 2, cell.left + 1 + kItemIconSide,
                      middle + kItemIconSide / 2});
        DrawName(dc, name, RECT{cell.left + m_grid.cellHeight + 5, cell.top, cell.right, cell.bottom}, DT_LEFT);
        break;
      }
    }
    // Over the icon, so that a full-cell icon leaves it visible.
    if (&master == selected) {
      HBRUSH red = CreateSolidBrush(kSelectionFrame);
      RECT frame = Shrunk(cell, 1);
      frame.right -= 1;
      frame.bottom -= 1;
      FrameRect(dc, &frame, red);
      frame = Shrunk(frame, 1);
      FrameRect(dc, &frame, red);
      DeleteObject(red);
    }
  }
  SelectObject(dc, oldFont);
}

void CLibContentWindow::SelectAt(POINT point) {
  if (m_bar == nullptr) return;
  CLibraryBar::ActivateLibrary(CurrentLibrary());
  CMVMasterObject* hit = HitTest(point, nullptr, true);
  if (hit != m_bar->GetSelectedMaster()) m_bar->SetSelectedMaster(hit);
}

bool CLibContentWindow::OnLButtonDown(POINT point) {
  SelectAt(point);
  if (HitTest(point, nullptr, true) == nullptr) return false;
  m_press = point;
  SetCapture(GetSafeHwnd());
  return true;
}

bool CLibContentWindow::OnRButtonDown(POINT point) {
  SelectAt(point);
  return false;
}

void CLibContentWindow::ArmStamp() {
  CMavelView* view = ActiveDrawingView();
  if (view == nullptr || m_bar == nullptr || m_bar->GetSelectedMaster() == nullptr) return;
  if (view->GetToolMode() != kToolStamp) view->SendMessage(WM_COMMAND, kStampOnceCommand, 0);
}

bool CLibContentWindow::OnLButtonUp(POINT) {
  if (GetCapture() != GetSafeHwnd()) return false;
  ReleaseCapture();
  ArmStamp();
  return true;
}

bool CLibContentWindow::OnMouseMove(POINT point) {
  if (GetCapture() != GetSafeHwnd() || (point.x == m_press.x && point.y == m_press.y)) {
    ShowStatusPrompt(point);
    return false;
  }
  ReleaseCapture();
  CMVLibrary* library = CurrentLibrary();
  CMVMasterObject* master = m_bar ? m_bar->GetSelectedMaster() : nullptr;
  if (library != nullptr && master != nullptr) (void)lib::ExportLibraryMaster(*library, *master, true);
  return true;
}

bool CLibContentWindow::OnLButtonDblClk(POINT point) {
  CMVMasterObject* selected = m_bar ? m_bar->GetSelectedMaster() : nullptr;
  if (selected == nullptr) return false;
  CMavelView* view = ActiveDrawingView();
  if (view != nullptr && view->GetToolMode() == kToolStamp && view->m_stampOnce) {
    view->m_stampOnce = false;
    view->RestorePreviousToolMode();
  }
  if (CMVMasterObject* master = HitTest(point, nullptr, true)) (void)PlaceInActiveView(*master);
  return true;
}

bool CLibContentWindow::PlaceInActiveView(CMVMasterObject& master) {
  CMavelView* view = ActiveDrawingView();
  CMVDocument* model = view ? view->GetModel() : nullptr;
  // The shown page, or the group of a group's own window.
  CMVMasterGroup* container = view ? view->GetCurrentContainer() : nullptr;
  CMVLibrary* library = master.GetLibrary();
  if (model == nullptr || container == nullptr || library == nullptr || master.GetShape() == nullptr) return false;
  std::vector<std::uint8_t> fragment;
  try {
    CMVPaint* const sources[] = {master.GetShape()};
    fragment = mv::WriteObjectFragment(*library, sources);
  } catch (const std::exception&) {
    return false;  // a drawing that cannot write itself is not placed
  }
  const RECT client = view->GetClientArea();
  MVDPoint centre{(client.left + client.right) / 2.0, (client.top + client.bottom) / 2.0};
  view->GetTool().DeviceToDocPrecise(centre, true);
  view->BeginDocumentChange(true);
  CMVUndoManager* undo = model->GetRecordingUndo();
  auto pasted = mv::PasteObjectFragment(fragment, *model, *container, undo);
  (void)view->DeselectAll();
  const bool placed = pasted.ok() && !pasted.value().empty();
  if (placed) {
    model->GetDependencyGraph()->RecalcNow(false, false);
    const std::vector<CMVPaint*>& objects = pasted.value();
    MVDRect bounds;
    std::vector<CMVCommonObj*> common(objects.begin(), objects.end());
    GetObjectsBounds(common, bounds);
    const MVDPoint shift{centre.x - (bounds.left + bounds.right) / 2, centre.y - (bounds.top + bounds.bottom) / 2};
    for (CMVPaint* paint : objects) {
      paint->MoveBy(shift, undo);
      paint->RecalcBounds();
      view->RefreshObject(paint);
    }
    view->AddEntry(objects.front());
    // A master whose properties are to be asked on placing asks now, inside the change.
    (void)EditCustomPropertiesDialog(objects.front(), model->GetRecordingUndo());
  }
  (void)view->EndDocumentChange(true);
  return placed;
}

void CLibContentWindow::ShowStatusPrompt(POINT point) {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (frame == nullptr || frame->GetSafeHwnd() == nullptr) return;
  CMVMasterObject* master = HitTest(point, nullptr, true);
  const std::u16string prompt = master ? master->GetPrompt() : std::u16string();
  if (!prompt.empty()) frame->SetMessageText(prompt.c_str());
  else frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void mv::library::SetLibraryLook(const LibraryLook& look) { g_look = look; }
const mv::library::LibraryLook& mv::library::GetLibraryLook() { return g_look; }

void CLibContentWindow::ShowHoverTip(POINT point) {
  if (!g_look.tips) {
    HideTip();
    return;
  }
  CMVMasterObject* master = HitTest(point, nullptr, true);
  const std::u16string name = master ? master->GetName() : std::u16string();
  if (name.empty()) {
    HideTip();
    return;
  }
  POINT screen = point;
  ClientToScreen(&screen);
  Tip().ShowTip(name, screen.x, screen.y);
}

bool CLibContentWindow::OnScroll(int code, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(GetSafeHwnd(), SB_VERT, &info)) return false;
  RECT client;
  GetClientRect(&client);
  const int page = std::max(1, client.bottom / std::max(1, m_grid.cellHeight));
  int next = info.nPos;
  switch (code) {
    case SB_LINEUP: next = info.nPos - 1; break;
    case SB_LINEDOWN: next = info.nPos + 1; break;
    case SB_PAGEUP: next = info.nPos - page; break;
    case SB_PAGEDOWN: next = info.nPos + page; break;
    case SB_THUMBTRACK: next = position; break;
    default: return false;
  }
  next = std::clamp(next, info.nMin, info.nMax);
  if (next == info.nPos) return false;
  info.fMask = SIF_POS;
  info.nPos = next;
  SetScrollInfo(GetSafeHwnd(), SB_VERT, &info, TRUE);
  return true;
}

void CLibContentWindow::ShowContextMenu(POINT screen) {
  HMENU menu = lib::LoadLibraryMenu(lib::kItemMenu);
  HMENU items = menu ? GetSubMenu(menu, 0) : nullptr;
  if (items == nullptr || m_bar == nullptr) {
    if (menu != nullptr) DestroyMenu(menu);
    return;
  }
  const bool selected = m_bar->GetSelectedMaster() != nullptr;
  for (UINT command : {lib::kCmdCutMaster, lib::kCmdCopyMaster, lib::kCmdDeleteMaster})
    EnableMenuItem(items, command, MF_BYCOMMAND | (selected ? MF_ENABLED : MF_GRAYED));
  const bool pastable = CurrentLibrary() != nullptr && IsClipboardFormatAvailable(ObjectFormat());
  EnableMenuItem(items, lib::kCmdPasteMaster, MF_BYCOMMAND | (pastable ? MF_ENABLED : MF_GRAYED));
  for (UINT command : {lib::kCmdChangeItemIcon, lib::kCmdItemProperties})
    EnableMenuItem(items, command, MF_BYCOMMAND | (selected ? MF_ENABLED : MF_GRAYED));
  const bool fromLibrary = selected && !m_bar->GetSelectedMaster()->GetSourcePath().empty();
  EnableMenuItem(items, lib::kCmdOpenSourceLibrary, MF_BYCOMMAND | (fromLibrary ? MF_ENABLED : MF_GRAYED));
  const UINT modeCommand = m_mode == lib::kNames            ? lib::kCmdShowNames
                           : m_mode == lib::kIconsAndNames ? lib::kCmdShowIconsAndNames
                                                            : lib::kCmdShowIcons;
  CheckMenuItem(items, modeCommand, MF_BYCOMMAND | MF_CHECKED);
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(items, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, GetSafeHwnd(), nullptr));
  DestroyMenu(menu);
  // What the window does not do itself is the application's.
  if (!RunCommand(command) && command != 0)
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, command, 0);
  Repaint();
}

bool CLibContentWindow::RunCommand(UINT command) {
  CMVLibrary* library = CurrentLibrary();
  if (m_bar == nullptr) return false;
  CMVMasterObject* selected = m_bar->GetSelectedMaster();
  switch (command) {
    case lib::kCmdShowIcons:
      m_bar->SetViewMode(lib::kIcons);
      return true;
    case lib::kCmdShowNames:
      m_bar->SetViewMode(lib::kNames);
      return true;
    case lib::kCmdShowIconsAndNames:
      m_bar->SetViewMode(lib::kIconsAndNames);
      return true;
    case lib::kCmdPasteMaster:
      (void)PasteFromClipboard();
      return true;
    case lib::kCmdCopyMaster:
    case lib::kCmdCutMaster:
    case lib::kCmdDeleteMaster:
      break;
    default:
      return false;
  }
  if (library == nullptr || selected == nullptr) return true;
  if (command != lib::kCmdDeleteMaster && lib::ExportLibraryMaster(*library, *selected, false) == 0) return true;
  if (command == lib::kCmdCopyMaster) return true;
  // The bar lets go of the master before the library deletes it.
  m_bar->SetSelectedMaster(nullptr);
  (void)library->RemoveMaster(selected);
  UpdateScroll();
  return true;
}

CMVMasterObject* CLibContentWindow::PasteFromClipboard() {
  ClipboardWriter clipboard;
  if (CurrentLibrary() == nullptr || !clipboard.Open(GetSafeHwnd())) return nullptr;
  const std::vector<std::uint8_t> objects = clipboard.GetBytes(ObjectFormat());
  const std::vector<std::uint8_t> record = clipboard.GetBytes(DragInfoFormat());
  const std::vector<std::uint8_t> icon = clipboard.GetBytes(IconFormat());
  clipboard.Close();
  const std::optional<LibraryDragInfo> info = LibraryDragInfo::Parse(record);
  return AddDroppedMaster(POINT{-1, -1}, info ? &*info : nullptr, objects, icon);
}

bool CLibContentWindow::CanAcceptDrop(POINT, const LibraryDragInfo* info, std::span<const std::uint8_t>) {
  return info == nullptr || (info->flags & LibraryDragInfo::kFlagIgnoreInLibrary) == 0;
}

void CLibContentWindow::OnDataDropped(POINT point, const LibraryDragInfo* info, std::span<const std::uint8_t> objects,
                                      std::span<const std::uint8_t> icon) {
  if (info != nullptr && (info->flags & LibraryDragInfo::kFlagIgnoreInLibrary) != 0) return;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  CMVLibrary* library = CurrentLibrary();
  if (library == nullptr) return;
  if (!ctrl && info != nullptr && info->FromThisInstance() && info->kind == LibraryDragInfo::kKindMaster &&
      info->libraryId == LibraryDragInfo::LibraryNumber(*library)) {
    MoveMasterTo(point, static_cast<std::int32_t>(info->masterId));
    ArmStamp();
  } else {
    (void)AddDroppedMaster(point, info, objects, icon);
  }
  Repaint();
}

void CLibContentWindow::MoveMasterTo(POINT point, std::int32_t id) {
  CMVLibrary* library = CurrentLibrary();
  if (library == nullptr) return;
  int index = -1;
  CMVMasterObject* target = HitTest(point, &index, false);
  if (target == nullptr) {
    if (index < library->GetMasterCount()) return;  // a gap between cells
    target = library->GetMasterAt(library->GetMasterCount() - 1);
  }
  CMVMasterObject* moved = library->FindMasterById(id);
  if (target == nullptr || moved == nullptr || target == moved) return;
  const int to = library->IndexOfMaster(target);
  // The library appends only: the masters from the target's place on are
  // taken out and put back behind the moved one.
  std::unique_ptr<CMVMasterObject> taken = library->RemoveMaster(moved);
  std::vector<std::unique_ptr<CMVMasterObject>> tail;
  while (library->GetMasterCount() > to) tail.push_back(library->RemoveMaster(library->GetMasterAt(to)));
  (void)library->InsertMaster(std::move(taken));
  for (auto& master : tail) (void)library->InsertMaster(std::move(master));
  library->SetModified(true);
}

CMVMasterObject* CLibContentWindow::AddDroppedMaster(POINT point, const LibraryDragInfo* info,
                                                     std::span<const std::uint8_t> objects,
                                                     std::span<const std::uint8_t> icon) {
  CMVLibrary* library = CurrentLibrary();
  if (library == nullptr || m_bar == nullptr || objects.empty()) return nullptr;
  auto master = std::make_unique<CMVMasterObject>(library);
  CMVObjectReadContext context;
  CMVBinArch ar;
  if (!ar.OpenMemory(objects.data(), static_cast<std::int32_t>(objects.size()), true)) return nullptr;
  try {
    mv::ReadObjectFragment(ar, context, master.get(), nullptr);
  } catch (const std::exception&) {
    return nullptr;  // damaged data makes no master
  }
  if (context.objects.empty()) return nullptr;
  std::vector<CMVPaint*> read;
  for (const auto& object : context.objects) read.push_back(object.get());
  mv::MergeFragmentInto(context, *library, read);
  std::unique_ptr<CMVPaint> shape;
  if (context.objects.size() == 1) {
    shape = std::move(context.objects.front());
  } else {
    for (CMVPaint* object : read) object->RecalcBounds();
    shape = CLibraryCommands::CopyForMaster(*master, read);
  }
  if (shape == nullptr) return nullptr;
  shape->RecalcBounds();
  master->SetShape(std::move(shape));
  (void)mv::library::SetIconFromRecord(*master, icon);
  if (info != nullptr) {
    master->SetName(info->name);
    master->SetPrompt(info->prompt);
  }
  CMVMasterObject* added = m_bar->AddMasterToCurrent(std::move(master));
  if (added == nullptr) return nullptr;
  int index = -1;
  if (HitTest(point, &index, false) != nullptr) MoveMasterTo(point, added->GetId());
  m_bar->SetSelectedMaster(added);
  return added;
}

namespace mv::library {

DWORD ExportLibraryMaster(CMVLibrary& library, CMVMasterObject& master, bool asDrag) {
  CMVPaint* shape = master.GetShape();
  if (shape == nullptr) return 0;
  std::vector<std::uint8_t> fragment;
  try {
    CMVPaint* const sources[] = {shape};
    fragment = mv::WriteObjectFragment(library, sources);
  } catch (const std::exception&) {
    return 0;
  }
  const mv::DragInfo record = LibraryDragInfo::ForMaster(library, master).ToBytes();
  const std::span<const std::uint8_t> icon = master.GetIconBits();
  if (!asDrag) {
    ClipboardWriter clipboard;
    if (!clipboard.Open(nullptr) || !clipboard.Empty()) return 0;
    (void)clipboard.SetData(CSysLibWindow::ObjectFormat(), fragment.data(), fragment.size());
    (void)clipboard.SetData(CSysLibWindow::DragInfoFormat(), record.data(), record.size());
    if (!icon.empty()) (void)clipboard.SetData(CSysLibWindow::IconFormat(), icon.data(), icon.size());
    return DROPEFFECT_COPY;
  }
  return DragLibraryData(std::move(fragment), record, icon);
}

}  // namespace mv::library
