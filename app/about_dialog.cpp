#include "app/about_dialog.h"

#include "app/app_texts.h"
#include "app/mavelin_app.h"
#include "app/picture_item.h"
#include "app/plugin_manager.h"
#include "fileformat/binary/version_number.h"
#include "platform/controls/controls.h"
#include "platform/gdi/dib32.h"
#include "uiframework/mvs_image_strip.h"

namespace {

constexpr int kClientWidth = 418;
constexpr int kClientHeight = 500;
constexpr UINT kPicture = 50;
constexpr UINT kPluginPicture = 257;  // the same picture with an empty foot

struct PlacedControl {
  int id;
  RECT rect;  // left, top, right, bottom in pixels
};
constexpr PlacedControl kPlaced[] = {
    {IDOK, {302, 442, 387, 463}},
    {CAboutDialog::kVersionId, {77, 300, 177, 315}},
    {CAboutDialog::kCaptionId, {59, 325, 189, 340}},
    {CAboutDialog::kLinkId, {60, 345, 190, 360}},
    {CAboutDialog::kLink2Id, {60, 363, 190, 378}},
};
constexpr RECT kCreditsRect{276, 60, 401, 399};

SIZE AboutBitmapSize(HBITMAP bitmap) {
  BITMAP bm{};
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

}  // namespace

namespace mv {

std::vector<CreditLine> AboutCredits() {
  struct Entry {
    std::u16string text;
    int style;
  };
  std::vector<Entry> entries{{GetAppString(750), 0}, {GetAppString(760), 2}, {u"", 0}, {u"", 0}};
  for (int group = 0; group < 8; ++group) {
    entries.push_back({GetAppString(761 + group), 1});
    entries.push_back({GetAppString(751 + group), 0});
  }
  entries.push_back({GetAppString(759), 0});
  entries.push_back({u"ImageMagick library", 0});
  entries.push_back({u"Copyright 1999-2024", 0});
  entries.push_back({u"ImageMagick Studio LLC", 0});
  for (int i = 0; i < 5; ++i) entries.push_back({u" ", 0});
  entries.push_back({GetAppString(760), 2});
  entries.push_back({u"", 0});
  std::vector<CreditLine> lines;
  for (const Entry& entry : entries) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = entry.text.find(u'\n', start);
      lines.push_back({entry.text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start),
                       entry.style});
      if (end == std::u16string::npos) break;
      start = end + 1;
    }
  }
  return lines;
}

}  // namespace mv

LRESULT CTransparentStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return FALSE;  // nothing erased: the picture shows through
  return CWnd::WindowProc(message, wParam, lParam);
}

bool CStaticHLink::Contains(POINT point) const {
  // The hidden second link never counts.
  if (!m_hWnd || !(::GetWindowLong(m_hWnd, GWL_STYLE) & WS_VISIBLE)) return false;
  RECT rect{};
  ::GetWindowRect(m_hWnd, &rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), corners, 2);
  return point.x >= corners[0].x && point.x < corners[1].x && point.y >= corners[0].y && point.y < corners[1].y;
}

void CStaticHLink::OnMouseMove(POINT point) {
  if (Contains(point)) ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_HAND)));
}

bool CStaticHLink::HandleClick(POINT point) {
  bool opened = false;
  if (Contains(point))
    if (CMavelinApp* app = GetMavelinApp()) opened = app->OpenInBrowser(m_address);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return opened;
}

CMVControlScroll::~CMVControlScroll() { FreeBitmaps(); }

void CMVControlScroll::FreeBitmaps() {
  if (m_creditsDC) {
    SelectObject(m_creditsDC, m_creditsOld);
    DeleteDC(m_creditsDC);
    DeleteObject(m_credits);
    m_creditsDC = nullptr;
  }
  if (m_displayDC) {
    SelectObject(m_displayDC, m_displayOld);
    DeleteDC(m_displayDC);
    DeleteObject(m_display);
    m_displayDC = nullptr;
  }
}

