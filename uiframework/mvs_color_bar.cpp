#include "uiframework/mvs_color_bar.h"

#include <cmath>
#include <cstdlib>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/common_dialogs.h"
#include "uiframework/menu_ids_internal.h"
#include "uiframework/mvs_color_dialog.h"
#include "uiframework/mvs_color_menu_button.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_DYNCREATE(CColorButton, CMVSToolbarButton)
IMPLEMENT_SERIAL(CMVSColorBar, CMVSPopupMenuBar, 1)

namespace {

// A frame: `topLeft` on the top and left edges, `bottomRight` on the others.
void Draw3dFrame(HDC dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
  HPEN first = CreatePen(PS_SOLID, 1, topLeft), second = CreatePen(PS_SOLID, 1, bottomRight);
  HGDIOBJ old = SelectObject(dc, first);
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, second);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left - 1, r.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(first);
  DeleteObject(second);
}

// The outline of a disabled entry: highlight then shadow, once more moved
// one pixel and with the colours swapped.
void DrawEtched(HDC dc, CRect r, const MVSUiData& ui) {
  r.right -= 1;
  r.bottom -= 1;
  Draw3dFrame(dc, r, ui.buttonHighlightColor, ui.buttonShadowColor);
  r.OffsetRect(1, 1);
  Draw3dFrame(dc, r, ui.buttonShadowColor, ui.buttonHighlightColor);
}

void FrameIn(HDC dc, const CRect& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

// ---------------------------------------------------------------------------
// Entries

CColorButton::CColorButton() = default;

CColorButton::CColorButton(COLORREF value, BOOL automatic, BOOL other, const char16_t* label, BOOL isSelected,
                           BOOL documentColor, BOOL customBox, BOOL extra)
    : color(value),
      selected(isSelected),
      isAutomatic(automatic),
      isOther(other),
      isDocumentColor(documentColor),
      isCustomBox(customBox),
      isExtra(extra) {
  text = label ? label : u"";
  command = 0;
  showImage = FALSE;
}

CColorButton::CColorButton(const char16_t* label, BOOL documentColor) : isLabel(TRUE), isDocumentColor(documentColor) {
  text = label ? label : u"";
  command = 0;
  showImage = FALSE;
}

void CColorButton::DrawButton(CDC* dcObject, const CRect& area, CMVSImageStrip*, BOOL, BOOL customizeMode,
                              BOOL highlighted, BOOL drawBorder, BOOL) {
  const MVSUiData& ui = MVSUiData::Instance();
  const HDC dc = dcObject->GetSafeHdc();
  const bool disabled = (style & TBBS_DISABLED) != 0;
  const int d = 2 * ::GetSystemMetrics(SM_CXBORDER);
  if (!disabled && !isLabel && DrawsHotBorder() && drawBorder && !customizeMode) {
    if (selected || (style & (TBBS_PRESSED | TBBS_CHECKED))) {
      Draw3dFrame(dc, area, ui.buttonShadowColor, ui.buttonHighlightColor);
    } else if (highlighted && !(style & (TBBS_CHECKED | TBBS_INDETERMINATE))) {
      Draw3dFrame(dc, area, ui.buttonHighlightColor, ui.buttonShadowColor);
    }
  }
  CRect inner = area;
  inner.DeflateRect(d + 1, d + 1);
  if (isAutomatic || isOther || isLabel || isExtra) {
    CRect textRect = area;
    if (isAutomatic && automaticColor != CMVSColorBar::kAutomatic) {
      CRect square = inner;
      square.DeflateRect(d, d);
      square.right = square.left + square.Height();
      if (disabled) {
        DrawEtched(dc, square, ui);
      } else {
        HBRUSH brush = CreateSolidBrush(automaticColor);
        FillRect(dc, &square, brush);
        DeleteObject(brush);
        FrameIn(dc, square, ui.buttonShadowColor);
      }
      textRect.left = square.right + d;
    }
    SetTextColor(dc, disabled && !isLabel ? ui.grayTextColor : ui.buttonTextColor);
    SetBkMode(dc, TRANSPARENT);
    // The menu font in both orientations: the entries never turn their text.
    HGDIOBJ oldFont = SelectObject(dc, ui.menuFont);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (isLabel ? DT_LEFT : DT_CENTER);
    ::DrawTextW(dc, text.GetString(), -1, &textRect, format);
    SelectObject(dc, oldFont);
    if (!isAutomatic) return;
  } else if (!disabled) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &inner, brush);
    DeleteObject(brush);
  }
  if (disabled) {
    DrawEtched(dc, inner, ui);
  } else {
    FrameIn(dc, inner, ui.buttonShadowColor);
  }
}

