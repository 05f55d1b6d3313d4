#include "uiframework/mvs_toolbar_button.h"

#include <unistd.h>

#include <algorithm>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_wnd.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/mvs_user_tools.h"

IMPLEMENT_SERIAL(CMVSToolbarButton, CObject, VERSIONABLE_SCHEMA | 1)

BOOL CMVSToolbarButton::wrapTextLabels = TRUE;

namespace {

// The user tool bound to the command, which draws its program's icon in
// place of the strip image; null without one.
const CMVSUserTool* ToolOfCommand(UINT command) {
  MVSUserToolsManager* tools = MVSUserToolsManager::Instance();
  return tools ? tools->FindTool(command) : nullptr;
}

SIZE TextExtent(HDC dc, const CString& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
  return size;
}

}  // namespace

CMVSToolbarButton::CMVSToolbarButton() = default;

CMVSToolbarButton::CMVSToolbarButton(UINT commandId, int image, const char16_t* label, BOOL user,
                                     BOOL lockedButton) {
  command = commandId;
  userImage = user;
  locked = lockedButton;
  AssignImage(image);
  text = label ? label : u"";
  if (command != 0 && !locked) {
    if (image == -1) {
      const int bound = CMVSToolBar::GetCommandImage(command, userImage);
      if (userImage) {
        userImageIndex = bound;
      } else {
        imageIndex = bound;
      }
    } else {
      CMVSToolBar::SetCommandImage(command, image, userImage);
    }
  }
}

CMVSToolbarButton::~CMVSToolbarButton() = default;

CString CMVSToolbarButton::StripMnemonics(const CString& source) {
  std::u16string out;
  const std::u16string& in = source.Str();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'&') {
      if (i + 1 < in.size() && in[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += in[i];
  }
  return CString(std::move(out));
}

BOOL CMVSToolbarButton::CanDropOnBar(CMVSToolBar*) const { return TRUE; }

void CMVSToolbarButton::AssignFrom(const CMVSToolbarButton& source) {
  command = source.command;
  locked = source.locked;
  userImage = source.userImage;
  style = source.style;
  AssignImage(source.EffectiveImage());
  text = source.text;
  showText = source.showText;
  showImage = source.showImage;
  wrapAfter = source.wrapAfter;
  fromCommandList = FALSE;
}

void CMVSToolbarButton::AssignImage(int image) {
  if (IsSeparator()) {
    imageIndex = image;
    return;
  }
  if (userImage) {
    userImageIndex = image;
  } else {
    imageIndex = image;
  }
  if (!locked && command != 0) {
    if (image != -1) {
      CMVSToolBar::SetCommandImage(command, image, userImage);
    } else {
      imageIndex = CMVSToolBar::GetCommandImage(command, FALSE);
      userImageIndex = CMVSToolBar::GetCommandImage(command, TRUE);
      if (imageIndex == -1) userImage = userImage ? FALSE : TRUE;
    }
  }
  if (EffectiveImage() < 0) {
    showImage = FALSE;
    showText = TRUE;
  }
}

SIZE CMVSToolbarButton::ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) {
  if (IsSeparator()) {
    const int width = imageIndex > 0 ? imageIndex : 8;
    return horizontal ? SIZE{width, defaultSize.cy} : SIZE{defaultSize.cx, 8};
  }
  SIZE size = defaultSize;
  if (!showImage || EffectiveImage() < 0) {
    if (horizontal) {
      size.cx = 0;
    } else {
      size.cy = 0;
    }
  }
  labelWidth = labelHeight = 0;
  if (text.IsEmpty() || !dc) return size;
  if (textBelow && horizontal) {
    CRect measure(0, 0, defaultSize.cx * 3, defaultSize.cy);
    UINT format = DT_CALCRECT | DT_CENTER;
    if (wrapTextLabels) format |= DT_WORDBREAK;
    DrawTextW(dc->GetSafeHdc(), text, text.GetLength(), &measure, format);
    labelWidth = measure.Width() + 6;
    labelHeight = measure.Height();
    size.cx = std::max<LONG>(size.cx, labelWidth) + 12;
    size.cy += labelHeight + 6;
  } else if (showText) {
    const SIZE extent = TextExtent(dc->GetSafeHdc(), StripMnemonics(text));
    if (horizontal) {
      size.cx += extent.cx + 9;
    } else {
      size.cy += extent.cx + 9;
    }
  }
  return size;
}

void CMVSToolbarButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip* images, BOOL horizontal,
                                   BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) {
  HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  // A custom image the user gave the command wins over the button's own picture.
  const SIZE own = (userImage && userImageIndex >= 0) ? SIZE{0, 0} : GetOwnImageSize();
  const BOOL ownImage = (showImage && own.cx > 0 && own.cy > 0) ? TRUE : FALSE;
  const SIZE strip = ownImage ? own : images ? images->GetDrawSize() : SIZE{0, 0};
  const int W = strip.cx, H = strip.cy;
  const BOOL checkedLook = (style & (TBBS_CHECKED | TBBS_INDETERMINATE)) ? TRUE : FALSE;

  if (!customizeMode && !highlighted && checkedLook) {
    CRect inner = area;
    inner.DeflateRect(2 * GetSystemMetrics(SM_CXBORDER), 2 * GetSystemMetrics(SM_CYBORDER));
    ui.FillCheckedRect(hdc, inner);
  }

  const CString label = StripMnemonics(text);
  const BOOL labelsBelow = (textBelow && horizontal) ? TRUE : FALSE;
  int textWidth = 0;
  if (showText && !text.IsEmpty() && !labelsBelow) textWidth = TextExtent(hdc, label).cx + 6;

  int areaWidth = area.Width(), areaHeight = area.Height();
  if (horizontal && !labelsBelow) {
    areaWidth -= textWidth;
  } else if (labelsBelow) {
    areaHeight = H + 6;
  } else {
    areaHeight -= textWidth;
  }

  int imageY = (areaHeight - H + 1) / 2;
  int imageX = (areaWidth - W - 1) / 2;
  int textX = 3, textY = 3;
  if (showText && !text.IsEmpty() && !labelsBelow) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(hdc, &metrics);
    if (horizontal) {
      textY = (areaHeight - metrics.tmHeight - 1) / 2;
    } else {
      textX = (areaWidth - metrics.tmHeight + 1) / 2;
    }
  }

  const BOOL pressed = (style & (TBBS_CHECKED | TBBS_PRESSED)) ? TRUE : FALSE;
  if (pressed && !customizeMode) {
    ++imageX;
    ++imageY;
    ++textY;
    textX += horizontal ? 1 : -1;
  }

  BOOL textDisabled = FALSE;
  const BOOL disabledStyle = (style & TBBS_DISABLED) ? TRUE : FALSE;
  const BOOL drawImage = (ownImage || (showImage && EffectiveImage() >= 0 && images)) ? TRUE : FALSE;
  if (customizeMode) {
    textDisabled = IsCustomizable() ? FALSE : TRUE;
  } else {
    textDisabled = disabledStyle;
  }
  const CMVSUserTool* tool = userImage ? nullptr : ToolOfCommand(command);
  if (ownImage) {
    DrawOwnImage(hdc, area.left + imageX, area.top + imageY);
  } else if (drawImage && tool) {
    tool->DrawIcon(hdc, CRect(area.left + imageX, area.top + imageY, area.left + imageX + W, area.top + imageY + H));
  } else if (drawImage) {
    const int x = area.left + imageX, y = area.top + imageY;
    const BOOL pressedNow = (style & TBBS_PRESSED) ? TRUE : FALSE;
    if (pressedNow || !disabledStyle || customizeMode) images->Draw(hdc, x, y, EffectiveImage());
    if (!customizeMode && !pressedNow) {
      const BOOL light = (greyDisabled && checkedLook && !highlighted) ? TRUE : FALSE;
      const BOOL disabledForm = (greyDisabled && textDisabled) ? TRUE : FALSE;
      images->Draw(hdc, x, y, EffectiveImage(), light, disabledForm,
                   light && (style & TBBS_INDETERMINATE) ? TRUE : FALSE);
    }
  }

  if (labelsBelow || (showText && !text.IsEmpty())) {
    COLORREF color = ui.buttonTextColor;
    if (textDisabled) {
      color = ui.grayTextColor;
    } else if (highlighted) {
      color = CMVSToolBar::GetHighlightTextColor();
    }
    const COLORREF oldColor = SetTextColor(hdc, color);
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    if (labelsBelow) {
      CRect box((area.left + area.right - labelWidth) / 2 + textX, area.top + textY + H + 3,
                (area.left + area.right + labelWidth) / 2, area.bottom);
      UINT format = DT_CENTER;
      if (wrapTextLabels) format |= DT_WORDBREAK;
      DrawTextW(hdc, text, text.GetLength(), &box, format);
    } else if (horizontal) {
      if (drawImage) textX += W + 3;
      CRect box(area.left + textX + 3, area.top + textY, area.right, area.bottom);
      DrawTextW(hdc, text, text.GetLength(), &box, DT_SINGLELINE);
    } else {
      const int c = textY + (drawImage ? H + 3 : 0);
      CRect box(area.right - textX, area.top + c + 3, area.right, area.top + 3 * c);
      DrawTextW(hdc, label, label.GetLength(), &box, DT_SINGLELINE | DT_NOCLIP);
      // Rotated text does not underline: the mnemonic gets a drawn line.
      const int amp = text.Find(u'&');
      if (amp >= 0 && amp + 1 < text.GetLength()) {
        CRect before(0, 0, 0, 0), through(0, 0, 0, 0);
        const CString head = text.Left(amp);
        const CString upTo = text.Left(amp) + text.Mid(amp + 1, 1);
        DrawTextW(hdc, head, head.GetLength(), &before, DT_CALCRECT | DT_SINGLELINE);
        DrawTextW(hdc, upTo, upTo.GetLength(), &through, DT_CALCRECT | DT_SINGLELINE);
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HGDIOBJ oldPen = SelectObject(hdc, pen);
        const int x = area.left + 2;
        MoveToEx(hdc, x, box.top + before.Width(), nullptr);
        LineTo(hdc, x, box.top + through.Width());
        SelectObject(hdc, oldPen);
        DeleteObject(pen);
      }
    }
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColor);
  }

  if (!customizeMode && DrawsHotBorder() && drawBorder) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (pressed) {
      Draw3dRect(hdc, &area, shadow, light);
    } else if (highlighted && !(style & (TBBS_CHECKED | TBBS_DISABLED | TBBS_INDETERMINATE))) {
      Draw3dRect(hdc, &area, light, shadow);
    }
  }
}

