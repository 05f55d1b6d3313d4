#include "panels/help_browser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/util/string_path.h"
#include "platform/base/utf16.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHelpPageMargin = 6;
constexpr int kHelpListIndent = 16;
constexpr int kHelpLineStep = 16;   // one scroll-bar arrow click
constexpr int kHelpWheelStep = 48;  // one wheel notch
constexpr COLORREF kHelpTextColor = RGB(0, 0, 0);
constexpr COLORREF kHelpLinkColor = RGB(0, 0, 204);
constexpr COLORREF kHelpPageColor = RGB(255, 255, 255);

// Font keys: a size class times 8 plus the style bits.
constexpr int kHelpBold = 1, kHelpItalic = 2, kHelpUnderline = 4;
enum HelpSizeClass { kHelpBody = 0, kHelpHeading1 = 1, kHelpHeading2 = 2, kHelpHeading3 = 3, kHelpMono = 4 };

int HelpSizeClassOf(HelpBlock::Kind kind) {
  switch (kind) {
    case HelpBlock::Kind::kHeading1: return kHelpHeading1;
    case HelpBlock::Kind::kHeading2: return kHelpHeading2;
    case HelpBlock::Kind::kHeading3: return kHelpHeading3;
    case HelpBlock::Kind::kPreformatted: return kHelpMono;
    default: return kHelpBody;
  }
}

bool IsHelpHeading(HelpBlock::Kind kind) {
  return kind == HelpBlock::Kind::kHeading1 || kind == HelpBlock::Kind::kHeading2 ||
         kind == HelpBlock::Kind::kHeading3;
}

std::u16string HelpPathFromFileSystem(const fs::path& path) { return mv::Utf8ToUtf16(path.string()); }