int CColorButton::FillToolTipInfo(CWnd*, TOOLINFOW* info) {
  if (style & TBBS_DISABLED) return 0;
  CString tip = text;
  if (IsCell()) {
    const auto& names = CMVSColorMenuButton::ColorNames();
    if (const auto it = names.find(color); it != names.end()) {
      tip = it->second;
    } else {
      tip.Format(u"Hex={%02X,%02X,%02X}", GetRValue(color), GetGValue(color), GetBValue(color));
    }
  }
  info->lpszText = AfxAllocToolTipText(tip);
  return 1;
}

// ---------------------------------------------------------------------------
// The bar

BEGIN_MESSAGE_MAP(CMVSColorBar, CMVSPopupMenuBar)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
  ON_MESSAGE(WM_NCPAINT, OnNcPaint)
  ON_MESSAGE(WM_QUERYNEWPALETTE, OnPaletteChange)
  ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChange)
END_MESSAGE_MAP()

CMVSColorBar::CMVSColorBar() { SetLocked(TRUE); }

CMVSColorBar::CMVSColorBar(const CMVSColorBar& source, UINT commandId)
    : columns(source.columns),
      rowsDockedHorizontally(source.rowsDockedHorizontally),
      columnsDockedVertically(source.columnsDockedVertically),
      palette(source.palette),
      currentColor(source.currentColor),
      automaticColor(source.automaticColor),
      automaticLabel(source.automaticLabel),
      otherLabel(source.otherLabel),
      extraLabel(source.extraLabel),
      documentLabel(source.documentLabel),
      documentColors(source.documentColors),
      command(commandId),
      useSystemDialog(source.useSystemDialog) {
  SetLocked(TRUE);
}

CMVSColorBar::CMVSColorBar(const std::vector<COLORREF>& colors, COLORREF current, const char16_t* automatic,
                           const char16_t* other, const char16_t* document, const std::vector<COLORREF>& docColors,
                           int columnCount, int rowsHorizontal, int columnsVertical, COLORREF automaticValue,
                           UINT commandId, const char16_t* extra)
    : columns(columnCount),
      rowsDockedHorizontally(rowsHorizontal),
      columnsDockedVertically(columnsVertical),
      palette(colors),
      currentColor(current),
      automaticColor(automaticValue),
      automaticLabel(automatic ? automatic : u""),
      otherLabel(other ? other : u""),
      extraLabel(extra ? extra : u""),
      documentLabel(document ? document : u""),
      documentColors(docColors),
      command(commandId),
      standalone(FALSE),
      inPopup(TRUE) {
  SetLocked(TRUE);
}

BOOL CMVSColorBar::CreateColorBar(CWnd* parent, DWORD style, UINT id, HANDLE, int columnCount, int rowsHorizontal,
                                  int columnsVertical) {
  if (palette.empty()) {
    columns = columnCount;
    rowsDockedHorizontally = rowsHorizontal;
    columnsDockedVertically = columnsVertical;
    palette = CMVSColorMenuButton::DefaultPalette();
  }
  return CMVSToolBar::CreateEx(parent, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), id);
}

int CMVSColorBar::OnCreate(CREATESTRUCT* cs) {
  if (CMVSPopupMenuBar::OnCreate(cs) == -1) return -1;
  cellWidth = cellHeight = 20;
  textRowHeight = 25;
  RebuildButtons();
  return 0;
}

CMVSColorMenuButton* CMVSColorBar::OwnerButton() const {
  CMVSPopupMenu* popup = GetPopup();
  return popup ? dynamic_cast<CMVSColorMenuButton*>(popup->GetParentButton()) : nullptr;
}

HWND CMVSColorBar::MessageWindow() const {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (!owner) owner = GetBarOwner();
  return owner ? owner : ::GetParent(m_hWnd);
}

BOOL CMVSColorBar::IsFloatingBar() const { return standalone && IsFloating(); }

BOOL CMVSColorBar::HasEntry(BOOL CColorButton::*flag) const {
  for (int i = 0; i < GetButtonCount(); ++i) {
    const auto* entry = dynamic_cast<const CColorButton*>(GetButton(i));
    if (entry && entry->*flag) return TRUE;
  }
  return FALSE;
}

