#include "uiframework/mvs_toolbar_control_buttons.h"

#include <algorithm>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_wnd.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_DYNAMIC(MVSHostedControlButton, CMVSToolbarButton)
IMPLEMENT_SERIAL(CMVSToolbarComboBoxButton, MVSHostedControlButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CMVSToolbarEditBoxButton, MVSHostedControlButton, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr UINT kMoveFlags = SWP_NOZORDER | SWP_NOACTIVATE;

CString WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return CString(std::move(text));
}

bool ControlDisabled(const CMVSToolbarButton& button, UINT style) {
  return CMVSToolBar::customizeMode ? !button.IsCustomizable() : (style & TBBS_DISABLED) != 0;
}

// Other buttons of the same command and class, on every live toolbar.
template <typename T>
std::vector<T*> Siblings(const T* self) {
  std::vector<CMVSToolbarButton*> all;
  CMVSToolBar::GetCommandButtons(self->command, all);
  std::vector<T*> out;
  for (CMVSToolbarButton* button : all) {
    if (auto* same = dynamic_cast<T*>(button); same && same != self) out.push_back(same);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Common part

namespace mv {

HostedControlButton::HostedControlButton(UINT commandId, int image, DWORD style, int widthPixels)
    : CMVSToolbarButton(commandId, image), controlStyle(style | WS_CHILD | WS_VISIBLE),
      width(widthPixels != 0 ? widthPixels : 150) {}

HostedControlButton::~HostedControlButton() { DestroyControl(); }

void HostedControlButton::DestroyControl() {
  if (control && IsWindow(control)) DestroyWindow(control);
  control = nullptr;
}

bool HostedControlButton::ControlVisible() const {
  return control && IsWindow(control) && (GetWindowLong(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

HWND HostedControlButton::CreateControl(const char16_t* className, HWND parent, const CRect& area) const {
  return CreateWindowExW(0, className, u"", controlStyle, area.left, area.top, area.Width(), area.Height(), parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(command)), nullptr, nullptr);
}

CRect HostedControlButton::ControlRect() const {
  CRect area;
  GetWindowRect(control, &area);
  HWND parent = GetParent(control);
  POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
  ScreenToClient(parent, &corners[0]);
  ScreenToClient(parent, &corners[1]);
  return CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

void HostedControlButton::DrawLabel(CDC* dc, const CRect& box, BOOL highlighted) const {
  const MVSUiData& ui = MVSUiData::Instance();
  COLORREF color = ui.buttonTextColor;
  if (ControlDisabled(*this, style)) {
    color = ui.grayTextColor;
  } else if (highlighted) {
    color = CMVSToolBar::GetHighlightTextColor();
  }
  HDC hdc = dc->GetSafeHdc();
  const COLORREF old = SetTextColor(hdc, color);
  const int mode = SetBkMode(hdc, TRANSPARENT);
  CRect area = box;
  DrawTextW(hdc, text, text.GetLength(), &area, DT_CENTER | DT_WORDBREAK);
  SetBkMode(hdc, mode);
  SetTextColor(hdc, old);
}

SIZE HostedControlButton::ComputeSize(CDC* dc, SIZE defaultSize, BOOL isHorizontal) {
  horizontal = isHorizontal;
  labelWidth = labelHeight = 0;
  if (!isHorizontal) {
    if (ControlVisible()) ShowWindow(control, SW_HIDE);
    return CMVSToolbarButton::ComputeSize(dc, defaultSize, isHorizontal);
  }
  if (control && !hidden && !ControlVisible()) ShowWindow(control, SW_SHOWNOACTIVATE);
  if (textBelow && !text.IsEmpty() && dc) {
    CRect measure(0, 0, width, defaultSize.cy);
    DrawTextW(dc->GetSafeHdc(), text, text.GetLength(), &measure, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
    labelWidth = measure.Width();
    labelHeight = measure.Height();
  }
  return {width, defaultSize.cy + labelHeight};
}

void HostedControlButton::OnWidthChanged(int newWidth) {
  rect.right = rect.left + newWidth;
  width = newWidth;
  if (ControlVisible()) PlaceControl(rect.left + 3, rect.top, newWidth - 6);
  UpdateRectFromControl();
}

void HostedControlButton::ApplyStyle(UINT newStyle) {
  style = newStyle;
  if (control) EnableWindow(control, ControlDisabled(*this, style) ? FALSE : TRUE);
}

BOOL HostedControlButton::HandleClick(CWnd*, BOOL) { return ControlVisible() ? TRUE : FALSE; }

BOOL HostedControlButton::DrawsHotBorder() const { return ControlVisible() ? FALSE : TRUE; }

void HostedControlButton::SyncWithCommandButtons() {
  std::vector<CMVSToolbarButton*> all;
  CMVSToolBar::GetCommandButtons(command, all);
  for (CMVSToolbarButton* other : all) {
    if (other != this && other->GetRuntimeClass() == GetRuntimeClass()) {
      AssignFrom(*other);
      return;
    }
  }
}

}  // namespace mv

// ---------------------------------------------------------------------------
// Combo box

CMVSToolbarComboBoxButton::CMVSToolbarComboBoxButton() { controlStyle = 0x50200403; }

CMVSToolbarComboBoxButton::CMVSToolbarComboBoxButton(UINT commandId, int image, DWORD style, int widthPixels)
    : HostedControlButton(commandId, image, style | WS_VSCROLL, widthPixels) {}

CMVSToolbarComboBoxButton::~CMVSToolbarComboBoxButton() = default;

HWND CMVSToolbarComboBoxButton::CreateComboControl(HWND parent, const CRect& area) {
  return CreateControl(WC_COMBOBOXW, parent, area);
}

void CMVSToolbarComboBoxButton::PlaceControl(int px, int py, int cx) {
  SetWindowPos(control, nullptr, px, py, cx, dropHeight, kMoveFlags);
  SendMessageW(control, CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(-1), 0));
}

void CMVSToolbarComboBoxButton::ReadItemsFromControl() {
  const int count = static_cast<int>(SendMessageW(control, CB_GETCOUNT, 0, 0));
  itemTexts.clear();
  itemData.clear();
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
    std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
    SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    itemTexts.push_back(CString(text.c_str()));
    itemData.push_back(static_cast<DWORD>(SendMessageW(control, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  }
}

void CMVSToolbarComboBoxButton::AttachToParent(CWnd* parent) {
  HWND parentWindow = parent ? parent->GetSafeHwnd() : nullptr;
  if (control) {
    if (parentWindow && GetParent(control) == parentWindow) return;
    DestroyControl();
  }
  if (!parentWindow) return;
  CRect area = rect;
  area.left += 2;
  area.right = area.left + width;
  area.bottom = area.top + dropHeight;
  control = CreateComboControl(parentWindow, area);
  if (!control) return;
  UpdateRectFromControl();
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(MVSUiData::Instance().menuFont), TRUE);
  if (SendMessageW(control, CB_GETCOUNT, 0, 0) > 0) {
    ReadItemsFromControl();
    selection = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
    return;
  }
  SendMessageW(control, CB_RESETCONTENT, 0, 0);
  for (std::size_t i = 0; i < itemTexts.size(); ++i) {
    const LRESULT index = SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(itemTexts[i].GetString()));
    SendMessageW(control, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(itemData[i]));
  }
  if (selection != -1) SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

int CMVSToolbarComboBoxButton::AddItem(const char16_t* label, DWORD data) {
  itemTexts.emplace_back(label ? label : u"");
  itemData.push_back(data);
  if (control) {
    const LRESULT index = SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(itemTexts.back().GetString()));
    SendMessageW(control, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
  }
  return static_cast<int>(itemTexts.size()) - 1;
}

void CMVSToolbarComboBoxButton::UpdateRectFromControl() {
  if (!ControlVisible() || rect.IsRectEmpty()) {
    controlRect = CRect();
    return;
  }
  controlRect = ControlRect();
  rect.left = controlRect.left - 3;
  rect.right = controlRect.right + 3;
  if (!(textBelow && !text.IsEmpty())) {
    rect.top = controlRect.top;
    rect.bottom = controlRect.bottom;
  }
}

void CMVSToolbarComboBoxButton::OnRectChanged() {
  if (ControlVisible()) {
    CRect placed;
    GetWindowRect(control, &placed);
    const int editHeight = placed.Height() < dropHeight ? placed.Height() : MVSUiData::Instance().textHeight + 6;
    const int available = rect.Height() - labelHeight;
    const int y = rect.top + std::max(0, (available - editHeight) / 2);
    PlaceControl(rect.left + 3, y, rect.Width() - 6);
  }
  UpdateRectFromControl();
}

void CMVSToolbarComboBoxButton::ShowControl(BOOL show) {
  if (!control) return;
  if (!show || !horizontal) {
    ShowWindow(control, SW_HIDE);
    return;
  }
  ShowWindow(control, SW_SHOWNOACTIVATE);
  OnRectChanged();
}

void CMVSToolbarComboBoxButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip* images, BOOL isHorizontal,
                                           BOOL customizeMode, BOOL highlighted, BOOL drawBorder,
                                           BOOL greyDisabled) {
  if (!ControlVisible()) {
    CMVSToolbarButton::DrawButton(dc, area, images, isHorizontal, customizeMode, highlighted, drawBorder,
                                  greyDisabled);
    return;
  }
  if (textBelow && isHorizontal && !text.IsEmpty()) {
    CRect box = area;
    box.top = (controlRect.bottom + area.bottom - labelHeight) / 2;
    DrawLabel(dc, box, highlighted);
  }
}

BOOL CMVSToolbarComboBoxButton::HandleControlNotify(UINT code) {
  if (!control) return FALSE;
  switch (code) {
    case CBN_EDITCHANGE: {
      currentText = WindowText(control);
      for (CMVSToolbarComboBoxButton* other : Siblings(this)) {
        other->currentText = currentText;
        if (other->control) SetWindowTextW(other->control, currentText);
      }
      return TRUE;
    }
    case CBN_SELCHANGE:
    case CBN_KILLFOCUS:
    case CBN_EDITUPDATE:
      return TRUE;
    case CBN_SELENDOK: {
      selection = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
      if (selection < 0) return FALSE;
      if (selection < static_cast<int>(itemTexts.size())) currentText = itemTexts[static_cast<std::size_t>(selection)];
      for (CMVSToolbarComboBoxButton* other : Siblings(this)) other->SelectItem(selection, FALSE);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

DWORD CMVSToolbarComboBoxButton::GetItemData(int index) const {
  if (index == -1) {
    index = control ? static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)) : (selection == -1 ? 0 : selection);
  }
  if (control) return static_cast<DWORD>(SendMessageW(control, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  if (index >= 0 && index < static_cast<int>(itemData.size())) return itemData[static_cast<std::size_t>(index)];
  return 0;
}

BOOL CMVSToolbarComboBoxButton::SelectItem(int index, BOOL notify) {
  if (index < 0 || index >= static_cast<int>(itemTexts.size())) return FALSE;
  selection = index;
  if (!control || !IsWindow(control)) return TRUE;
  currentText = itemTexts[static_cast<std::size_t>(index)];
  if (SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0) < 0) return FALSE;
  if (notify) HandleControlNotify(CBN_SELENDOK);
  return TRUE;
}

BOOL CMVSToolbarComboBoxButton::SelectItemByData(DWORD data) {
  for (std::size_t i = 0; i < itemData.size(); ++i) {
    if (itemData[i] == data) return SelectItem(static_cast<int>(i), TRUE);
  }
  return FALSE;
}

void CMVSToolbarComboBoxButton::RemoveAllItems() {
  itemTexts.clear();
  itemData.clear();
  if (control) SendMessageW(control, CB_RESETCONTENT, 0, 0);
  currentText.Empty();
}

void CMVSToolbarComboBoxButton::AssignFrom(const CMVSToolbarButton& source) {
  CMVSToolbarButton::AssignFrom(source);
  const auto* other = dynamic_cast<const CMVSToolbarComboBoxButton*>(&source);
  if (!other) return;
  itemTexts = other->itemTexts;
  itemData = other->itemData;
  OnItemsReloaded();
  controlStyle = other->controlStyle;
  width = other->width;
  selection = other->selection;
  dropHeight = other->dropHeight;
}

BOOL CMVSToolbarComboBoxButton::TransferToMenuButton(CMVSToolbarButton& target) const {
  if (const std::u16string* prompt = mv::FindStringResource(command)) {
    const std::size_t newline = prompt->find(u'\n');
    if (newline != std::u16string::npos) target.text = CString(prompt->substr(newline + 1));
  }
  return TRUE;
}

CMVSToolbarComboBoxButton* CMVSToolbarComboBoxButton::FindComboButton(UINT commandId) {
  std::vector<CMVSToolbarButton*> all;
  CMVSToolBar::GetCommandButtons(commandId, all);
  for (CMVSToolbarButton* button : all) {
    if (auto* found = dynamic_cast<CMVSToolbarComboBoxButton*>(button)) return found;
  }
  return nullptr;
}

BOOL CMVSToolbarComboBoxButton::SelectComboItemByData(UINT commandId, DWORD data) {
  CMVSToolbarComboBoxButton* button = FindComboButton(commandId);
  if (!button) return FALSE;
  button->SelectItemByData(data);
  return TRUE;
}

int CMVSToolbarComboBoxButton::GetComboSelection(UINT commandId) {
  const CMVSToolbarComboBoxButton* button = FindComboButton(commandId);
  return button ? button->selection : -1;
}

DWORD CMVSToolbarComboBoxButton::GetComboItemData(UINT commandId, int index) {
  const CMVSToolbarComboBoxButton* button = FindComboButton(commandId);
  return button ? button->GetItemData(index) : static_cast<DWORD>(-1);
}

void CMVSToolbarComboBoxButton::Serialize(CArchive& ar) {
  CMVSToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    if (control) ReadItemsFromControl();
    ar << static_cast<std::int32_t>(width) << static_cast<std::uint32_t>(controlStyle)
       << static_cast<std::int32_t>(selection);
    ar << currentText;
    // Written under the same version test as it is read, so that a record
    // reads back whole at whatever stored version it was written.
    if (StoredVersionAtLeast(4, 72)) ar << static_cast<std::int32_t>(dropHeight);
    ar.WriteCount(itemTexts.size());
    for (const CString& item : itemTexts) ar << item;
    for (std::size_t i = 0; i < itemTexts.size(); ++i) ar << static_cast<std::uint32_t>(itemData[i]);
    return;
  }
  std::int32_t readWidth = 0, readSelection = -1;
  std::uint32_t readStyle = 0;
  ar >> readWidth >> readStyle >> readSelection;
  CString readText;
  ar >> readText;
  if (StoredVersionAtLeast(4, 72)) {
    std::int32_t readDrop = 0;
    ar >> readDrop;
    dropHeight = readDrop;
  }
  const DWORD_PTR count = ar.ReadCount();
  std::vector<CString> texts;
  for (DWORD_PTR i = 0; i < count; ++i) {
    CString item;
    ar >> item;
    texts.push_back(std::move(item));
  }
  std::vector<DWORD> data;
  for (DWORD_PTR i = 0; i < count; ++i) {
    std::uint32_t value = 0;
    ar >> value;
    data.push_back(value);
  }
  width = readWidth;
  rect.right = rect.left + width;
  controlStyle = readStyle;
  selection = readSelection;
  currentText = readText;
  itemTexts = std::move(texts);
  itemData = std::move(data);
  OnItemsReloaded();
  if (selection >= 0 && selection < static_cast<int>(itemTexts.size()) && control) {
    currentText = itemTexts[static_cast<std::size_t>(selection)];
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    HandleControlNotify(CBN_SELENDOK);
  }
}

// ---------------------------------------------------------------------------
// Edit box

CMVSToolbarEditBoxButton::CMVSToolbarEditBoxButton() { controlStyle = 0x50000080; }

CMVSToolbarEditBoxButton::CMVSToolbarEditBoxButton(UINT commandId, int image, DWORD style, int widthPixels)
    : HostedControlButton(commandId, image, style, widthPixels) {}

CMVSToolbarEditBoxButton::~CMVSToolbarEditBoxButton() = default;

void CMVSToolbarEditBoxButton::PlaceControl(int px, int py, int cx) {
  SetWindowPos(control, nullptr, px, py, cx, MVSUiData::Instance().textHeight + 2, kMoveFlags);
  SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(control, EM_SCROLLCARET, 0, 0);
}

HWND CMVSToolbarEditBoxButton::CreateEditControl(HWND parent, const CRect& area) {
  return CreateControl(WC_EDITW, parent, area);
}

void CMVSToolbarEditBoxButton::PutText(const CString& value) {
  settingText = TRUE;
  SetWindowTextW(control, value);
  settingText = FALSE;
}

void CMVSToolbarEditBoxButton::AttachToParent(CWnd* parent) {
  HWND parentWindow = parent ? parent->GetSafeHwnd() : nullptr;
  if (control) {
    if (parentWindow && GetParent(control) == parentWindow) return;
    contents = WindowText(control);
    DestroyControl();
  }
  if (!parentWindow) return;
  CRect area = rect;
  area.left += 2;
  area.right = std::max(area.left, area.right - 2);
  area.bottom = area.top + MVSUiData::Instance().textHeight + 2;
  control = CreateEditControl(parentWindow, area);
  if (!control) return;
  UpdateRectFromControl();
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(MVSUiData::Instance().menuFont), TRUE);
  const CString existing = WindowText(control);
  if (!existing.IsEmpty()) {
    contents = existing;
  } else {
    PutText(contents);
  }
}

void CMVSToolbarEditBoxButton::UpdateRectFromControl() {
  if (!ControlVisible() || rect.IsRectEmpty()) return;
  const CRect placed = ControlRect();
  rect = CRect(placed.left - 3, placed.top - 1, placed.right + 3, placed.bottom + 1);
}

void CMVSToolbarEditBoxButton::OnRectChanged() {
  if (ControlVisible()) {
    const int height = MVSUiData::Instance().textHeight + 2;
    const int available = rect.Height() - labelHeight;
    PlaceControl(rect.left + 3, rect.top + std::max(0, (available - height) / 2), rect.Width() - 6);
  }
  UpdateRectFromControl();
}

void CMVSToolbarEditBoxButton::ShowControl(BOOL show) {
  if (!control) return;
  if (!show) {
    ShowWindow(control, SW_HIDE);
    return;
  }
  ShowWindow(control, SW_SHOWNOACTIVATE);
  OnRectChanged();
}

void CMVSToolbarEditBoxButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip* images, BOOL isHorizontal,
                                          BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) {
  if (!ControlVisible()) {
    CMVSToolbarButton::DrawButton(dc, area, images, isHorizontal, customizeMode, highlighted, drawBorder,
                                  greyDisabled);
    return;
  }
  CRect frame = area;
  frame.InflateRect(0, 2);
  DrawEdge(dc->GetSafeHdc(), &frame, EDGE_SUNKEN, BF_RECT);
  if (textBelow && isHorizontal && !text.IsEmpty()) {
    // The label band sits under the control, centred on the button.
    const int centre = (area.left + area.right) / 2;
    CRect box(centre - labelWidth / 2, area.bottom - labelHeight, centre + labelWidth / 2 + 1, area.bottom);
    DrawLabel(dc, box, highlighted);
  }
}

BOOL CMVSToolbarEditBoxButton::HandleControlNotify(UINT code) {
  if (code != EN_UPDATE || !control) return FALSE;
  contents = WindowText(control);
  for (CMVSToolbarEditBoxButton* other : Siblings(this)) other->SetEditText(contents);
  return settingText ? FALSE : TRUE;
}

void CMVSToolbarEditBoxButton::SetEditText(const CString& value) {
  if (value == contents) return;
  contents = value;
  if (control) PutText(value);
}

void CMVSToolbarEditBoxButton::AssignFrom(const CMVSToolbarButton& source) {
  CMVSToolbarButton::AssignFrom(source);
  const auto* other = dynamic_cast<const CMVSToolbarEditBoxButton*>(&source);
  if (!other) return;
  controlStyle = other->controlStyle;
  width = other->width;
  contents = other->contents;
}

void CMVSToolbarEditBoxButton::Serialize(CArchive& ar) {
  CMVSToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    if (control) {
      contents = WindowText(control);
    } else {
      contents.Empty();
    }
    ar << static_cast<std::int32_t>(width) << static_cast<std::uint32_t>(controlStyle);
    ar << contents;
    return;
  }
  std::int32_t readWidth = 0;
  std::uint32_t readStyle = 0;
  CString readText;
  ar >> readWidth >> readStyle >> readText;
  width = readWidth;
  rect.right = rect.left + width;
  controlStyle = readStyle;
  contents = readText;
}