BOOL CMVSToolbarButton::HandleClick(CWnd*, BOOL) { return FALSE; }
BOOL CMVSToolbarButton::HandleClickRelease() { return FALSE; }
void CMVSToolbarButton::AttachToParent(CWnd*) {}

BOOL CMVSToolbarButton::TransferToMenuButton(CMVSToolbarButton& target) const {
  if (text.IsEmpty() && command != 0) {
    if (const std::u16string* prompt = mv::FindStringResource(command)) {
      const std::size_t newline = prompt->find(u'\n');
      if (newline != std::u16string::npos) target.text = CString(prompt->substr(newline + 1));
    }
  }
  return TRUE;
}

void CMVSToolbarButton::OnRectChanged() {}
void CMVSToolbarButton::OnWidthChanged(int) {}
HWND CMVSToolbarButton::GetControlWindow() const { return nullptr; }
BOOL CMVSToolbarButton::CanStretch() const { return FALSE; }
BOOL CMVSToolbarButton::HandleControlNotify(UINT) { return FALSE; }
void CMVSToolbarButton::SyncWithCommandButtons() {}
HBRUSH CMVSToolbarButton::GetControlBrush(CDC*, UINT) { return nullptr; }
void CMVSToolbarButton::HandleDoubleClick(CWnd*) {}
BOOL CMVSToolbarButton::IsStorable() const { return TRUE; }
BOOL CMVSToolbarButton::DrawsHotBorder() const { return TRUE; }
void CMVSToolbarButton::CancelPopup() {}
BOOL CMVSToolbarButton::IsCustomizable() const { return IsNonCustomizableCommand(command) ? FALSE : TRUE; }
BOOL CMVSToolbarButton::HandleHelpClick(CWnd*) { return FALSE; }
BOOL CMVSToolbarButton::IsPopupOpen() const { return FALSE; }
BOOL CMVSToolbarButton::PrepareForDrag() { return TRUE; }