void CMVSColorBar::RebuildButtons() {
  if (!m_hWnd) return;
  RemoveAllButtons();
  BOOL matched = FALSE;
  const auto add = [this](std::unique_ptr<CColorButton> entry) {
    entry->automaticColor = automaticColor;
    InsertButton(std::move(entry));
  };
  if (!automaticLabel.IsEmpty()) {
    add(std::make_unique<CColorButton>(automaticColor, TRUE, FALSE, automaticLabel.GetString(),
                                       currentColor == kAutomatic));
    matched = currentColor == kAutomatic;
  }
  for (COLORREF value : palette) {
    const BOOL same = value == currentColor;
    add(std::make_unique<CColorButton>(value, FALSE, FALSE, nullptr, same));
    if (same) matched = TRUE;
  }
  if (!documentLabel.IsEmpty() && !documentColors.empty()) {
    InsertSeparator();
    add(std::make_unique<CColorButton>(documentLabel.GetString(), TRUE));
    for (COLORREF value : documentColors) {
      add(std::make_unique<CColorButton>(value, FALSE, FALSE, nullptr, !matched && value == currentColor, TRUE));
    }
  }
  if (!otherLabel.IsEmpty()) {
    InsertSeparator();
    add(std::make_unique<CColorButton>(kAutomatic, FALSE, TRUE, otherLabel.GetString(), FALSE));
    add(std::make_unique<CColorButton>(currentColor, FALSE, FALSE, nullptr, !matched, FALSE, TRUE));
  }
  if (!extraLabel.IsEmpty()) {
    InsertSeparator();
    add(std::make_unique<CColorButton>(kAutomatic, FALSE, FALSE, extraLabel.GetString(), FALSE, FALSE, FALSE, TRUE));
    add(std::make_unique<CColorButton>(currentColor, FALSE, FALSE, nullptr, !matched, FALSE, FALSE, TRUE));
  }
}

CSize CMVSColorBar::CalcSize(BOOL vertDock) {
  const int n = static_cast<int>(palette.size());
  int cols = 0, rows = 0;
  const BOOL docked = standalone && !IsFloating() && m_hWnd;
  if (n >= 60 && n % 10 == 0) {
    cols = 10;
    rows = n / 10;
  } else if (docked && !vertDock && rowsDockedHorizontally > 0) {
    rows = rowsDockedHorizontally;
    cols = (n + rows - 1) / rows;
  } else {
    if (docked && vertDock && columnsDockedVertically > 0) {
      cols = columnsDockedVertically;
    } else {
      cols = columns > 0 ? columns : static_cast<int>(std::sqrt(static_cast<double>(n))) + 1;
    }
    rows = (n + cols - 1) / cols;
  }
  const BOOL hasAutomatic = !automaticLabel.IsEmpty(), hasOther = !otherLabel.IsEmpty();
  int height = rows * cellHeight;
  if (hasAutomatic) {
    height += textRowHeight;
  } else if (hasOther) {
    height += 4;
  }
  if (hasOther) height += textRowHeight;
  if (!extraLabel.IsEmpty()) height += textRowHeight + 4;
  if (!documentLabel.IsEmpty() && !documentColors.empty() && (inPopup || IsFloatingBar())) {
    const int documentRows = (static_cast<int>(documentColors.size()) + cols - 1) / cols;
    height += documentRows * cellHeight + textRowHeight + 8;
  }
  return CSize(cols * cellWidth + 8, height + 8);
}

