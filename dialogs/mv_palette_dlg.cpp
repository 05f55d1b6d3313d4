#include "dialogs/mv_palette_dlg.h"

#include <algorithm>

#include "core/dc/index_decoder.h"
#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/message_box.h"

IMPLEMENT_DYNAMIC(CMVPaletteDlg, CMVDialog)

int CMVPaletteDlg::cellWidth = 16;
int CMVPaletteDlg::cellHeight = 16;

namespace {

constexpr UINT kGridId = 1250, kLoadId = 1170, kSaveId = 1171;
constexpr int kLoadTitle = 355, kSaveTitle = 356, kUntitled = 345, kBadName = 292, kProtected = 293;

// The open or save dialog for palette files; empty when cancelled.
std::u16string AskPalettePath(HWND owner, bool save) {
  char16_t file[1024] = {};
  if (save) {
    const std::u16string untitled = mv::LoadAppText(kUntitled);
    std::copy_n(untitled.begin(), std::min<std::size_t>(untitled.size(), 1000), file);
  }
  const std::u16string title = mv::LoadAppText(save ? kSaveTitle : kLoadTitle);
  static constexpr char16_t kFilter[] = u"Palette (*.pal)\0*.pal\0\0";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = 1024;
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = u"pal";
  ofn.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
  if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return {};
  return file;
}

}  // namespace

// ---------------------------------------------------------------------------
// The grid

CRect CMVPaletteStatic::CellRect(int index) const {
  const int w = CMVPaletteDlg::cellWidth, h = CMVPaletteDlg::cellHeight;
  const int x = (index % 16) * w, y = (index / 16) * h;
  return CRect(x, y, x + w, y + h);
}

void CMVPaletteStatic::Draw(HDC dc) {
  CRect client;
  GetClientRect(&client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const int w = CMVPaletteDlg::cellWidth, h = CMVPaletteDlg::cellHeight;
  for (int i = 0; i < 256; ++i) {
    const CRect cell = CellRect(i);
    HBRUSH brush = CreateSolidBrush(MV_COLOR(m_dialog->palette[static_cast<std::size_t>(i)]).GetRGB(nullptr));
    FillRect(dc, &cell, brush);
    DeleteObject(brush);
  }
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ old = SelectObject(dc, grey);
  for (int i = 0; i <= 16; ++i) {
    MoveToEx(dc, i * w, 0, nullptr);
    LineTo(dc, i * w, 16 * h);
    MoveToEx(dc, 0, i * h, nullptr);
    LineTo(dc, client.right, i * h);
  }
  SelectObject(dc, old);
  DeleteObject(grey);
  if (hovered >= 0) {
    CRect cell = CellRect(hovered);
    cell.right += 1;
    cell.bottom += 1;
    FrameRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
}

void CMVPaletteStatic::OnHover(int x, int y) {
  const int column = std::min(x / CMVPaletteDlg::cellWidth, 15), row = std::min(y / CMVPaletteDlg::cellHeight, 15);
  int index = column + 16 * row;
  if (index < 0 || index > 255) index = 0;
  if (index == hovered) return;
  for (int changed : {hovered, index}) {
    if (changed < 0) continue;
    CRect cell = CellRect(changed);
    cell.InflateRect(2, 2);
    ::InvalidateRect(GetSafeHwnd(), &cell, FALSE);
  }
  hovered = index;
}

void CMVPaletteStatic::OnLeave() {
  if (hovered >= 0) {
    CRect cell = CellRect(hovered);
    cell.InflateRect(2, 2);
    ::InvalidateRect(GetSafeHwnd(), &cell, FALSE);
  }
  hovered = -1;
}

void CMVPaletteStatic::OnClick(int x, int y) {
  const int index = x / CMVPaletteDlg::cellWidth + 16 * (y / CMVPaletteDlg::cellHeight);
  if (index < 0 || index > 255) return;
  m_dialog->EditEntry(index);
  ::InvalidateRect(GetSafeHwnd(), nullptr, FALSE);
}

// ---------------------------------------------------------------------------
// The dialog

BEGIN_MESSAGE_MAP(CMVPaletteDlg, CMVDialog)
  ON_BN_CLICKED(1170, OnLoad)
  ON_BN_CLICKED(1171, OnSave)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVPaletteDlg::CMVPaletteDlg(CMVDocument* doc, CWnd* parent) : CMVDialog(kTemplateId, parent), document(doc) {
  palette.fill(kColorRgb);
  if (document) {
    const MV_COLOR_STORAGE* codes = document->GetIndexDecoder().GetPalette();
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = codes[i].GetCode();
  }
}

CMVPaletteDlg::~CMVPaletteDlg() = default;

BOOL CMVPaletteDlg::OnInitDialog() {
  CMVDialog::OnInitDialog();
  CRect area(5, 5, 16 * cellWidth + 6, 16 * cellHeight + 6);
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  if (dpi != 96) {
    CRect client;
    GetClientRect(&client);
    cellWidth = std::max(1, (client.Width() - 10) / 16);
    const int margin = (client.Width() - 10) % 16 + 10;
    CRect load;
    if (CWnd* button = GetDlgItem(kLoadId)) {
      ::GetWindowRect(button->GetSafeHwnd(), &load);
      ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&load.left));
    }
    cellHeight = std::clamp((load.top - margin) / 16, 1, cellWidth);
    area = CRect(margin / 2, margin / 2, 16 * cellWidth + 11, 16 * cellHeight + 11);
  }
  grid = std::make_unique<CMVPaletteStatic>(this);
  grid->CreateAt(kGridId, area, this);
  // Enter confirms the palette rather than pressing the first button (Load).
  if (CWnd* ok = GetDlgItem(IDOK)) {
    GotoDlgCtrl(ok);
    return FALSE;
  }
  return TRUE;
}