int CMVSToolbarButton::FillToolTipInfo(CWnd* parent, TOOLINFOW* info) {
  CMVSFrameHooks* hooks = mv::FrameHooksFor(parent);
  return hooks ? hooks->OnFillToolTipInfo(this, info) : 0;
}
void CMVSToolbarButton::SaveMenuCustomization() {}
void CMVSToolbarButton::ShowControl(BOOL) {}
CRect CMVSToolbarButton::GetRedrawRect() const { return rect; }
void CMVSToolbarButton::ApplyStyle(UINT newStyle) { style = newStyle; }
void CMVSToolbarButton::ShowAsRadio() {}

int CMVSToolbarButton::DrawListItem(CDC* dc, const CRect& row, BOOL selected) {
  HDC hdc = dc->GetSafeHdc();
  CMVSImageStrip* strip = userImage ? CMVSToolBar::userImages : &CMVSToolBar::GetStandardImages();
  const SIZE image = CMVSToolBar::GetStandardImages().GetImageSize();
  const int column = image.cx + 6;
  const CMVSUserTool* tool = userImage ? nullptr : ToolOfCommand(command);
  if (EffectiveImage() >= 0 && strip && tool) {
    tool->DrawIcon(hdc, CRect(row.left, row.top, row.left + column, row.bottom));
  } else if (EffectiveImage() >= 0 && strip) {
    MVSImageDrawState state;
    if (strip->PrepareDraw(state)) {
      CRect imageRect(row.left, row.top, row.left + column, row.bottom);
      DrawButton(dc, imageRect, strip, TRUE, TRUE, selected, TRUE, TRUE);
      strip->EndDraw(state);
    }
  }
  int used = column;
  if (!text.IsEmpty()) {
    CRect textRect(row.left + column, row.top, row.right, row.bottom);
    FillRect(hdc, &textRect, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : MVSUiData::Instance().buttonFaceBrush);
    const COLORREF oldColor = SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    CRect drawRect = textRect;
    DrawTextW(hdc, text, text.GetLength(), &drawRect, DT_SINGLELINE | DT_VCENTER);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColor);
    const int extent = TextExtent(hdc, text).cx;
    used += std::min<int>(extent, std::max<int>(0, textRect.Width()));
  }
  if (selected) DrawFocusRect(hdc, &row);
  return used;
}

BOOL CMVSToolbarButton::IsNonCustomizableCommand(UINT cmd) {
  if (cmd >= 57616 && cmd <= 57631) return TRUE;  // recently used files
  if (cmd >= 61440 && cmd <= 61935) return TRUE;  // system commands
  if (static_cast<std::int32_t>(cmd) > 65279) return TRUE;
  if (cmd >= 57872 && cmd <= 57887) return TRUE;  // OLE verbs
  return FALSE;
}

void CMVSToolbarButton::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<std::uint32_t>(command) << static_cast<std::uint32_t>(style)
       << static_cast<std::int32_t>(EffectiveImage());
    ar << text;
    ar << static_cast<std::int32_t>(userImage) << static_cast<std::int32_t>(fromCommandList)
       << static_cast<std::int32_t>(showText) << static_cast<std::int32_t>(showImage);
    return;
  }
  std::uint32_t cmd = 0, bits = 0;
  std::int32_t image = -1, user = 0, fromList = 0, withText = 0, withImage = 0;
  ar >> cmd >> bits >> image;
  CString label;
  ar >> label;
  ar >> user >> fromList >> withText >> withImage;
  command = cmd;
  style = bits;
  text = label;
  userImage = user ? TRUE : FALSE;
  fromCommandList = fromList ? TRUE : FALSE;
  showText = withText ? TRUE : FALSE;
  showImage = withImage ? TRUE : FALSE;
  AssignImage(image);
}
