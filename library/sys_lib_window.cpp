#include "library/sys_lib_window.h"

// The platform's drag data shares its name with the shape model's drag
// step: this file includes no shape header and compiles on its own.
#include "docwindows/server_item.h"
#include "platform/gdi/gdi.h"
#include "platform/user/drag_drop.h"
#include "platform/user/user.h"

// Hands the drag events of the window it is registered on to that window.
class CLibDropTarget final : public mv::DropTarget {
 public:
  explicit CLibDropTarget(CSysLibWindow& window) : m_window(window) {}
  HRESULT DragEnter(const mv::DragData& data, DWORD keyState, POINT pt, DWORD* effect) override {
    *effect = m_window.DragEnter(Blocks(data), keyState, pt);
    return S_OK;
  }
  HRESULT DragOver(DWORD keyState, POINT pt, DWORD* effect) override {
    *effect = m_window.DragOver(keyState, pt);
    return S_OK;
  }
  HRESULT DragLeave() override {
    m_window.DragLeave();
    return S_OK;
  }
  HRESULT Drop(const mv::DragData& data, DWORD keyState, POINT pt, DWORD* effect) override {
    *effect = m_window.Drop(Blocks(data), keyState, pt);
    return S_OK;
  }

 private:
  static std::span<const std::uint8_t> Block(const mv::DragData& data, UINT format) {
    const auto it = data.formats.find(format);
    if (it == data.formats.end()) return {};
    return it->second;
  }
  static LibraryData Blocks(const mv::DragData& data) {
    return LibraryData{Block(data, CSysLibWindow::ObjectFormat()), Block(data, CSysLibWindow::DragInfoFormat()),
                       Block(data, CSysLibWindow::IconFormat())};
  }

  CSysLibWindow& m_window;
};

namespace {

constexpr char16_t kLibWindowClass[] = u"MavelLibraryWindow";
constexpr UINT kRepaintLater = WM_USER + 0x1F0;

bool RegisterLibWindowClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (::GetClassInfoExW(nullptr, kLibWindowClass, &wc)) return true;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = kLibWindowClass;
  return ::RegisterClassExW(&wc) != 0;
}

POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

CSysLibWindow::CSysLibWindow() { (void)RegisterLibWindowClass(); }

CSysLibWindow::~CSysLibWindow() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (m_memoryDC != nullptr) ::DeleteDC(m_memoryDC);
  if (m_backBuffer != nullptr) ::DeleteObject(m_backBuffer);
}

UINT CSysLibWindow::ObjectFormat() { return ::RegisterClipboardFormatW(mv::kObjectFormatName); }
UINT CSysLibWindow::IconFormat() { return ::RegisterClipboardFormatW(mv::kObjectIconFormatName); }
UINT CSysLibWindow::DragInfoFormat() { return ::RegisterClipboardFormatW(mv::kDragInfoFormatName); }

BOOL CSysLibWindow::CreateChild(CWnd* parent, DWORD extraStyle) {
  if (!CreateEx(0, kLibWindowClass, u"", WS_CHILD | WS_VISIBLE | extraStyle, 0, 0, 0, 0,
                parent ? parent->GetSafeHwnd() : nullptr, nullptr))
    return FALSE;
  auto target = std::make_unique<CLibDropTarget>(*this);
  if (mv::RegisterDropTarget(GetSafeHwnd(), target.get())) m_dropTarget = std::move(target);
  (void)m_tip.CreateTipWindow(this);
  return TRUE;
}

int CSysLibWindow::GetScrollPos() const {
  if ((GetStyle() & WS_VSCROLL) == 0) return 0;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  if (!::GetScrollInfo(GetSafeHwnd(), SB_VERT, &info)) return 0;
  return info.nPos;
}

void CSysLibWindow::Repaint() {
  if (GetSafeHwnd() == nullptr) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CSysLibWindow::HideTip() {
  if (m_tip.GetSafeHwnd() != nullptr) m_tip.HideTip();
}

POINT CSysLibWindow::ClientPoint(POINT screen) const {
  ScreenToClient(&screen);
  return screen;
}

void CSysLibWindow::ResizeBackBuffer(int width, int height) {
  if (width <= 0 || height <= 0) return;
  HDC windowDC = ::GetDC(GetSafeHwnd());
  if (m_memoryDC == nullptr) m_memoryDC = ::CreateCompatibleDC(windowDC);
  if (m_backBuffer == nullptr || m_backSize.cx != width || m_backSize.cy != height) {
    if (m_backBuffer != nullptr) ::DeleteObject(m_backBuffer);
    m_backBuffer = ::CreateCompatibleBitmap(windowDC, width, height);
    m_backSize = SIZE{width, height};
  }
  ::ReleaseDC(GetSafeHwnd(), windowDC);
}

void CSysLibWindow::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
  RECT client;
  GetClientRect(&client);
  // Showing or hiding the scroll bar changes the client without a size
  // message: the buffer follows the client here too.
  if (m_backBuffer == nullptr || m_backSize.cx != client.right || m_backSize.cy != client.bottom)
    ResizeBackBuffer(client.right, client.bottom);


  if (m_memoryDC != nullptr && m_backBuffer != nullptr) {
    HGDIOBJ previous = ::SelectObject(m_memoryDC, m_backBuffer);
    DrawContent(m_memoryDC, client);
    ::BitBlt(dc, 0, 0, client.right, client.bottom, m_memoryDC, 0, 0, SRCCOPY);
    ::SelectObject(m_memoryDC, previous);
  }
  ::EndPaint(GetSafeHwnd(), &ps);
}

