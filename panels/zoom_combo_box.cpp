#include "panels/zoom_combo_box.h"

#include <cstdio>
#include <cstring>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/app_message_box.h"
#include "docwindows/mavel_doc.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_toolbar.h"
#include "view/commands/zoom_commands.h"
#include "view/core/mavel_view.h"

namespace {

struct ZoomListState {
  CMavelDoc* document = nullptr;  // not owned
  bool group = false;
};

ZoomListState& ListState() {
  static ZoomListState state;
  return state;
}

// An application text, or the English text where the program has none.
std::u16string ZoomText(int number, std::u16string_view fallback) {
  std::u16string text = mv::LoadAppText(number);
  return text.empty() ? std::u16string(fallback) : text;
}

CMavelView* ActiveDrawingView() {
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
  return frame ? dynamic_cast<CMavelView*>(frame->GetActiveView()) : nullptr;
}

std::unique_ptr<CMVViewExtension> MakeZoomListLink(CMavelView& view) { return std::make_unique<CZoomListLink>(view); }

}  // namespace

IMPLEMENT_DYNCREATE(CZoomComboBox, CCommonComboBox)
IMPLEMENT_SERIAL(CZoomComboBoxButton, CCommonComboBoxButton, VERSIONABLE_SCHEMA | 1)

bool CZoomComboBox::CompleteTypedText() {
  const int length = ::GetWindowTextLengthW(m_hWnd);
  std::u16string typed(static_cast<std::size_t>(length) + 1, u'\0');
  ::GetWindowTextW(m_hWnd, typed.data(), length + 1);
  typed.resize(static_cast<std::size_t>(length));
  // A number being typed is a percentage, not a name.
  if (typed.empty() || std::iswdigit(static_cast<wint_t>(typed[0]))) return false;
  const LRESULT found =
      SendMessage(CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str()));
  if (found == CB_ERR) return false;
  SendMessage(CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(typed.size()), 0xFFFF));
  return true;
}

CZoomComboBoxButton::CZoomComboBoxButton() = default;

CZoomComboBoxButton::CZoomComboBoxButton(UINT command, int width, DWORD style)
    : CCommonComboBoxButton(command, width, style) {}

HWND CZoomComboBoxButton::CreateComboControl(HWND parent, const CRect& rect) {
  ::InitCommonControls();
  auto* box = new CZoomComboBox;
  if (!box->CreateEx(0, WC_COMBOBOXW, u"", controlStyle, rect.left, rect.top, rect.Width(), rect.Height(), parent,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(command)))) {
    delete box;
    return nullptr;
  }
  box->m_live = true;
  box->m_commandId = ComboCommandId();
  control = box->GetSafeHwnd();
  if (ListState().document != nullptr) Fill(false);
  return control;
}

BOOL CZoomComboBoxButton::HandleControlNotify(UINT code) {
  if (code == CBN_EDITUPDATE && control != nullptr) {
    // What is typed replaces the entry chosen before, unless it completes
    // to another entry.
    auto* box = dynamic_cast<CZoomComboBox*>(CWnd::FromHandlePermanent(control));
    selection = box != nullptr && box->CompleteTypedText()
                    ? static_cast<int>(::SendMessageW(control, CB_GETCURSEL, 0, 0))
                    : -1;
  }
  return CCommonComboBoxButton::HandleControlNotify(code);
}

void CZoomComboBoxButton::Fill(bool groupMode) {
  ListState().group = groupMode;
  RemoveAllItems();
  for (const char16_t* preset : {u"400%", u"200%", u"150%", u"125%", u"100%", u"75%", u"50%"}) (void)AddItem(preset);
  (void)AddItem(ZoomText(297, mv::kZoomTextLast).c_str());
  (void)AddItem(groupMode ? ZoomText(299, mv::kZoomTextGroup).c_str() : ZoomText(300, mv::kZoomTextPage).c_str());
  (void)AddItem(ZoomText(301, mv::kZoomTextWidth).c_str());
  (void)AddItem(ZoomText(302, mv::kZoomTextAllObjects).c_str());
  (void)SelectItem(kDefaultEntry, FALSE);
  dropHeight = kDropHeight;
}

void CZoomComboBoxButton::RefreshFromView(bool reset) {
  CMavelView* view = ActiveDrawingView();
  if (reset) Fill(view != nullptr && view->IsEditGroupView());
  if (view == nullptr) return;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.0f%%", view->GetZoom() * 100);
  currentText = std::u16string(shown, shown + std::strlen(shown)).c_str();
  if (control != nullptr) ::SetWindowTextW(control, currentText);
}

CMavelDoc* mv::GetZoomListDocument() { return ListState().document; }

bool mv::IsZoomListForGroup() { return ListState().group; }

void mv::SetZoomListDocument(CMavelDoc* document, bool group) {
  ListState().document = document;
  ListState().group = group;
}

void mv::RefillZoomBoxes(bool groupMode) {
  std::vector<CMVSToolbarButton*> buttons;
  CMVSToolBar::GetCommandButtons(mv::kCmdZoomCombo, buttons);
  for (CMVSToolbarButton* button : buttons)
    if (auto* zoom = dynamic_cast<CZoomComboBoxButton*>(button)) zoom->Fill(groupMode);
}

void mv::AddZoomComboBox(CMVSToolBar& bar) {
  (void)bar.InsertSeparator();
  (void)bar.InsertButton(std::make_unique<CZoomComboBoxButton>(mv::kCmdZoomCombo, CZoomComboBoxButton::kWidth,
                                                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN));
}

void CZoomListLink::OnViewActivation(BOOL activate, CView* activated, CView* deactivated) {
  if (!activate) {
    if (deactivated == &m_view) mv::SetZoomListDocument(nullptr);
    return;
  }
  if (activated != &m_view) return;
  CMavelDoc* document = m_view.GetDrawing();
  const bool group = m_view.IsEditGroupView();
  if (document == mv::GetZoomListDocument() && group == mv::IsZoomListForGroup()) return;
  mv::SetZoomListDocument(document, group);
  mv::RefillZoomBoxes(group);
}

void RegisterZoomComboBox() { RegisterViewExtension(MakeZoomListLink); }