// %XX escapes of a link as UTF-8 bytes; a broken escape stays as written.
std::string HelpLinkDecoded(const std::string& text) {
  const auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

SIZE HelpTextSize(HDC dc, const std::u16string& text) {
  SIZE size{0, 0};
  if (!text.empty()) ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace

CHelpBrowser::~CHelpBrowser() {
  if (m_hWnd) DestroyWindow();
  for (auto& [key, font] : m_fonts) ::DeleteObject(font);
}

BOOL CHelpBrowser::CreateBrowser(CWnd* parent, const RECT& rect, UINT id) {
  return CreateEx(WS_EX_CLIENTEDGE, nullptr, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, parent, id);
}

void CHelpBrowser::SetRootFolder(std::u16string folder) { m_root = std::move(folder); }

const std::u16string& CHelpBrowser::CurrentPath() const {
  static const std::u16string kNone;
  return m_position >= 0 ? m_history[static_cast<std::size_t>(m_position)] : kNone;
}

std::optional<std::u16string> CHelpBrowser::PageBelowRoot(const std::u16string& path) const {
  if (m_root.empty() || path.empty()) return std::nullopt;
  std::error_code error;
  // Links through symbolic links are judged by where they really lead.
  const fs::path root = fs::weakly_canonical(mv::ToFileSystemPath(m_root), error);
  if (error) return std::nullopt;
  const fs::path page = fs::weakly_canonical(mv::ToFileSystemPath(path), error);
  if (error) return std::nullopt;
  const fs::path relative = page.lexically_relative(root);
  if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
  std::string extension = page.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  if (extension != ".htm" && extension != ".html") return std::nullopt;
  if (!fs::is_regular_file(page, error)) return std::nullopt;
  return HelpPathFromFileSystem(page);
}

std::optional<std::u16string> CHelpBrowser::ResolveLink(const std::u16string& href) const {
  std::string link = mv::Utf16ToUtf8(href);
  const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
  link.erase(link.begin(), std::find_if(link.begin(), link.end(), notSpace));
  link.erase(std::find_if(link.rbegin(), link.rend(), notSpace).base(), link.end());
  link = link.substr(0, link.find_first_of("#?"));
  // A scheme (web, mail, script, file) or a drive is never followed, nor
  // an absolute path: help pages link to each other by relative paths.
  const std::size_t colon = link.find(':');
  if (link.empty() || (colon != std::string::npos && colon < link.find_first_of("/\\"))) return std::nullopt;
  link = HelpLinkDecoded(link);
  std::replace(link.begin(), link.end(), '\\', '/');
  if (link.empty() || link.front() == '/' || link.find('\0') != std::string::npos) return std::nullopt;
  const fs::path base = CurrentPath().empty() ? fs::path(mv::ToFileSystemPath(m_root))
                                              : fs::path(mv::ToFileSystemPath(CurrentPath())).parent_path();
  return PageBelowRoot(HelpPathFromFileSystem((base / link).lexically_normal()));
}

bool CHelpBrowser::Load(const std::u16string& path) {
  std::error_code error;
  const std::string file = mv::ToFileSystemPath(path);
  const std::uintmax_t size = fs::file_size(file, error);
  if (error || size > kMaxPageBytes) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return false;
  m_page = ParseHelpPage(bytes);
  m_scrollY = 0;
  m_pressedLink = -1;
  LayOut();
  if (m_hWnd) Invalidate();
  return true;
}

bool CHelpBrowser::Navigate(const std::u16string& path) {
  const std::optional<std::u16string> page = PageBelowRoot(path);
  if (!page || !Load(*page)) return false;
  m_history.resize(static_cast<std::size_t>(m_position + 1));
  m_history.push_back(*page);
  ++m_position;
  NotifyState();
  return true;
}

bool CHelpBrowser::GoBack() {
  if (!CanGoBack() || !Load(m_history[static_cast<std::size_t>(m_position - 1)])) return false;
  --m_position;
  NotifyState();
  return true;
}

bool CHelpBrowser::GoForward() {
  if (!CanGoForward() || !Load(m_history[static_cast<std::size_t>(m_position + 1)])) return false;
  ++m_position;
  NotifyState();
  return true;
}

void CHelpBrowser::NotifyState() {
  if (!m_listener) return;
  m_listener(kCommandForward, CanGoForward());
  m_listener(kCommandBack, CanGoBack());
}

bool CHelpBrowser::FollowLinkAt(POINT point) {
  const int link = LinkAt(point);
  if (link < 0) return false;
  const std::optional<std::u16string> target = ResolveLink(m_page.links[static_cast<std::size_t>(link)]);
  return target && Navigate(*target);
}

int CHelpBrowser::LinkAt(POINT client) const {
  const POINT content{client.x, client.y + m_scrollY};
  for (const Piece& piece : m_pieces)
    if (piece.link >= 0 && ::PtInRect(&piece.rect, content)) return piece.link;
  return -1;
}

std::optional<RECT> CHelpBrowser::LinkRect(int link) const {
  for (const Piece& piece : m_pieces) {
    if (piece.link != link) continue;
    RECT r = piece.rect;
    ::OffsetRect(&r, 0, -m_scrollY);
    return r;
  }
  return std::nullopt;
}

HFONT CHelpBrowser::FontFor(int key) {
  if (const auto found = m_fonts.find(key); found != m_fonts.end()) return found->second;
  static constexpr int kHeights[] = {-12, -20, -16, -13, -12};
  const int sizeClass = key / 8;
  const bool heading = sizeClass >= kHelpHeading1 && sizeClass <= kHelpHeading3;
  HFONT font = ::CreateFontW(kHeights[sizeClass], 0, 0, 0, (key & kHelpBold) || heading ? FW_BOLD : FW_NORMAL,
                             (key & kHelpItalic) != 0, (key & kHelpUnderline) != 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             sizeClass == kHelpMono ? u"Courier New" : u"Arial");
  m_fonts[key] = font;
  return font;
}

void CHelpBrowser::LayOut() {
  m_pieces.clear();
  m_bullets.clear();
  RECT client{0, 0, 200, 200};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  const int right = std::max<int>(client.right - kHelpPageMargin, kHelpPageMargin + 40);
  HDC dc = ::CreateCompatibleDC(nullptr);
  int y = kHelpPageMargin;
  for (const HelpBlock& block : m_page.blocks) {
    const bool listItem = block.kind == HelpBlock::Kind::kListItem;
    const bool wraps = block.kind != HelpBlock::Kind::kPreformatted;
    const int left = kHelpPageMargin + (listItem ? kHelpListIndent : 0);
    const int base = HelpSizeClassOf(block.kind) * 8;
    if (listItem) m_bullets.push_back(POINT{kHelpPageMargin + 4, y});
    int x = left, lineHeight = 0;
    const auto newLine = [&](int fallbackHeight) {
      y += lineHeight > 0 ? lineHeight : fallbackHeight;
      x = left;
      lineHeight = 0;
    };
    for (const HelpRun& run : block.runs) {
      const int key = base | (run.bold ? kHelpBold : 0) | (run.italic ? kHelpItalic : 0) | (run.link >= 0 ? kHelpUnderline : 0);
      ::SelectObject(dc, FontFor(key));
      TEXTMETRICW metrics{};
      ::GetTextMetricsW(dc, &metrics);
      const int height = std::max<int>(metrics.tmHeight, 1);
      if (run.text == u"\n") {
        newLine(height);
        continue;
      }
      // Words with their following spaces; a line breaks before a word
      // that would pass the right edge, unless it starts the line.
      for (std::size_t at = 0; at < run.text.size();) {
        std::size_t end = run.text.find(u' ', at);
        end = end == std::u16string::npos ? run.text.size() : run.text.find_first_not_of(u' ', end);
        if (end == std::u16string::npos) end = run.text.size();
        std::u16string word = run.text.substr(at, end - at);
        at = end;
        std::u16string bare = word.substr(0, word.find_last_not_of(u' ') + 1);
        if (bare.empty() && x == left) continue;  // spaces at a line start show nothing
        if (wraps && x > left && x + HelpTextSize(dc, bare).cx > right) newLine(height);
        const int width = HelpTextSize(dc, word).cx;
        Piece* last = m_pieces.empty() ? nullptr : &m_pieces.back();
        if (last && last->rect.top == y && last->font == key && last->link == run.link && last->rect.right == x) {
          last->text += word;
          last->rect.right += width;
          last->rect.bottom = std::max<int>(last->rect.bottom, y + height);
        } else {
          m_pieces.push_back(Piece{RECT{x, y, x + width, y + height}, word, key, run.link});
        }
        x += width;
        lineHeight = std::max(lineHeight, height);
      }
    }
    if (lineHeight > 0) y += lineHeight;
    y += IsHelpHeading(block.kind) ? 8 : 6;
  }
  ::DeleteDC(dc);
  m_contentHeight = y + kHelpPageMargin;
  UpdateScrollBar();
}

void CHelpBrowser::UpdateScrollBar() {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  m_scrollY = std::clamp(m_scrollY, 0, std::max(0, m_contentHeight - static_cast<int>(client.bottom)));
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = std::max(0, m_contentHeight - 1);
  info.nPage = static_cast<UINT>(std::max<LONG>(client.bottom, 0));
  info.nPos = m_scrollY;
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CHelpBrowser::ScrollTo(int y) {
  const int before = m_scrollY;
  m_scrollY = y;
  UpdateScrollBar();
  if (m_scrollY != before) Invalidate();
}

void CHelpBrowser::Paint(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  HBRUSH page = ::CreateSolidBrush(kHelpPageColor);
  ::FillRect(dc, &client, page);
  ::DeleteObject(page);
  ::SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ oldFont = ::SelectObject(dc, FontFor(kHelpBody * 8));
  ::SetTextColor(dc, kHelpTextColor);
  for (const POINT& bullet : m_bullets) ::TextOutW(dc, bullet.x, bullet.y - m_scrollY, u"\u2022", 1);
  for (const Piece& piece : m_pieces) {
    const int top = piece.rect.top - m_scrollY;
    if (top > client.bottom || piece.rect.bottom - m_scrollY < 0) continue;
    ::SelectObject(dc, FontFor(piece.font));
    ::SetTextColor(dc, piece.link >= 0 ? kHelpLinkColor : kHelpTextColor);
    ::TextOutW(dc, piece.rect.left, top, piece.text.c_str(), static_cast<int>(piece.text.size()));
  }
  ::SelectObject(dc, oldFont);
}

LRESULT CHelpBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      Paint(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      LayOut();
      Invalidate();
      return 0;
    case WM_VSCROLL: {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      int y = m_scrollY;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: y -= kHelpLineStep; break;
        case SB_LINEDOWN: y += kHelpLineStep; break;
        case SB_PAGEUP: y -= client.bottom; break;
        case SB_PAGEDOWN: y += client.bottom; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: y = static_cast<short>(HIWORD(wParam)); break;
        case SB_TOP: y = 0; break;
        case SB_BOTTOM: y = m_contentHeight; break;
        default: break;
      }
      ScrollTo(y);
      return 0;
    }
    case WM_MOUSEWHEEL:
      ScrollTo(m_scrollY - static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA * kHelpWheelStep);
      return 0;
    case WM_LBUTTONDOWN:
      m_pressedLink = LinkAt(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP: {
      const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // A link follows only when the button goes down and up on it.
      if (m_pressedLink >= 0 && LinkAt(point) == m_pressedLink) (void)FollowLinkAt(point);
      m_pressedLink = -1;
      return 0;
    }
    case WM_SETCURSOR: {
      POINT point{};
      ::GetCursorPos(&point);
      ::ScreenToClient(m_hWnd, &point);
      if (LinkAt(point) >= 0) {
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_HAND)));
        return TRUE;
      }
      break;
    }
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
