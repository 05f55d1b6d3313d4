#include "dialogs/define_custom_prop_dialog.h"

#include <algorithm>

#include "core/mv_command.h"
#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "platform/gdi/gdi.h"

namespace define_ids = mv::define_prop_ids;

BEGIN_MESSAGE_MAP(CMVDlgDefineCustomProp, CMVDialog)
  ON_WM_DESTROY()
  ON_CONTROL(EN_CHANGE, define_ids::kLabel, OnLabelChanged)
  ON_CONTROL(EN_CHANGE, define_ids::kFormat, OnFormatChanged)
  ON_CONTROL(CBN_SELCHANGE, define_ids::kType, OnTypeOrFlagChanged)
  ON_BN_CLICKED(define_ids::kInvisible, OnTypeOrFlagChanged)
  ON_BN_CLICKED(define_ids::kVerify, OnTypeOrFlagChanged)
  ON_BN_CLICKED(define_ids::kNew, OnNew)
  ON_BN_CLICKED(define_ids::kDelete, OnDelete)
END_MESSAGE_MAP()

namespace {

constexpr int kColumnWidths[] = {70, 60, 70, 70, 70, 40, 40};
constexpr int kFirstHeadingText = 2709;
constexpr int kPaletteItems = 32;


std::u16string DefineControlText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

int MeasureCellText(HDC dc, std::u16string_view text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

std::u16string FlagText(bool flag) { return flag ? u"TRUE" : u"FALSE"; }

// The seven shown texts of a definition, by column.
std::u16string ColumnText(const CMVCustomProp& row, int column) {
  switch (column) {
    case 0: return row.GetLabel();
    case 1: return CMVCustomProp::GetTypeName(row.GetType());
    case 2: return row.GetFormat();
    case 3: return row.GetValue();
    case 4: return row.GetPrompt();
    case 5: return FlagText(row.GetInvisible());
    default: return FlagText(row.GetVerify());
  }
}

const MV_COLOR_STORAGE* ActivePalette() {
  mv::DialogServices* services = mv::GetDialogServices();
  CMVDocument* document = services ? services->ActiveDocument() : nullptr;
  return document ? document->GetIndexDecoder().GetPalette() : nullptr;
}

}  // namespace

namespace mv {

std::u16string FitCellText(std::u16string text, int width, int (*measure)(HDC, std::u16string_view), HDC dc) {
  if (measure(dc, text) + 2 <= width) return text;
  while (text.size() > 1 && measure(dc, text + u"...") + 2 > width) text.pop_back();
  return text + u"...";
}

int PaletteEntryOfColorItem(int item) { return item < 16 ? item : item + 224; }

void DrawColorSwatchItem(const DRAWITEMSTRUCT& item, COLORREF rgb, const std::u16string& text) {
  RECT box = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0 && (item.itemState & ODS_COMBOBOXEDIT) == 0;
  ::FillRect(item.hDC, &box, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  RECT swatch{box.left + 2, box.top + 2, text.empty() ? box.right - 2 : box.left + 30, box.bottom - 2};
  if (rgb != kNoDeviceColor) {
    HBRUSH brush = ::CreateSolidBrush(rgb);
    ::FillRect(item.hDC, &swatch, brush);
    ::DeleteObject(brush);
  }
  HBRUSH frame = ::CreateSolidBrush(RGB(100, 100, 100));
  ::FrameRect(item.hDC, &swatch, frame);
  ::DeleteObject(frame);
  if (text.empty()) return;
  RECT label{swatch.right + 4, box.top, box.right, box.bottom};
  // In the list's own font, as its other entries.
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? ::SelectObject(item.hDC, font) : nullptr;
  ::SetBkMode(item.hDC, TRANSPARENT);
  ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  ::DrawTextW(item.hDC, text.c_str(), -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (old) ::SelectObject(item.hDC, old);
}

}  // namespace mv

CMVDlgDefineCustomProp::CMVDlgDefineCustomProp(CWnd* parent) : CMVDialog(kDefineCustomPropTemplateId, parent) {}

CMVDlgDefineCustomProp::~CMVDlgDefineCustomProp() = default;

std::vector<CMVCustomProp*> CMVDlgDefineCustomProp::DefinitionsOf(CMVPaint& shape) {
  std::vector<CMVCustomProp*> rows;
  for (int i = 0; i < shape.GetCustomPropCount(); ++i) rows.push_back(shape.GetCustomPropAt(i));
  return rows;
}

void CMVDlgDefineCustomProp::SetProperties(const std::vector<CMVCustomProp*>& definitions) {
  m_working.clear();
  for (const CMVCustomProp* row : definitions) m_working.push_back(std::make_unique<CMVCustomProp>(*row));
  if (m_working.empty()) m_working.push_back(std::make_unique<CMVCustomProp>());
}

void CMVDlgDefineCustomProp::ApplyTo(CMVUndoManager* undo, CMVPaint& shape) const {
  const int shared = std::min(shape.GetCustomPropCount(), static_cast<int>(m_working.size()));
  for (int i = 0; i < shared; ++i) {
    CMVCustomProp& target = *shape.GetCustomPropAt(i);
    const CMVCustomProp& source = *m_working[i];
    if (target.IsEqual(source)) continue;
    // The shape's string setter records even an equal text; an unchanged cell records nothing.
    const auto setText = [&](CMVStringProp& cell, int number, const std::u16string& text) {
      if (cell.GetText() != text) (void)shape.SetString(&cell, number, text, undo, CMVCommand::kSetString);
    };
    setText(target.label, mv::custom_prop_cells::kLabel, source.GetLabel());
    (void)shape.SetByte(&target.type, mv::custom_prop_cells::kType, source.GetType(), undo, CMVCommand::kSetByte);
    setText(target.format, mv::custom_prop_cells::kFormat, source.GetFormat());
    setText(target.value, mv::custom_prop_cells::kValue, source.GetValue());
    setText(target.prompt, mv::custom_prop_cells::kPrompt, source.GetPrompt());
    (void)shape.SetBool(&target.invisible, mv::custom_prop_cells::kInvisible, source.GetInvisible(), undo,
                        CMVCommand::kSetBool);
    (void)shape.SetBool(&target.verify, mv::custom_prop_cells::kVerify, source.GetVerify(), undo,
                        CMVCommand::kSetBool);
  }
  for (int i = shape.GetCustomPropCount() - 1; i >= shared; --i) (void)shape.RemoveCustomProp(undo, i);
  for (std::size_t i = static_cast<std::size_t>(shared); i < m_working.size(); ++i)
    (void)shape.InsertCustomProp(undo, std::make_unique<CMVCustomProp>(*m_working[i]), shape.GetCustomPropCount());
}

BOOL CMVDlgDefineCustomProp::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_label = std::make_unique<CMVEditControl>(this, define_ids::kLabel);
  m_format = std::make_unique<CMVEditControl>(this, define_ids::kFormat);
  m_value = std::make_unique<CMVEditControl>(this, define_ids::kValue);
  m_prompt = std::make_unique<CMVEditControl>(this, define_ids::kPrompt);
  m_type = std::make_unique<CMVComboBoxControl>(this, define_ids::kType);
  m_colorBox = std::make_unique<CMVComboBoxControl>(this, define_ids::kColors);
  m_invisible = std::make_unique<CMVButtonControl>(this, define_ids::kInvisible);
  m_verify = std::make_unique<CMVButtonControl>(this, define_ids::kVerify);
  m_valueLabel = std::make_unique<CMVStaticControl>(this, define_ids::kValueLabel);
  m_list = std::make_unique<CMVListControl>(this, define_ids::kList);

  m_type->ResetContent();
  for (int type = CMVCustomProp::kString; type <= CMVCustomProp::kColor; ++type) {
    const int index = m_type->AddString(mv::LoadAppText(485 + type).c_str());
    (void)m_type->SetItemData(index, static_cast<DWORD_PTR>(type));
  }
  ::SendMessageW(m_colorBox->GetControlWindow(), CB_SETITEMHEIGHT, 0, mv::kColorListItemHeight);
  ::SendMessageW(m_list->GetListCtrl(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int column = 0; column < 7; ++column) {
    const std::u16string heading = mv::LoadAppText(kFirstHeadingText + column);
    LVCOLUMNW spec{};
    spec.mask = LVCF_TEXT | LVCF_WIDTH;
    spec.cx = kColumnWidths[column];
    spec.pszText = const_cast<LPWSTR>(heading.c_str());
    (void)m_list->InsertColumn(column, spec);
  }
  m_current = m_working.empty() ? -1 : 0;
  PutIntoControls();
  RebuildRows();
  SetTypeState();
  FillColors();
  m_ready = true;
  return result;
}

int CMVDlgDefineCustomProp::SelectedType() const {
  const int index = m_type->GetCurSel();
  return index < 0 ? -1 : static_cast<int>(m_type->GetItemData(index));
}

void CMVDlgDefineCustomProp::PutIntoControls() {
  if (m_current < 0) return;
  const CMVCustomProp& row = *m_working[m_current];
  m_label->SetText(row.GetLabel().c_str());
  m_format->SetText(row.GetFormat().c_str());
  m_value->SetText(row.GetValue().c_str());
  m_prompt->SetText(row.GetPrompt().c_str());
  (void)m_type->SetCurSel(row.GetType() <= CMVCustomProp::kColor ? row.GetType() : -1);
  (void)m_invisible->SetCheck(row.GetInvisible() ? BST_CHECKED : BST_UNCHECKED);
  (void)m_verify->SetCheck(row.GetVerify() ? BST_CHECKED : BST_UNCHECKED);
}

void CMVDlgDefineCustomProp::TakeFromControls() {
  if (m_current < 0) return;
  CMVCustomProp& row = *m_working[m_current];
  row.SetLabel(DefineControlText(*m_label));
  row.SetFormat(DefineControlText(*m_format));
  row.SetValue(DefineControlText(*m_value));
  row.SetPrompt(DefineControlText(*m_prompt));
  if (SelectedType() >= 0) row.SetType(static_cast<std::uint8_t>(SelectedType()));
  row.SetInvisible(m_invisible->GetCheck() == BST_CHECKED);
  row.SetVerify(m_verify->GetCheck() == BST_CHECKED);
}

void CMVDlgDefineCustomProp::RebuildRows() {
  m_list->DeleteAllItems();
  for (std::size_t i = 0; i < m_working.size(); ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<LPWSTR>(u"");
    item.lParam = reinterpret_cast<LPARAM>(m_working[i].get());
    (void)m_list->InsertItem(item);
  }
  for (int i = 0; i < m_list->GetItemCount(); ++i) {
    LVITEMW state{};
    state.mask = LVIF_STATE;
    state.iItem = i;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = i == m_current ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
    (void)m_list->SetItem(state);
  }
  RedrawRows();
}

void CMVDlgDefineCustomProp::RedrawRows() { ::InvalidateRect(m_list->GetListCtrl(), nullptr, TRUE); }

void CMVDlgDefineCustomProp::SetTypeState() {
  const int type = SelectedType();
  const bool hasFormat = type == CMVCustomProp::kFixedList || type == CMVCustomProp::kVariableList ||
                         type == CMVCustomProp::kColor;
  (void)(hasFormat ? m_format->Enable() : m_format->Disable());
  (void)m_format->SetReadOnly(!hasFormat);
  if (type == CMVCustomProp::kColor) {
    m_value->Hide();
    m_colorBox->Show();
    m_valueLabel->SetText(mv::LoadAppText(484).c_str());
  } else {
    m_value->Show();
    m_colorBox->Hide();
    m_valueLabel->SetText(mv::LoadAppText(483).c_str());
  }
}

void CMVDlgDefineCustomProp::FillColors() {
  if (SelectedType() != CMVCustomProp::kColor) return;
  m_colorBox->ResetContent();
  const std::u16string format = DefineControlText(*m_format);
  int count = 0;
  m_colorsValid = !format.empty() && m_colors.Parse(format, count);
  if (format.empty()) {
    for (int item = 0; item < kPaletteItems; ++item) (void)m_colorBox->AddString(u"");
    return;
  }
  if (!m_colorsValid) return;
  for (int i = 0; i < count; ++i) {
    ColorListEntry entry;
    if (m_colors.GetEntry(i, entry)) (void)m_colorBox->AddString(entry.name.c_str());
  }
  if (!m_format->HasFocus()) m_format->SetFocus();
}

void CMVDlgDefineCustomProp::OnLabelChanged() {
  if (!m_ready || m_current < 0 || !IsWindowVisible()) return;
  m_ready = false;
  m_working[m_current]->SetLabel(DefineControlText(*m_label));
  RedrawRows();
  m_ready = true;
}

void CMVDlgDefineCustomProp::OnTypeOrFlagChanged() {
  if (!m_ready) return;
  m_ready = false;
  SetTypeState();
  FillColors();
  TakeFromControls();
  RedrawRows();
  m_ready = true;
}

void CMVDlgDefineCustomProp::OnFormatChanged() {
  if (!m_ready) return;
  m_ready = false;
  FillColors();
  m_ready = true;
}

void CMVDlgDefineCustomProp::OnRowClicked(int row) {
  if (!m_ready || row < 0 || row >= static_cast<int>(m_working.size())) return;
  m_ready = false;
  ::SetFocus(m_list->GetListCtrl());
  TakeFromControls();
  m_current = row;
  PutIntoControls();
  SetTypeState();
  FillColors();
  RebuildRows();
  m_ready = true;
}

void CMVDlgDefineCustomProp::OnNew() {
  if (!m_ready) return;
  m_ready = false;
  TakeFromControls();
  m_working.push_back(std::make_unique<CMVCustomProp>());
  RebuildRows();
  m_ready = true;
}

void CMVDlgDefineCustomProp::OnDelete() {
  if (!m_ready || m_current < 0) return;
  m_ready = false;
  m_working.erase(m_working.begin() + m_current);
  m_current = m_working.empty() ? -1 : 0;
  RebuildRows();
  PutIntoControls();
  SetTypeState();
  m_ready = true;
}

void CMVDlgDefineCustomProp::OnOK() {
  TakeFromControls();
  EndDialog(IDOK);
}

BOOL CMVDlgDefineCustomProp::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && static_cast<int>(header->idFrom) == define_ids::kList && header->code == NM_CLICK) {
      OnRowClicked(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
      return TRUE;
    }
  } else if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure != nullptr && static_cast<int>(measure->CtlID) == define_ids::kColors) {
      measure->itemHeight = mv::kColorListItemHeight;
      if (result) *result = TRUE;
      return TRUE;
    }
  } else if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item != nullptr && static_cast<int>(item->CtlID) == define_ids::kList) {
      DrawRow(*item);
      if (result) *result = TRUE;
      return TRUE;
    }
    if (item != nullptr && static_cast<int>(item->CtlID) == define_ids::kColors) {
      DrawColorItem(*item);
      if (result) *result = TRUE;
      return TRUE;
    }
  }
  return CMVDialog::OnWndMsg(message, wParam, lParam, result);
}

