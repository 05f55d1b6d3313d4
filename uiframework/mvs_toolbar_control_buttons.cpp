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

IMPLEMENT_SERIAL(CMVSToolbarComboBoxButton, CMVSToolbarButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CMVSToolbarEditBoxButton, CMVSToolbarButton, VERSIONABLE_SCHEMA | 1)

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

// The control's rectangle in its bar's client coordinates.
CRect ControlRectInParent(HWND control) {
  CRect rect;
  GetWindowRect(control, &rect);
  HWND parent = GetParent(control);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ScreenToClient(parent, &corners[0]);
  ScreenToClient(parent, &corners[1]);
  return CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

void DrawLabel(CDC* dc, const CMVSToolbarButton& button, const CRect& box, BOOL highlighted) {
  const MVSUiData& ui = MVSUiData::Instance();
  COLORREF color = ui.buttonTextColor;
  if (ControlDisabled(button, button.style)) {
    color = ui.grayTextColor;
  } else if (highlighted) {
    color = CMVSToolBar::GetHighlightTextColor();
  }
  HDC hdc = dc->GetSafeHdc();
  const COLORREF old = SetTextColor(hdc, color);
  const int mode = SetBkMode(hdc, TRANSPARENT);
  CRect area = box;
  DrawTextW(hdc, button.text, button.text.GetLength(), &area, DT_CENTER | DT_WORDBREAK);
  SetBkMode(hdc, mode);
  SetTextColor(hdc, old);
}

}  // namespace

// ---------------------------------------------------------------------------
// Combo box

CMVSToolbarComboBoxButton::CMVSToolbarComboBoxButton() = default;

CMVSToolbarComboBoxButton::CMVSToolbarComboBoxButton(UINT commandId, int image, DWORD style, int widthPixels)
    : CMVSToolbarButton(commandId, image) {
  controlStyle = style | WS_CHILD | WS_VISIBLE | WS_VSCROLL;
  width = widthPixels != 0 ? widthPixels : 150;
}

CMVSToolbarComboBoxButton::~CMVSToolbarComboBoxButton() { DestroyControl(); }

void CMVSToolbarComboBoxButton::DestroyControl() {
  if (combo && IsWindow(combo)) DestroyWindow(combo);
  combo = nullptr;
}

bool CMVSToolbarComboBoxButton::ControlVisible() const {
  return combo && IsWindow(combo) && (GetWindowLong(combo, GWL_STYLE) & WS_VISIBLE) != 0;
}

HWND CMVSToolbarComboBoxButton::CreateComboControl(HWND parent, const CRect& area) {
  return CreateWindowExW(0, WC_COMBOBOXW, u"", controlStyle, area.left, area.top, area.Width(), area.Height(),
                         parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(command)), nullptr, nullptr);
}

void CMVSToolbarComboBoxButton::ReadItemsFromControl() {
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  itemTexts.clear();
  itemData.clear();
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
    std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    itemTexts.push_back(CString(text.c_str()));
    itemData.push_back(static_cast<DWORD>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  }
}

void CMVSToolbarComboBoxButton::AttachToParent(CWnd* parent) {
  HWND parentWindow = parent ? parent->GetSafeHwnd() : nullptr;
  if (combo) {
    if (parentWindow && GetParent(combo) == parentWindow) return;
    DestroyControl();
  }
  if (!parentWindow) return;
  CRect area = rect;
  area.left += 2;
  area.right = area.left + width;
  area.bottom = area.top + dropHeight;
  combo = CreateComboControl(parentWindow, area);
  if (!combo) return;
  UpdateRectFromControl();
  SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(MVSUiData::Instance().menuFont), TRUE);
  if (SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0) {
    ReadItemsFromControl();
    selection = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    return;
  }
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (std::size_t i = 0; i < itemTexts.size(); ++i) {
    const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(itemTexts[i].GetString()));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(itemData[i]));
  }
  if (selection != -1) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

