#include "dialogs/revisions_dlg.h"

#include <algorithm>
#include <span>

#include "fileformat/xml/help_page.h"
#include "platform/base/utf16.h"
#include "platform/controls/rich_edit.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr COLORREF kRevisionsBorder = RGB(128, 128, 128);

// Arial 8 points, bold or italic as the run is.
void SetRunFormat(HWND text, bool bold, bool italic) {
  CHARFORMATW format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_FACE | CFM_SIZE;
  format.dwEffects = (bold ? CFE_BOLD : 0) | (italic ? CFE_ITALIC : 0);
  format.yHeight = 8 * 20;
  const std::u16string face = u"Arial";
  face.copy(format.szFaceName, face.size());
  ::SendMessageW(text, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

}  // namespace

BOOL CRevisionsDlg::OnInitDialog() {
  (void)CDialog::OnInitDialog();
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY;
  HWND text = ::CreateWindowExW(0, RICHEDIT_CLASSW, u"", style, 0, 0, 0, 0, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), nullptr, nullptr);
  ::SendMessageW(text, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(::GetSysColor(COLOR_BTNFACE)));
  LayOut();
  return TRUE;
}

LRESULT CRevisionsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
      LayOut();
      return result;
    }
    case WM_ERASEBKGND: {
      // The page's button-face ground with its grey line along the top.
      auto dc = reinterpret_cast<HDC>(wParam);
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
      RECT line = client;
      line.bottom = line.top + 1;
      HBRUSH grey = ::CreateSolidBrush(kRevisionsBorder);
      ::FillRect(dc, &line, grey);
      ::DeleteObject(grey);
      return 1;
    }
    default: return CDialog::WindowProc(message, wParam, lParam);
  }
}

void CRevisionsDlg::LayOut() {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const int height = std::max<int>(0, client.bottom - 1 - kBottomRow);
  HWND text = ::GetDlgItem(m_hWnd, kTextId);
  ::MoveWindow(text, 0, 1, client.right, height, TRUE);
  // The notes stand in from the left by a twentieth of the width.
  RECT inner;
  ::GetClientRect(text, &inner);
  RECT format{inner.right / 20, 5, std::max<LONG>(inner.right / 20, inner.right - 4), inner.bottom};
  ::SendMessageW(text, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

std::u16string CRevisionsDlg::FormatNoteRow(const std::u16string& label, const std::u16string& notes) {
  return u"<tr height='5'><td></td></tr><tr><td width='5%'></td><td style='font-family: arial; font-size: 8pt;'><b>" +
         label + u"</b></td></tr><tr><td></td><td style='font-family: arial; font-size: 8pt;'>" + notes +
         u"</td></tr>";
}

void CRevisionsDlg::ShowNotes(const RevisionNoteMap& notes, const std::u16string& label) {
  m_content = u"<TABLE WIDTH='100%' HEIGHT='100%' ALIGN='left' style='background-color:Transparent;'>";
  for (const auto& [version, note] : notes)
    if (!note.notes.empty()) m_content += FormatNoteRow(label + note.versionText, note.notes);
  m_content += u"</table>";
  Render();
}

// The page is read as HTML (what a browser would run or fetch is left out)
// and its blocks become the paragraphs of the text.
void CRevisionsDlg::Render() {
  HWND text = ::GetDlgItem(m_hWnd, kTextId);
  if (text == nullptr) return;
  const std::string bytes = mv::Utf16ToUtf8(u"<html><body>" + m_content + u"</body></html>");
  const HelpPage page = ParseHelpPage(std::span(bytes.data(), bytes.size()));
  ::SetWindowTextW(text, u"");
  const auto append = [text](const std::u16string& piece, bool bold, bool italic) {
    CHARRANGE end{-1, -1};
    ::SendMessageW(text, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    SetRunFormat(text, bold, italic);
    ::SendMessageW(text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
  };
  bool first = true;
  for (const HelpBlock& block : page.blocks) {
    if (!first) append(u"\n", false, false);
    first = false;
    if (block.kind == HelpBlock::Kind::kListItem) append(u"\u2022 ", false, false);
    for (const HelpRun& run : block.runs) append(run.text, run.bold, run.italic);
  }
  CHARRANGE start{0, 0};
  ::SendMessageW(text, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
}