void CMVPaletteDlg::EditEntry(int index) {
  if (index < 0 || index > 255) return;
  m_guard = false;
  CMVColorDlg dialog(MV_COLOR(palette[static_cast<std::size_t>(index)]), 0, this);
  if (dialog.DoModal() == IDOK) {
    MV_COLOR color(dialog.GetColor().GetCode());
    if (color.IsIndex()) {
      color.SetCode(document ? document->GetIndexDecoder().GetPalette()[PaletteSlot(color.GetCode())].GetCode()
                             : kColorRgb);
      if (color.IsCMYK()) color.SetCode(kColorRgb | CmykToRgb(color.GetCode() & kColorValueMask));
    }
    if (!color.IsRGB() && !color.IsCMYK()) color.SetCode(kColorRgb);
    palette[static_cast<std::size_t>(index)] = color.GetCode();
  }
  m_guard = true;
}

BOOL CMVPaletteDlg::LoadPalette(const std::u16string& path) {
  const mv::Result<mv::PaletteCodes> read = mv::LoadPaletteFile(mv::Utf16ToUtf8(path));
  if (!read.ok()) {
    AppMessageBox(mv::LoadAppText(kBadName) + u"\n" + path + u"\n" + mv::Utf8ToUtf16(read.error().message),
                  MB_OK | MB_ICONERROR);
    return FALSE;
  }
  palette = read.value();
  if (grid && grid->GetSafeHwnd()) ::InvalidateRect(grid->GetSafeHwnd(), nullptr, FALSE);
  return TRUE;
}

BOOL CMVPaletteDlg::SavePalette(const std::u16string& path) {
  if (!mv::SavePaletteFile(mv::Utf16ToUtf8(path), palette).ok()) {
    AppMessageBox(mv::LoadAppText(kProtected) + u"\n" + path, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  return TRUE;
}

void CMVPaletteDlg::OnLoad() {
  const std::u16string path = AskPalettePath(GetSafeHwnd(), false);
  if (!path.empty()) LoadPalette(path);
}

void CMVPaletteDlg::OnSave() {
  const std::u16string path = AskPalettePath(GetSafeHwnd(), true);
  if (!path.empty()) SavePalette(path);
}

void CMVPaletteDlg::OnDestroy() {
  if (grid && grid->GetSafeHwnd()) grid->DestroyWindow();
  CMVDialog::OnDestroy();
}
