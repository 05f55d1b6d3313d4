#include "dialogs/newer_version_dialog.h"

#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/shell/launch.h"
#include "platform/user/user.h"
#include "uiframework/mvs_user_tool_icon.h"

BEGIN_MESSAGE_MAP(MVOpenFutureVersionDialog, CMVDialog)
  ON_BN_CLICKED(kNewerVersionOpenId, OnOpen)
  ON_BN_CLICKED(kNewerVersionCancelId, OnCancel)
  ON_BN_CLICKED(kNewerVersionRevisionsId, ToggleNotes)
  ON_CONTROL(STN_CLICKED, kNewerVersionLinkId, OnLinkClicked)
  ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColorStatic)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The warning icon's size: the static of the template holds it whole.
constexpr int kWarningIconSize = 32;
// Where Show Revisions goes when there are notes: a row of its own below
// the link, at the dialog's left edge (dialog units).
constexpr int kRevisionsRowStep = 17;
constexpr RECT kRevisionsButton{7, 52, 7 + 58, 52 + 14};

}  // namespace

MVOpenFutureVersionDialog::MVOpenFutureVersionDialog(RevisionNoteMap notes, std::u16string updateAddress,
                                                     CWnd* parent)
    : CMVDialog(kNewerVersionTemplateId, parent), m_address(std::move(updateAddress)), m_notes(std::move(notes)) {}

MVOpenFutureVersionDialog::~MVOpenFutureVersionDialog() {
  if (m_linkFont != nullptr) ::DeleteObject(m_linkFont);
  if (m_icon != nullptr) ::DestroyIcon(m_icon);
}

BOOL MVOpenFutureVersionDialog::OnInitDialog() {
  (void)CMVDialog::OnInitDialog();
  // The notes pane waits hidden until Show Revisions.
  (void)m_pane.Create(kRevisionsTemplateId, this);
  HWND link = ::GetDlgItem(m_hWnd, kNewerVersionLinkId);
  if (auto font = reinterpret_cast<HFONT>(::SendMessageW(link, WM_GETFONT, 0, 0)); font != nullptr) {
    LOGFONTW description{};
    if (::GetObjectW(font, sizeof description, &description) != 0) {
      description.lfUnderline = TRUE;
      m_linkFont = ::CreateFontIndirectW(&description);
    }
  }
  ::SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(m_linkFont), TRUE);
  ShowWarningIcon();
  ShowRevisionsButton();
  // Cancel first: a stray Enter does not open the file. FALSE keeps that focus.
  ::SetFocus(::GetDlgItem(m_hWnd, kNewerVersionCancelId));
  return FALSE;
}

void MVOpenFutureVersionDialog::ShowWarningIcon() {
  const mv::ImageResource* image = mv::FindImageResource(mv::ImageResource::Kind::kIcon, kWarningIconId);
  if (image == nullptr) return;
  m_icon = mv::IconFromPng(image->png, kWarningIconSize);
  HWND icon = ::GetDlgItem(m_hWnd, kNewerVersionIconId);
  // The static takes the icon's own size.
  RECT place;
  ::GetWindowRect(icon, &place);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  ::MoveWindow(icon, place.left, place.top, kWarningIconSize, kWarningIconSize, FALSE);
  ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(m_icon), 0);
}

bool MVOpenFutureVersionDialog::HasNoteText() const {
  for (const auto& [version, note] : m_notes)
    if (!note.notes.empty()) return true;
  return false;
}

// The template's button lies over the link: it is shown only when there
// is a note to show, on a row of its own with Open and Cancel moved down
// beside it.
void MVOpenFutureVersionDialog::ShowRevisionsButton() {
  HWND button = ::GetDlgItem(m_hWnd, kNewerVersionRevisionsId);
  if (!HasNoteText()) {
    ::ShowWindow(button, SW_HIDE);
    return;
  }
  RECT step{0, 0, 0, kRevisionsRowStep};
  MapDialogRect(&step);
  RECT window;
  ::GetWindowRect(m_hWnd, &window);
  ::MoveWindow(m_hWnd, window.left, window.top, window.right - window.left, window.bottom - window.top + step.bottom,
               FALSE);
  for (int id : {kNewerVersionOpenId, kNewerVersionCancelId}) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    RECT place;
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    ::MoveWindow(control, place.left, place.top + step.bottom, place.right - place.left, place.bottom - place.top,
                 FALSE);
  }
  RECT place = kRevisionsButton;
  MapDialogRect(&place);
  ::MoveWindow(button, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
  ::ShowWindow(button, SW_SHOW);
}

void MVOpenFutureVersionDialog::ToggleNotes() {
  HWND pane = m_pane.GetSafeHwnd();
  if (pane == nullptr) return;
  RECT window;
  ::GetWindowRect(m_hWnd, &window);
  const int width = window.right - window.left, height = window.bottom - window.top;
  if (!m_notesShown) {
    m_pane.ShowNotes(m_notes, m_versionLabel);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int top = client.bottom;
    ::MoveWindow(m_hWnd, window.left, window.top, width, height + kHeightStep, TRUE);
    ::GetClientRect(m_hWnd, &client);
    ::MoveWindow(pane, 0, top, client.right, client.bottom - top, TRUE);
    ::ShowWindow(pane, SW_SHOW);
    m_notesShown = true;
  } else {
    ::MoveWindow(m_hWnd, window.left, window.top, width, height - kHeightStep, TRUE);
    ::ShowWindow(pane, SW_HIDE);
    m_notesShown = false;
  }
}

void MVOpenFutureVersionDialog::OnOpen() { EndDialog(kOpen); }

void MVOpenFutureVersionDialog::OnCancel() { EndDialog(kCancel); }

void MVOpenFutureVersionDialog::OnLinkClicked() {
  const std::u16string& a = m_address;
  const bool web = a.rfind(u"https://", 0) == 0 || a.rfind(u"http://", 0) == 0;
  if (web) (void)mv::OpenWithDesktop(mv::Utf16ToUtf8(a));
}

LRESULT MVOpenFutureVersionDialog::OnCtlColorStatic(WPARAM wParam, LPARAM lParam) {
  const LRESULT brush = CMVDialog::DefWindowProc(WM_CTLCOLORSTATIC, wParam, lParam);
  if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kNewerVersionLinkId)
    ::SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
  return brush;
}

void MVOpenFutureVersionDialog::OnDestroy() {
  ::SendDlgItemMessageW(m_hWnd, kNewerVersionLinkId, WM_SETFONT, 0, FALSE);
  ::SendDlgItemMessageW(m_hWnd, kNewerVersionIconId, STM_SETICON, 0, 0);
  CMVDialog::OnDestroy();
}
