#include "uiframework/mvs_image_editor_dialog.h"

#include <algorithm>

#include "platform/afx/afx_message_box.h"
#include "platform/controls/controls.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_ui_data.h"

using namespace mv::customize;

BEGIN_MESSAGE_MAP(CMVSImageEditorDialog, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

struct EditorTool {
  UINT command;
  int tool;  // -1: an action, not a tool
  const char16_t* label;
};

// The tools, in the order of the tools bar.
constexpr EditorTool kEditorTools[] = {
    {kCmdEditorPencil, kToolPencil, u"Pencil"},  {kCmdEditorFill, kToolFill, u"Fill"},
    {kCmdEditorPick, kToolPick, u"Pick"},        {kCmdEditorLine, kToolLine, u"Line"},
    {kCmdEditorRectangle, kToolRectangle, u"Rect"}, {kCmdEditorEllipse, kToolEllipse, u"Ellipse"},
    {kCmdEditorCopy, -1, u"Copy"},
    {kCmdEditorPaste, -1, u"Paste"},
    {kCmdEditorClear, -1, u"Clear"},
};

}  // namespace

CMVSImageEditorDialog::CMVSImageEditorDialog(HBITMAP bitmap, CWnd* parent)
    : CDialog(kImageEditorDialog, parent), m_bitmap(bitmap) {
  BITMAP info{};
  if (bitmap && GetObjectW(bitmap, sizeof(info), &info)) {
    m_width = info.bmWidth;
    m_height = info.bmHeight;
  }
}

BOOL CMVSImageEditorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_canvas.SubclassDlgItem(kEditorCanvas, this);
  m_canvas.SetOwner(this);
  m_canvas.SetBitmap(m_bitmap);
  m_palette.SubclassDlgItem(kEditorPalette, this);
  CreateToolsBar();
  RECT frame{};
  HWND previewFrame = ::GetDlgItem(m_hWnd, kEditorPreviewFrame);
  ::GetWindowRect(previewFrame, &frame);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
  ::ShowWindow(previewFrame, SW_HIDE);
  const int left = (frame.left + frame.right - m_width) / 2, top = (frame.top + frame.bottom - m_height) / 2;
  m_previewRect = {left, top, left + m_width, top + m_height};
  m_previewFrame = m_previewRect;
  InflateRect(&m_previewFrame, 4, 4);
  CheckCurrentTool();
  EnablePaste();
  return TRUE;
}

void CMVSImageEditorDialog::CreateToolsBar() {
  HWND place = ::GetDlgItem(m_hWnd, kEditorToolsFrame);
  RECT rect{};
  ::GetWindowRect(place, &rect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  InflateRect(&rect, -2, -2);
  // Three push-like buttons a row; the tools are radio buttons so that the
  // current one shows pressed.
  const int width = (rect.right - rect.left) / 3, height = std::min<int>(22, (rect.bottom - rect.top) / 3);
  const HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  int index = 0;
  for (const EditorTool& tool : kEditorTools) {
    const int x = rect.left + (index % 3) * width, y = rect.top + (index / 3) * height;
    const DWORD kind = tool.tool >= 0 ? (BS_AUTORADIOBUTTON | BS_PUSHLIKE) : BS_PUSHBUTTON;
    HWND button = CreateWindowExW(0, u"BUTTON", tool.label, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, x, y,
                                  width - 2, height - 2, m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(tool.command)), nullptr, nullptr);
    if (button) ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ++index;
  }
}

void CMVSImageEditorDialog::CheckCurrentTool() {
  for (const EditorTool& tool : kEditorTools) {
    if (tool.tool < 0) continue;
    CheckDlgButton(tool.command, tool.tool == m_canvas.GetTool() ? BST_CHECKED : BST_UNCHECKED);
  }
}

void CMVSImageEditorDialog::RepaintPreview() { ::InvalidateRect(m_hWnd, &m_previewRect, FALSE); }

LRESULT CMVSImageEditorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Another program may have put a picture on the clipboard meanwhile.
  if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) EnablePaste();
  return CDialog::WindowProc(message, wParam, lParam);
}

void CMVSImageEditorDialog::EnablePaste() {
  ::EnableWindow(::GetDlgItem(m_hWnd, kCmdEditorPaste), ::IsClipboardFormatAvailable(CF_DIB));
}

void CMVSImageEditorDialog::Copy() {
  HBITMAP copy = mv::CreateTopDownDib32(m_width, m_height);
  bool copied = false;
  if (copy) {
    HDC source = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSource = SelectObject(source, m_bitmap), oldTarget = SelectObject(target, copy);
    BitBlt(target, 0, 0, m_width, m_height, source, 0, 0, SRCCOPY);
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    copied = mv::PutBitmapOnClipboard(copy, m_hWnd);
    DeleteObject(copy);
  }
  if (!copied) AfxMessageBox(kStrCannotCopyImage);
  EnablePaste();
}

void CMVSImageEditorDialog::Paste() {
  HBITMAP picture = mv::BitmapFromClipboard(m_hWnd);
  if (!picture) {
    AfxMessageBox(kStrCannotPasteImage);
    return;
  }
  BITMAP info{};
  GetObjectW(picture, sizeof(info), &info);
  HDC source = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, picture), oldTarget = SelectObject(target, m_bitmap);
  RECT all{0, 0, m_width, m_height};
  FillRect(target, &all, MVSUiData::Instance().buttonFaceBrush);
  // A larger picture keeps its top-left part, a smaller one is centred.
  const int x = std::max(0, (m_width - info.bmWidth) / 2), y = std::max(0, (m_height - info.bmHeight) / 2);
  BitBlt(target, x, y, std::min<int>(info.bmWidth, m_width), std::min<int>(info.bmHeight, m_height), source, 0, 0,
         SRCCOPY);
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  DeleteObject(picture);
  RepaintPreview();
  m_canvas.Invalidate();
}

void CMVSImageEditorDialog::Clear() {
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, m_bitmap);
  RECT all{0, 0, m_width, m_height};
  FillRect(memory, &all, MVSUiData::Instance().buttonFaceBrush);
  SelectObject(memory, old);
  DeleteDC(memory);
  RepaintPreview();
  m_canvas.Invalidate();
}

BOOL CMVSImageEditorDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id == kEditorPalette && HIWORD(wParam) == BN_CLICKED) {
    m_canvas.SetColor(m_palette.GetSelectedColor());
    return TRUE;
  }
  if (id == kEditorCanvas) return TRUE;  // the canvas button's own clicks mean nothing
  if (id == kCmdEditorClear) {
    Clear();
    return TRUE;
  }
  if (id == kCmdEditorCopy) {
    Copy();
    return TRUE;
  }
  if (id == kCmdEditorPaste) {
    Paste();
    return TRUE;
  }
  for (const EditorTool& tool : kEditorTools) {
    if (tool.command != id || tool.tool < 0) continue;
    m_canvas.SetTool(tool.tool);
    CheckCurrentTool();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CMVSImageEditorDialog::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  DrawEdge(dc, &m_previewFrame, BDR_RAISEDOUTER, BF_RECT);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, m_bitmap);
  BitBlt(dc, m_previewRect.left, m_previewRect.top, m_width, m_height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ::EndPaint(m_hWnd, &ps);
}