int CMVSToolbarComboBoxButton::AddItem(const char16_t* label, DWORD data) {
  itemTexts.emplace_back(label ? label : u"");
  itemData.push_back(data);
  if (combo) {
    const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(itemTexts.back().GetString()));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
  }
  return static_cast<int>(itemTexts.size()) - 1;
}

void CMVSToolbarComboBoxButton::UpdateRectFromControl() {
  if (!ControlVisible() || rect.IsRectEmpty()) {
    controlRect = CRect();
    return;
  }
  controlRect = ControlRectInParent(combo);
  rect.left = controlRect.left - 3;
  rect.right = controlRect.right + 3;
  if (!(textBelow && !text.IsEmpty())) {
    rect.top = controlRect.top;
    rect.bottom = controlRect.bottom;
  }
}

SIZE CMVSToolbarComboBoxButton::ComputeSize(CDC* dc, SIZE defaultSize, BOOL isHorizontal) {
  horizontal = isHorizontal;
  labelWidth = labelHeight = 0;
  if (!isHorizontal) {
    if (ControlVisible()) ShowWindow(combo, SW_HIDE);
    return CMVSToolbarButton::ComputeSize(dc, defaultSize, isHorizontal);
  }
  if (combo && !hidden && !ControlVisible()) ShowWindow(combo, SW_SHOWNOACTIVATE);
  if (textBelow && !text.IsEmpty() && dc) {
    CRect measure(0, 0, width, defaultSize.cy);
    DrawTextW(dc->GetSafeHdc(), text, text.GetLength(), &measure, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
    labelWidth = measure.Width();
    labelHeight = measure.Height();
  }
  return {width, defaultSize.cy + labelHeight};
}

void CMVSToolbarComboBoxButton::OnRectChanged() {
  if (ControlVisible()) {
    CRect control;
    GetWindowRect(combo, &control);
    const int editHeight = control.Height() < dropHeight ? control.Height() : MVSUiData::Instance().textHeight + 6;
    const int available = rect.Height() - labelHeight;
    const int y = rect.top + std::max(0, (available - editHeight) / 2);
    SetWindowPos(combo, nullptr, rect.left + 3, y, rect.Width() - 6, dropHeight, kMoveFlags);
    SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(-1), 0));
  }
  UpdateRectFromControl();
}

void CMVSToolbarComboBoxButton::OnWidthChanged(int newWidth) {
  rect.right = rect.left + newWidth;
  width = newWidth;
  if (ControlVisible()) {
    SetWindowPos(combo, nullptr, rect.left + 3, rect.top, newWidth - 6, dropHeight, kMoveFlags);
    SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(-1), 0));
  }
  UpdateRectFromControl();
}

void CMVSToolbarComboBoxButton::ShowControl(BOOL show) {
  if (!combo) return;
  if (!show || !horizontal) {
    ShowWindow(combo, SW_HIDE);
    return;
  }
  ShowWindow(combo, SW_SHOWNOACTIVATE);
  OnRectChanged();
}

void CMVSToolbarComboBoxButton::ApplyStyle(UINT newStyle) {
  style = newStyle;
  if (combo) EnableWindow(combo, ControlDisabled(*this, style) ? FALSE : TRUE);
}

BOOL CMVSToolbarComboBoxButton::HandleClick(CWnd*, BOOL) { return ControlVisible() ? TRUE : FALSE; }

BOOL CMVSToolbarComboBoxButton::DrawsHotBorder() const { return ControlVisible() ? FALSE : TRUE; }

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
    DrawLabel(dc, *this, box, highlighted);
  }
}