void CMVDlgDefineCustomProp::DrawColorItem(const DRAWITEMSTRUCT& item) {
  if (item.itemID == static_cast<UINT>(-1)) return;
  const int index = static_cast<int>(item.itemID);
  ColorListEntry entry;
  if (m_colorsValid && m_colors.GetEntry(index, entry)) {
    mv::DrawColorSwatchItem(item, entry.color.GetRGB(nullptr), entry.name);
    return;
  }
  const MV_COLOR palette(static_cast<std::uint32_t>(mv::PaletteEntryOfColorItem(index)));
  mv::DrawColorSwatchItem(item, palette.GetRGB(ActivePalette()), u"");
}

void CMVDlgDefineCustomProp::DrawRow(const DRAWITEMSTRUCT& item) {
  const int row = static_cast<int>(item.itemID);
  if (row < 0 || row >= static_cast<int>(m_working.size())) return;
  const CMVCustomProp& definition = *m_working[row];
  HDC dc = item.hDC;
  RECT box = item.rcItem;
  RECT inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  ::FillRect(dc, &inner, ::GetSysColorBrush(COLOR_WINDOW));
  ::SetBkMode(dc, TRANSPARENT);
  const bool selected = row == m_current;
  int left = box.left;
  for (int column = 0; column < 7; ++column) {
    const int width = kColumnWidths[column];
    RECT cell{left, box.top, left + width, box.bottom};
    RECT textBox{cell.left + 2, cell.top, cell.right, cell.bottom};
    const std::u16string text = mv::FitCellText(ColumnText(definition, column), width, MeasureCellText, dc);
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (column == 0 && selected) {
      ::FillRect(dc, &cell, ::GetSysColorBrush(COLOR_HIGHLIGHT));
      ::DrawFocusRect(dc, &cell);
      RECT lower = textBox;
      ::OffsetRect(&lower, 0, 1);
      ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
      ::DrawTextW(dc, text.c_str(), -1, &lower, format);
      ::SetTextColor(dc, RGB(0, 255, 255));
    } else {
      ::SetTextColor(dc, column == 0 ? RGB(0, 0, 255) : RGB(0, 0, 0));
    }
    ::DrawTextW(dc, text.c_str(), -1, &textBox, format);
    left += width;
  }
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, box.left, box.bottom - 1, nullptr);
  ::LineTo(dc, box.right, box.bottom - 1);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

void CMVDlgDefineCustomProp::OnDestroy() {
  m_ready = false;
  m_label.reset();
  m_format.reset();
  m_value.reset();
  m_prompt.reset();
  m_type.reset();
  m_colorBox.reset();
  m_invisible.reset();
  m_verify.reset();
  m_valueLabel.reset();
  m_list.reset();
  CMVDialog::OnDestroy();
}
