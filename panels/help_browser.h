// CHelpBrowser: the dynamic help pane's page view. It shows help pages
// (HTML files below one root folder) as wrapped text with headings,
// emphasis, list items and links, keeps a back and forward history, and
// follows a clicked link only to another page file below the root: web
// addresses, other schemes and paths leaving the root are refused.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fileformat/xml/help_page.h"
#include "platform/afx/afx_wnd.h"

class CHelpBrowser : public CWnd {
 public:
  // The commands of a command-state change, as the pane's buttons know them.
  static constexpr UINT kCommandForward = 1, kCommandBack = 2;
  // Pages larger than this are not read.
  static constexpr std::uintmax_t kMaxPageBytes = 1 << 20;
  using StateListener = std::function<void(UINT command, bool enabled)>;

  CHelpBrowser() = default;
  ~CHelpBrowser() override;

  BOOL CreateBrowser(CWnd* parent, const RECT& rect, UINT id);
  // Pages are shown only from below this folder; empty allows none.
  void SetRootFolder(std::u16string folder);
  const std::u16string& GetRootFolder() const { return m_root; }
  // Told after each navigation whether back and forward can go.
  void SetStateListener(StateListener listener) { m_listener = std::move(listener); }

  // Shows the page file and records it in the history. False, with the
  // shown page kept, when the file is not a page below the root or cannot
  // be read.
  bool Navigate(const std::u16string& path);
  bool GoBack();
  bool GoForward();
  bool CanGoBack() const { return m_position > 0; }
  bool CanGoForward() const { return m_position + 1 < static_cast<int>(m_history.size()); }

  // The page file a link of the shown page leads to; nullopt when the link
  // is refused (another scheme, a path leaving the root, not a page).
  std::optional<std::u16string> ResolveLink(const std::u16string& href) const;
  // Follows the link under the client point; false when there is none or
  // it is refused.
  bool FollowLinkAt(POINT point);

  const std::u16string& CurrentPath() const;
  const HelpPage& CurrentPage() const { return m_page; }
  // Where a link of the shown page is drawn (client coordinates, first
  // piece); nullopt when it is not laid out.
  std::optional<RECT> LinkRect(int link) const;
  int ContentHeight() const { return m_contentHeight; }
  int ScrollPosition() const { return m_scrollY; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // One laid-out piece of text: a word or several of one style on a line.
  struct Piece {
    RECT rect;  // in content coordinates (before scrolling)
    std::u16string text;
    int font;  // FontKey
    int link;
  };

  bool Load(const std::u16string& path);
  // The canonical form of a page path below the root; nullopt otherwise.
  std::optional<std::u16string> PageBelowRoot(const std::u16string& path) const;
  void NotifyState();
  void LayOut();
  void Paint(HDC dc);
  void ScrollTo(int y);
  void UpdateScrollBar();
  HFONT FontFor(int key);
  int LinkAt(POINT client) const;

  std::u16string m_root;
  std::vector<std::u16string> m_history;
  int m_position = -1;
  HelpPage m_page;
  std::vector<Piece> m_pieces;
  std::vector<POINT> m_bullets;  // where list items draw their bullet
  int m_contentHeight = 0;
  int m_scrollY = 0;
  int m_pressedLink = -1;
  std::map<int, HFONT> m_fonts;
  StateListener m_listener;
};