BOOL CMVSToolbarComboBoxButton::HandleControlNotify(UINT code) {
  if (!combo) return FALSE;
  switch (code) {
    case CBN_EDITCHANGE: {
      currentText = WindowText(combo);
      for (CMVSToolbarComboBoxButton* other : Siblings(this)) {
        other->currentText = currentText;
        if (other->combo) SetWindowTextW(other->combo, currentText);
      }
      return TRUE;
    }
    case CBN_SELCHANGE:
    case CBN_KILLFOCUS:
    case CBN_EDITUPDATE:
      return TRUE;
    case CBN_SELENDOK: {
      selection = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
      if (selection < 0) return FALSE;
      if (selection < static_cast<int>(itemTexts.size())) currentText = itemTexts[static_cast<std::size_t>(selection)];
      for (CMVSToolbarComboBoxButton* other : Siblings(this)) other->SelectItem(selection, FALSE);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void CMVSToolbarComboBoxButton::SyncWithCommandButtons() {
  for (CMVSToolbarComboBoxButton* other : Siblings(this)) {
    AssignFrom(*other);
    return;
  }
}

DWORD CMVSToolbarComboBoxButton::GetItemData(int index) const {
  if (index == -1) {
    index = combo ? static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)) : (selection == -1 ? 0 : selection);
  }
  if (combo) return static_cast<DWORD>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  if (index >= 0 && index < static_cast<int>(itemData.size())) return itemData[static_cast<std::size_t>(index)];
  return 0;
}

BOOL CMVSToolbarComboBoxButton::SelectItem(int index, BOOL notify) {
  if (index < 0 || index >= static_cast<int>(itemTexts.size())) return FALSE;
  selection = index;
  if (!combo || !IsWindow(combo)) return TRUE;
  currentText = itemTexts[static_cast<std::size_t>(index)];
  if (SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0) < 0) return FALSE;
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
  if (combo) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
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
    if (combo) ReadItemsFromControl();
    ar << static_cast<std::int32_t>(width) << static_cast<std::uint32_t>(controlStyle)
       << static_cast<std::int32_t>(selection);
    ar << currentText;
    ar << static_cast<std::int32_t>(dropHeight);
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
  if (selection >= 0 && selection < static_cast<int>(itemTexts.size()) && combo) {
    currentText = itemTexts[static_cast<std::size_t>(selection)];
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    HandleControlNotify(CBN_SELENDOK);
  }
}

// ---------------------------------------------------------------------------
// Edit box

CMVSToolbarEditBoxButton::CMVSToolbarEditBoxButton() = default;

CMVSToolbarEditBoxButton::CMVSToolbarEditBoxButton(UINT commandId, int image, DWORD style, int widthPixels)
    : CMVSToolbarButton(commandId, image) {
  controlStyle = style | WS_CHILD | WS_VISIBLE;
  width = widthPixels != 0 ? widthPixels : 150;
}

CMVSToolbarEditBoxButton::~CMVSToolbarEditBoxButton() { DestroyControl(); }

void CMVSToolbarEditBoxButton::DestroyControl() {
  if (edit && IsWindow(edit)) DestroyWindow(edit);
  edit = nullptr;
}

bool CMVSToolbarEditBoxButton::ControlVisible() const {
  return edit && IsWindow(edit) && (GetWindowLong(edit, GWL_STYLE) & WS_VISIBLE) != 0;
}

HWND CMVSToolbarEditBoxButton::CreateEditControl(HWND parent, const CRect& area) {
  return CreateWindowExW(0, WC_EDITW, u"", controlStyle, area.left, area.top, area.Width(), area.Height(), parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(command)), nullptr, nullptr);
}

void CMVSToolbarEditBoxButton::PutText(const CString& value) {
  settingText = TRUE;
  SetWindowTextW(edit, value);
  settingText = FALSE;
}

void CMVSToolbarEditBoxButton::AttachToParent(CWnd* parent) {
  HWND parentWindow = parent ? parent->GetSafeHwnd() : nullptr;
  if (edit) {
    if (parentWindow && GetParent(edit) == parentWindow) return;
    contents = WindowText(edit);
    DestroyControl();
  }
  if (!parentWindow) return;
  CRect area = rect;
  area.left += 2;
  area.right = std::max(area.left, area.right - 2);
  area.bottom = area.top + MVSUiData::Instance().textHeight + 2;
  edit = CreateEditControl(parentWindow, area);
  if (!edit) return;
  UpdateRectFromControl();
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(MVSUiData::Instance().menuFont), TRUE);
  const CString existing = WindowText(edit);
  if (!existing.IsEmpty()) {
    contents = existing;
  } else {
    PutText(contents);
  }
}