void CMVSColorBar::PlaceButtons() {
  if (!m_hWnd) return;
  CRect area;
  GetClientRect(&area);
  area.DeflateRect(4, 4);
  int x = area.left, y = area.top;
  BOOL showCustom = automaticLabel.IsEmpty() || currentColor != kAutomatic;
  bool previousSeparator = false;
  const BOOL showDocument = inPopup || IsFloatingBar();
  for (int i = 0; i < GetButtonCount(); ++i) {
    CMVSToolbarButton* button = GetButton(i);
    const CRect before = button->rect;
    auto* entry = dynamic_cast<CColorButton*>(button);
    if (button->IsSeparator()) {
      if (previousSeparator) {
        button->rect.SetRectEmpty();
      } else {
        if (x > area.left) {
          y += cellHeight + 4;
          x = area.left;
        }
        button->rect = CRect(area.left, y, area.right, y + 2);
        y += 4;
      }
      previousSeparator = true;
    } else if (!entry) {
      previousSeparator = false;
      continue;
    } else if (entry->isDocumentColor && !showDocument) {
      entry->rect.SetRectEmpty();
      previousSeparator = false;
    } else if (entry->isAutomatic || entry->isOther || entry->isLabel || entry->isExtra) {
      if (x > area.left) {
        y += cellHeight;
        x = area.left;
      }
      if (entry->isOther && showCustom) {
        entry->rect = CRect(area.left, y, area.right - cellWidth, y + textRowHeight - 2);
        y += (textRowHeight - cellHeight - 2) / 2;
        x = area.right - cellWidth;
      } else {
        entry->rect = CRect(area.left, y, area.right, y + textRowHeight - 2);
        y += textRowHeight - 2;
        x = area.left;
      }
      if (entry->isOther) entry->rect.DeflateRect(2, 2);
      previousSeparator = false;
    } else {
      if (x + cellWidth > area.right) {
        y += cellHeight;
        x = area.left;
      }
      if (entry->isCustomBox && !showCustom) {
        entry->rect.SetRectEmpty();
      } else {
        entry->rect = CRect(x, y, x + cellWidth, y + cellHeight);
        x += cellWidth;
      }
      if (!entry->isCustomBox && entry->color == currentColor) showCustom = FALSE;
      previousSeparator = false;
    }
    if (button->rect != before) button->OnRectChanged();
  }
}

void CMVSColorBar::DoPaint(CDC* dc) { CMVSToolBar::DoPaint(dc); }

INT_PTR CMVSColorBar::OnToolHitTest(CPoint point, TOOLINFOW* info) const {
  if (!showTooltips) return -1;
  const int index = HitTest(point);
  auto* entry = index >= 0 ? dynamic_cast<CColorButton*>(GetButton(index)) : nullptr;
  if (!entry) return -1;
  // Every entry tells its own tip; one that tells none has none (a disabled
  // entry gets no command tip in its place).
  TOOLINFOW scratch{};
  TOOLINFOW* record = info ? info : &scratch;
  if (entry->FillToolTipInfo(const_cast<CMVSColorBar*>(this), record) == 0) return -1;
  const INT_PTR hit = FinishFilledToolInfo(index, record);
  if (!info) std::free(scratch.lpszText);
  return hit;
}

void CMVSColorBar::SetColor(COLORREF color) {
  if (color == currentColor) return;
  currentColor = color;
  if (!m_hWnd) return;
  const bool automatic = color == kAutomatic;
  bool needCustom = !(automaticColor != kAutomatic && automatic);
  bool customShown = false;
  for (int i = 0; i < GetButtonCount(); ++i) {
    auto* entry = dynamic_cast<CColorButton*>(GetButton(i));
    if (!entry || entry->IsSeparator() || entry->isOther || entry->isLabel || entry->isExtra) continue;
    if (entry->selected) {
      entry->selected = FALSE;
      InvalidateButton(i);
    }
    if (entry->isCustomBox) {
      entry->color = color;
      entry->selected = TRUE;
      InvalidateButton(i);
      customShown = !entry->rect.IsRectEmpty();
      continue;
    }
    if (automatic) {
      if (entry->isAutomatic) {
        entry->selected = TRUE;
        InvalidateButton(i);
      }
    } else if ((entry->isAutomatic ? entry->automaticColor : entry->color) == color) {
      entry->selected = TRUE;
      needCustom = false;
      InvalidateButton(i);
    }
  }
  if (customShown != needCustom) {
    PlaceButtons();
    Invalidate();
  }
  UpdateWindow();
}

BOOL CMVSColorBar::InvokeExtraCommand() {
  CMVSColorMenuButton* owner = OwnerButton();
  return owner ? owner->OpenExtraDialog() : FALSE;
}

BOOL CMVSColorBar::OpenColorDialog(COLORREF initial, COLORREF& result) {
  if (CMVSColorMenuButton* owner = OwnerButton()) return owner->RunColorDialog(initial, result);
  if (useSystemDialog) {
    static COLORREF custom[16] = {};
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = m_hWnd;
    choose.rgbResult = initial;
    choose.lpCustColors = custom;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    if (!ChooseColorW(&choose)) return FALSE;
    result = choose.rgbResult;
    return TRUE;
  }
  CMVSColorDialog dialog(initial, 0, this);
  if (dialog.DoModal() != IDOK) return FALSE;
  result = dialog.GetColor();
  return TRUE;
}