LRESULT CSysLibWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case kRepaintLater:
      Repaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the back buffer covers everything
    case WM_SIZE:
      ResizeBackBuffer(LOWORD(lParam), HIWORD(lParam));
      // What is drawn depends on the size (the gradient spans the height);
      // the frame's layout may still hold painting back, so the repaint
      // waits for it.
      PostMessage(kRepaintLater);
      break;
    case WM_LBUTTONDOWN:
      HideTip();
      if (OnLButtonDown(PointOf(lParam))) return 0;
      break;
    case WM_LBUTTONUP:
      HideTip();
      if (OnLButtonUp(PointOf(lParam))) return 0;
      break;
    case WM_LBUTTONDBLCLK:
      HideTip();
      if (OnLButtonDblClk(PointOf(lParam))) return 0;
      break;
    case WM_RBUTTONDOWN:
      HideTip();
      if (OnRButtonDown(PointOf(lParam))) return 0;
      break;
    case WM_MOUSEMOVE: {
      const POINT point = PointOf(lParam);
      const bool consumed = OnMouseMove(point);
      if (::GetCapture() != GetSafeHwnd()) ShowHoverTip(point);
      if (consumed) return 0;
      break;
    }
    case WM_CONTEXTMENU:
      HideTip();
      ShowContextMenu(PointOf(lParam));
      return 0;
    case WM_MOUSELEAVE:
      HideTip();
      return 1;
    case WM_SHOWWINDOW:
      if (wParam == FALSE) HideTip();
      break;
    case WM_VSCROLL:
      if (OnScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)))) Repaint();
      return 0;
    case WM_DESTROY:
      if (m_dropTarget) (void)mv::RevokeDropTarget(GetSafeHwnd());
      m_dropTarget.reset();
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

DWORD CSysLibWindow::DragEnter(const LibraryData& data, DWORD keyState, POINT screen) {
  m_effect = DROPEFFECT_NONE;
  if (!data.objects.empty()) {
    const std::optional<LibraryDragInfo> info = LibraryDragInfo::Parse(data.dragInfo);
    if (CanAcceptDrop(ClientPoint(screen), info ? &*info : nullptr, data.icon)) m_effect = DROPEFFECT_MOVE;
  }
  return m_effect != DROPEFFECT_NONE && (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : m_effect;
}

DWORD CSysLibWindow::DragOver(DWORD keyState, POINT screen) {
  MoveDragImage(ClientPoint(screen));
  return m_effect != DROPEFFECT_NONE && (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : m_effect;
}

void CSysLibWindow::DragLeave() {
  EndDragImage();
  m_effect = DROPEFFECT_NONE;
}

DWORD CSysLibWindow::Drop(const LibraryData& data, DWORD keyState, POINT screen) {
  const DWORD accepted = m_effect;
  m_effect = DROPEFFECT_NONE;
  if (accepted == DROPEFFECT_NONE || data.objects.empty()) {
    EndDragImage();
    return DROPEFFECT_NONE;
  }
  const std::optional<LibraryDragInfo> info = LibraryDragInfo::Parse(data.dragInfo);
  OnDataDropped(ClientPoint(screen), info ? &*info : nullptr, data.objects, data.icon);
  return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

namespace mv::library {

DWORD DragLibraryData(std::vector<std::uint8_t> objects, std::span<const std::uint8_t> dragInfo,
                      std::span<const std::uint8_t> icon) {
  mv::DragData data;
  data.formats[CSysLibWindow::ObjectFormat()] = std::move(objects);
  data.formats[CSysLibWindow::DragInfoFormat()].assign(dragInfo.begin(), dragInfo.end());
  if (!icon.empty()) data.formats[CSysLibWindow::IconFormat()].assign(icon.begin(), icon.end());
  DWORD effect = DROPEFFECT_NONE;
  (void)mv::DoDragDrop(data, nullptr, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  return effect;
}

}  // namespace mv::library