void CMVSToolbarEditBoxButton::UpdateRectFromControl() {
  if (!ControlVisible() || rect.IsRectEmpty()) return;
  CRect control = ControlRectInParent(edit);
  rect = CRect(control.left - 3, control.top - 1, control.right + 3, control.bottom + 1);
}

SIZE CMVSToolbarEditBoxButton::ComputeSize(CDC* dc, SIZE defaultSize, BOOL isHorizontal) {
  horizontal = isHorizontal;
  labelWidth = labelHeight = 0;
  if (!isHorizontal) {
    if (ControlVisible()) ShowWindow(edit, SW_HIDE);
    return CMVSToolbarButton::ComputeSize(dc, defaultSize, isHorizontal);
  }
  if (edit && !hidden && !ControlVisible()) ShowWindow(edit, SW_SHOWNOACTIVATE);
  if (textBelow && !text.IsEmpty() && dc) {
    CRect measure(0, 0, width, defaultSize.cy);
    DrawTextW(dc->GetSafeHdc(), text, text.GetLength(), &measure, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
    labelWidth = measure.Width();
    labelHeight = measure.Height();
  }
  return {width, defaultSize.cy + labelHeight};
}

void CMVSToolbarEditBoxButton::OnRectChanged() {
  if (ControlVisible()) {
    const int height = MVSUiData::Instance().textHeight + 2;
    const int available = rect.Height() - labelHeight;
    const int y = rect.top + std::max(0, (available - height) / 2);
    SetWindowPos(edit, nullptr, rect.left + 3, y, rect.Width() - 6, height, kMoveFlags);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  }
  UpdateRectFromControl();
}

void CMVSToolbarEditBoxButton::OnWidthChanged(int newWidth) {
  rect.right = rect.left + newWidth;
  width = newWidth;
  if (ControlVisible()) {
    SetWindowPos(edit, nullptr, rect.left + 3, rect.top, newWidth - 6, MVSUiData::Instance().textHeight + 2,
                 kMoveFlags);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  }
  UpdateRectFromControl();
}

void CMVSToolbarEditBoxButton::ShowControl(BOOL show) {
  if (!edit) return;
  if (!show) {
    ShowWindow(edit, SW_HIDE);
    return;
  }
  ShowWindow(edit, SW_SHOWNOACTIVATE);
  OnRectChanged();
}

void CMVSToolbarEditBoxButton::ApplyStyle(UINT newStyle) {
  style = newStyle;
  if (edit) EnableWindow(edit, ControlDisabled(*this, style) ? FALSE : TRUE);
}

BOOL CMVSToolbarEditBoxButton::HandleClick(CWnd*, BOOL) { return ControlVisible() ? TRUE : FALSE; }

BOOL CMVSToolbarEditBoxButton::DrawsHotBorder() const { return ControlVisible() ? FALSE : TRUE; }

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
    DrawLabel(dc, *this, box, highlighted);
  }
}

BOOL CMVSToolbarEditBoxButton::HandleControlNotify(UINT code) {
  if (code != EN_UPDATE || !edit) return FALSE;
  contents = WindowText(edit);
  for (CMVSToolbarEditBoxButton* other : Siblings(this)) other->SetEditText(contents);
  return settingText ? FALSE : TRUE;
}

void CMVSToolbarEditBoxButton::SetEditText(const CString& value) {
  if (value == contents) return;
  contents = value;
  if (edit) PutText(value);
}

void CMVSToolbarEditBoxButton::SyncWithCommandButtons() {
  for (CMVSToolbarEditBoxButton* other : Siblings(this)) {
    AssignFrom(*other);
    return;
  }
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
    if (edit) {
      contents = WindowText(edit);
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