BOOL CMVSColorBar::OnButtonCommand(CMVSToolbarButton* button) {
  auto* entry = dynamic_cast<CColorButton*>(button);
  if (!entry) return FALSE;
  CMVSColorMenuButton* owner = OwnerButton();
  COLORREF chosen = kAutomatic;
  const HWND self = m_hWnd;
  if (entry->isLabel) return FALSE;
  if (entry->isOther || entry->isExtra) {
    SetSendingCommand(TRUE);
    if (CMVSPopupMenu* popup = GetPopup()) popup->ShowWindow(SW_HIDE);
    BOOL accepted;
    COLORREF picked = kAutomatic;
    if (entry->isOther) {
      accepted = OpenColorDialog(currentColor == kAutomatic ? automaticColor : currentColor, picked);
    } else {
      accepted = InvokeExtraCommand();
    }
    if (!::IsWindow(self)) return TRUE;  // the dialog took the bar with it
    SetSendingCommand(FALSE);
    if (entry->isOther) {
      if (!accepted) {
        if (owner) {
          SendCommand(0);
        } else {
          ::SetFocus(::GetAncestor(m_hWnd, GA_ROOT));
        }
        return TRUE;
      }
      chosen = picked;
    }
    // The extra entry reports automatic, whatever its dialog did.
  } else if (!entry->isAutomatic) {
    chosen = entry->color;
  }
  if (owner) {
    owner->SelectColor(chosen, TRUE);
    SendCommand(owner->command);
    return TRUE;
  }
  SetColor(chosen);
  std::vector<CMVSToolbarButton*> same;
  CMVSToolBar::GetCommandButtons(command, same);
  for (CMVSToolbarButton* other : same) {
    if (auto* colorButton = dynamic_cast<CMVSColorMenuButton*>(other)) colorButton->SelectColor(chosen, FALSE);
  }
  if (HWND target = MessageWindow()) ::SendMessageW(target, WM_COMMAND, command, 0);
  if (!::IsWindow(self)) return TRUE;
  ::SetFocus(::GetAncestor(m_hWnd, GA_ROOT));
  return TRUE;
}

BOOL CMVSColorBar::OnKey(UINT key) {
  if (key == VK_RETURN && GetHotIndex() >= 0) {
    if (HWND target = MessageWindow()) ::SendMessageW(target, WM_SETMESSAGESTRING, kIdleMessage, 0);
    OnButtonCommand(GetButton(GetHotIndex()));
    return TRUE;
  }
  return CMVSPopupMenuBar::OnKey(key);
}

void CMVSColorBar::ShowCommandPrompt(UINT) {
  if (HWND target = MessageWindow()) ::SendMessageW(target, WM_SETMESSAGESTRING, command, 0);
}

void CMVSColorBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  if (command != 0 && command != static_cast<UINT>(-1) && target) {
    // Records what the command's update handler says.
    class Probe : public CCmdUI {
     public:
      void Enable(BOOL on) override {
        state = on;
        m_bEnableChanged = TRUE;
      }
      BOOL state = TRUE;
    } probe;
    probe.m_nID = command;
    probe.m_pOther = this;
    const BOOL answered = probe.DoUpdate(target, FALSE);
    BOOL now;
    if (answered || probe.m_bEnableChanged) {
      now = probe.state;
    } else if (disableIfNoHandler) {
      AFX_CMDHANDLERINFO info{};
      now = target->OnCmdMsg(command, CN_COMMAND, nullptr, &info);
    } else {
      now = FALSE;
    }
    if (now != enabled) {
      enabled = now;
      for (int i = 0; i < GetButtonCount(); ++i) {
        if (auto* entry = dynamic_cast<CColorButton*>(GetButton(i))) {
          if (enabled) {
            entry->style &= ~TBBS_DISABLED;
          } else {
            entry->style |= TBBS_DISABLED;
          }
        }
      }
      Invalidate();
      UpdateWindow();
    }
  }
  CMVSToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
}

void CMVSColorBar::OnLButtonDown(UINT flags, CPoint point) {
  if (customizeMode && HitTest(point) >= 0) return;
  CMVSPopupMenuBar::OnLButtonDown(flags, point);
}

void CMVSColorBar::OnLButtonUp(UINT flags, CPoint point) {
  if (customizeMode) return;
  if (!inPopup) {
    // Outside a popup the release over an entry is its press as well.
    const int index = HitTest(point);
    if (index >= 0) m_pressedIndex = index;
    CMVSToolBar::OnLButtonUp(flags, point);
    return;
  }
  CMVSPopupMenuBar::OnLButtonUp(flags, point);
}