void CMVControlScroll::BuildCredits() {
  RECT client{};
  GetClientRect(&client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const std::vector<mv::CreditLine> lines = mv::AboutCredits();
  m_lines = static_cast<int>(lines.size());
  FreeBitmaps();
  m_creditsSize = SIZE{width, kLineHeight * m_lines + 2 * height + 10};
  m_creditsDC = CreateCompatibleDC(nullptr);
  m_credits = mv::CreateTopDownDib32(m_creditsSize.cx, m_creditsSize.cy);
  m_creditsOld = SelectObject(m_creditsDC, m_credits);
  const RECT all{0, 0, m_creditsSize.cx, m_creditsSize.cy};
  HBRUSH fill = CreateSolidBrush(kBackground);
  FillRect(m_creditsDC, &all, fill);
  DeleteObject(fill);
  SetTextColor(m_creditsDC, 0x00FFFFFF);
  SetBkMode(m_creditsDC, TRANSPARENT);
  int y = height;
  for (const mv::CreditLine& line : lines) {
    // Headings are bold and a size larger; the copyright notice is italic.
    HFONT font = CreateFontW(-(line.style % 2 ? 11 : 10), 0, 0, 0, line.style & 1 ? FW_BOLD : FW_NORMAL,
                             (line.style & 2) != 0, FALSE, FALSE, 0, 0, 0, 0, 0, u"Arial");
    HGDIOBJ old = SelectObject(m_creditsDC, font);
    y += kLineHeight;
    if (!line.text.empty()) TextOutW(m_creditsDC, 0, y, line.text.c_str(), static_cast<int>(line.text.size()));
    SelectObject(m_creditsDC, old);
    DeleteObject(font);
  }
  m_displayDC = CreateCompatibleDC(nullptr);
  m_display = mv::CreateTopDownDib32(width, height);
  m_displayOld = SelectObject(m_displayDC, m_display);
  ShowStrip(0);
  m_timer = SetTimer(kTimerId, 100, nullptr);
}

void CMVControlScroll::ShowStrip(int offset) {
  if (!m_creditsDC || !m_displayDC) return;
  RECT client{};
  GetClientRect(&client);
  BitBlt(m_displayDC, 0, 0, client.right, client.bottom, m_creditsDC, 0, offset, SRCCOPY);
}

void CMVControlScroll::Step() {
  RECT client{};
  GetClientRect(&client);
  const int height = client.bottom - client.top;
  if (m_paused) {
    // The start of the text stands still at the top for ten seconds, once.
    m_offset = height + 15;
    if (m_pauseTicks < 100) {
      ShowStrip(m_offset);
      ++m_pauseTicks;
    } else {
      m_paused = false;
    }
  } else {
    if (m_offset >= kLineHeight * m_lines + height + 10) m_offset = 0;
    ShowStrip(m_offset);
    ++m_offset;
  }
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CMVControlScroll::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      if (m_displayDC) {
        RECT client{};
        GetClientRect(&client);
        BitBlt(dc, 0, 0, client.right, client.bottom, m_displayDC, 0, 0, SRCCOPY);
      }
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return TRUE;  // the strip covers the whole control
    case WM_TIMER:
      Step();
      return 0;
    case WM_DESTROY:
      if (m_timer) {
        KillTimer(m_timer);
        m_timer = 0;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

CAboutDialog::CAboutDialog(CWnd* parent, const PluginList* plugins)
    : CDialog(kTemplate, parent), m_plugins(plugins) {
  m_white = CreateSolidBrush(0x00FFFFFF);
}

CAboutDialog::~CAboutDialog() {
  for (HWND icon : m_icons)
    if (::IsWindow(icon)) ::DestroyWindow(icon);
  if (m_font) DeleteObject(m_font);
  if (m_white) DeleteObject(m_white);
  if (m_picture) DeleteObject(m_picture);
}

BOOL CAboutDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_version.SubclassDlgItem(kVersionId, this);
  m_caption.SubclassDlgItem(kCaptionId, this);
  m_link.SubclassDlgItem(kLinkId, this);
  m_link2.SubclassDlgItem(kLink2Id, this);
  m_credits.SubclassDlgItem(kCreditsId, this);

  m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, u"MS Shell Dlg");
  // The client area is exactly the picture's size.
  RECT window{}, client{};
  GetWindowRect(&window);
  GetClientRect(&client);
  const int width = kClientWidth + (window.right - window.left) - (client.right - client.left);
  const int height = kClientHeight + (window.bottom - window.top) - (client.bottom - client.top);
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const PlacedControl& placed : kPlaced) {
    if (CWnd* control = GetDlgItem(placed.id)) {
      control->MoveWindow(placed.rect.left, placed.rect.top, placed.rect.right - placed.rect.left,
                          placed.rect.bottom - placed.rect.top);
      control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    }
  }
  m_link.SetAddress(GetAppString(966));
  m_link2.SetAddress(GetAppString(966));
  if (m_link2.GetSafeHwnd()) m_link2.ShowWindow(SW_HIDE);
  if (m_credits.GetSafeHwnd())
    m_credits.MoveWindow(kCreditsRect.left, kCreditsRect.top, kCreditsRect.right - kCreditsRect.left,
                         kCreditsRect.bottom - kCreditsRect.top);
  const CMavelinApp* app = GetMavelinApp();
  const std::u16string version = FormatVersionNumber(app ? app->GetProgramVersion() : 0);
  if (m_version.GetSafeHwnd()) m_version.SetWindowText((u"Version: " + version).c_str());
  if (m_credits.GetSafeHwnd()) m_credits.BuildCredits();

  // The icons stand on the picture's foot; the dialog draws them.
  CWnd* picture = GetDlgItem(kPictureId);
  for (int i = 0; m_plugins && picture && i < m_plugins->GetCount(); ++i) {
    HBITMAP icon = m_plugins->At(i)->GetIcon();
    if (!icon) continue;  // its place in the row stays empty
    const SIZE size = AboutBitmapSize(icon);
    HWND control = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, size.cx * i + 8, 416,
                                   size.cx, size.cy, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(1024 + i)),
                                   nullptr, nullptr);
    if (!control) continue;
    m_icons.push_back(control);
    m_iconPictures.push_back(icon);
  }
  m_pluginPicture = !m_icons.empty();
  m_picture = mv::LoadBitmapResource(m_pluginPicture ? kPluginPicture : kPicture);
  if (picture) picture->MoveWindow(0, 0, kClientWidth, kClientHeight);
  return TRUE;
}

LRESULT CAboutDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_MOUSEMOVE:
      m_link.OnMouseMove(point);
      break;
    case WM_LBUTTONDOWN:
      m_link.HandleClick(point);
      break;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(m_white);
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item.CtlID == static_cast<UINT>(kPictureId)) {
        mv::DrawPictureItem(item, m_picture, 0x00FFFFFF);
        return TRUE;
      }
      for (std::size_t i = 0; i < m_icons.size(); ++i)
        if (item.hwndItem == m_icons[i]) {
          mv::DrawPictureItem(item, m_iconPictures[i], 0x00FFFFFF);
          return TRUE;
        }
      break;
    }
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