void CMVSColorBar::OnMouseMove(UINT flags, CPoint point) {
  if (customizeMode) return;
  CMVSPopupMenuBar::OnMouseMove(flags, point);
}

void CMVSColorBar::OnLButtonDblClk(UINT flags, CPoint point) {
  if (customizeMode) return;
  CMVSToolBar::OnLButtonDblClk(flags, point);
}

LRESULT CMVSColorBar::OnNcCalcSize(WPARAM, LPARAM) { return standalone ? Default() : 0; }
LRESULT CMVSColorBar::OnNcPaint(WPARAM, LPARAM) { return standalone ? Default() : 0; }

LRESULT CMVSColorBar::OnPaletteChange(WPARAM wParam, LPARAM) {
  if (reinterpret_cast<HWND>(wParam) != m_hWnd) Invalidate();
  return 0;
}

void CMVSColorBar::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(columns) << static_cast<std::int32_t>(rowsDockedHorizontally)
       << static_cast<std::int32_t>(columnsDockedVertically) << static_cast<std::int32_t>(automaticColor);
    ar << automaticLabel << otherLabel << documentLabel;
    ar << static_cast<std::int32_t>(standalone) << static_cast<std::int32_t>(command)
       << static_cast<std::int32_t>(useSystemDialog);
    ar << static_cast<std::int32_t>(palette.size());
    for (COLORREF value : palette) ar << static_cast<std::int32_t>(value);
    return;
  }
  std::int32_t cols = 0, rows = 0, vertical = 0, automatic = 0, isStandalone = 0, cmd = 0, system = 0, count = 0;
  ar >> cols >> rows >> vertical >> automatic;
  columns = cols;
  rowsDockedHorizontally = rows;
  columnsDockedVertically = vertical;
  automaticColor = static_cast<COLORREF>(automatic);
  ar >> automaticLabel >> otherLabel >> documentLabel;
  ar >> isStandalone >> cmd >> system;
  standalone = isStandalone ? TRUE : FALSE;
  command = static_cast<UINT>(cmd);
  useSystemDialog = system ? TRUE : FALSE;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  // Grown one read at a time: a damaged count runs into the end of the data.
  std::vector<COLORREF> read;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t value = 0;
    ar >> value;
    read.push_back(static_cast<COLORREF>(value));
  }
  palette = std::move(read);
  RebuildButtons();
  PlaceButtons();
}

// ---------------------------------------------------------------------------
// The popup

BEGIN_MESSAGE_MAP(CColorPopup, CMVSPopupMenu)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CColorPopup::CColorPopup(const std::vector<COLORREF>& colors, COLORREF current, const char16_t* automatic,
                         const char16_t* other, const char16_t* document, const std::vector<COLORREF>& docColors,
                         int columnCount, int rowsHorizontal, int columnsVertical, COLORREF automaticValue,
                         UINT commandId, const char16_t* extra)
    : CMVSPopupMenu(std::make_unique<CMVSColorBar>(colors, current, automatic, other, document, docColors,
                                                   columnCount, rowsHorizontal, columnsVertical, automaticValue,
                                                   commandId, extra)) {}

int CColorPopup::OnCreate(CREATESTRUCT* cs) {
  if (CMVSToolBar::customizeMode) return -1;
  if (CMiniFrameWnd::OnCreate(cs) == -1) return -1;
  m_bAutoDelete = TRUE;
  DWORD style = WS_CHILD | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_HIDE_INPLACE | CBRS_TOOLTIPS |
                CBRS_FLYBY;
  if (MVSMenuOptions::animationType == 0) style |= WS_VISIBLE;
  if (!GetColorBar()->CreateColorBar(this, style, 1)) return -1;
  GetColorBar()->SetBarOwner(::GetParent(m_hWnd));
  if (!NotifyFrame(GetTopLevelFrame(), this)) return -1;
  RecalcLayout();
  return 0;
}

CMVSToolBar* CColorPopup::CreateTearOffBar(CFrameWnd* frame, UINT barId, const char16_t* caption) {
  auto* owner = dynamic_cast<CMVSColorMenuButton*>(GetParentButton());
  if (!owner || !frame) return nullptr;
  auto bar = std::make_unique<CMVSColorBar>(*GetColorBar(), owner->command);
  if (!bar->CreateColorBar(frame, WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM |
                                      CBRS_HIDE_INPLACE,
                           barId)) {
    return nullptr;
  }
  bar->SetWindowText(caption);
  bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  bar->m_bAutoDelete = TRUE;
  return bar.release();
}
