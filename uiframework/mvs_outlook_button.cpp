#include "uiframework/mvs_outlook_button.h"

#include <algorithm>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/gdi/gdi.h"
#include "uiframework/mvs_draw_manager.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_tabbed_pane.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_SERIAL(CMVSOutlookBar, CMVSToolBar, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CMVSOutlookButton, CMVSToolbarButton, 1)
IMPLEMENT_SERIAL(CMVSOutlookBarPage, CObject, 1)

namespace {

constexpr int kImageMargin = 5;  // picture to the button's top (vertical bar) or left edge
constexpr int kLabelGap = 2;     // picture to label
constexpr int kExtraSpace = 10;
constexpr int kDarkenPercent = 85;

// The label's extent when word-wrapped within `width` (at least one pixel).
CSize MeasureWrapped(HDC dc, const CString& label, int width, int height) {
  CRect box(0, 0, std::max(1, width), height);
  DrawTextW(dc, label, label.GetLength(), &box, DT_CALCRECT | DT_WORDBREAK);
  return CSize(box.Width(), box.Height());
}

}  // namespace

CMVSOutlookButton::CMVSOutlookButton(UINT commandId, int image, const char16_t* label, BOOL user) {
  command = commandId;
  userImage = user;
  AssignImage(image);
  text = label ? label : u"";
  showText = TRUE;
}

void CMVSOutlookButton::Serialize(CArchive& ar) {
  CMVSToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    if (StoredVersionAtLeast(4, 71)) ar << static_cast<std::uint32_t>(pageId);
    return;
  }
  std::uint32_t page = 0;
  if (StoredVersionAtLeast(4, 71)) ar >> page;
  pageId = page;
}

BOOL CMVSOutlookButton::CanDropOnBar(CMVSToolBar* bar) const {
  return dynamic_cast<CMVSOutlookBar*>(bar) != nullptr ? TRUE : FALSE;
}

void CMVSOutlookButton::AttachToParent(CWnd* parent) { owningBar = dynamic_cast<CMVSOutlookBar*>(parent); }

void CMVSOutlookButton::AssignImage(int image) {
  if (userImage) {
    userImageIndex = image;
  } else {
    imageIndex = image;
  }
}

SIZE CMVSOutlookButton::ComputeSize(CDC* dc, SIZE defaultSize, BOOL horizontal) {
  CSize label(0, 0);
  const bool measured = dc && showText && !text.IsEmpty();
  if (horizontal) {
    // From one pixel wide: the width of the longest word.
    if (measured) label = MeasureWrapped(dc->GetSafeHdc(), text, 1, defaultSize.cy);
    textOnOneLine = TRUE;
    return SIZE{defaultSize.cx + label.cx + kExtraSpace,
                std::max<LONG>(minHeight, std::min<LONG>(defaultSize.cy, label.cy))};
  }
  if (measured) {
    SIZE spaces{0, 0};
    GetTextExtentPoint32W(dc->GetSafeHdc(), u"   ", 3, &spaces);
    label = MeasureWrapped(dc->GetSafeHdc(), text, defaultSize.cx - spaces.cx, 0);
  }
  textOnOneLine = label.cx <= defaultSize.cx ? TRUE : FALSE;
  return SIZE{std::max<LONG>(minWidth, std::min<LONG>(defaultSize.cx, label.cx)),
              defaultSize.cy + label.cy + kExtraSpace};
}

void CMVSOutlookButton::DrawButton(CDC* dc, const CRect& area, CMVSImageStrip* images, BOOL horizontal,
                                   BOOL customizeMode, BOOL highlighted, BOOL, BOOL greyDisabledImages) {
  HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  const BOOL hasImage = (showImage && EffectiveImage() >= 0 && images) ? TRUE : FALSE;
  const SIZE strip = hasImage ? images->GetDrawSize() : SIZE{0, 0};
  const int W = strip.cx, H = strip.cy;
  const BOOL barGreysDisabled = owningBar ? owningBar->greyDisabled : greyDisabledImages;
  const BOOL disabled = (style & TBBS_DISABLED) ? TRUE : FALSE;
  const BOOL pressed = (style & TBBS_PRESSED) ? TRUE : FALSE;
  const BOOL checked = (style & TBBS_CHECKED) ? TRUE : FALSE;

  CPoint image = horizontal ? CPoint(area.left + kImageMargin, area.top + (area.Height() - H) / 2)
                            : CPoint(area.left + (area.Width() - W) / 2, area.top + kImageMargin);
  CRect frame = area;
  if (hasImage) {
    frame = CRect(image.x, image.y, image.x + W, image.y + H);
    frame.InflateRect(2, 2);
  }
  if (highlighted && !customizeMode && owningBar && owningBar->darkenOnHighlight) {
    MVSDrawManager(hdc).ShadeRect(frame, kDarkenPercent);
  }
  if (hasImage) {
    const CPoint at = (!customizeMode && highlighted && pressed) ? CPoint(image.x + 1, image.y + 1) : image;
    images->Draw(hdc, at.x, at.y, EffectiveImage(), FALSE, disabled && !barGreysDisabled);
  }
  if (!customizeMode && (highlighted || pressed || checked)) {
    const COLORREF dark = ui.darkShadowColor, light = ui.buttonHighlightColor;
    if ((pressed && highlighted) || checked) {
      Draw3dRect(hdc, &frame, dark, light);
    } else {
      Draw3dRect(hdc, &frame, light, dark);
    }
  }

  if (!showText || text.IsEmpty()) return;
  CRect label = horizontal ? CRect(image.x + W + kLabelGap, area.top, area.right, area.bottom)
                           : CRect(area.left, image.y + H + kLabelGap, area.right, area.bottom);
  COLORREF color = owningBar && owningBar->textColor != static_cast<COLORREF>(-1) ? owningBar->textColor
                                                                                  : ui.buttonTextColor;
  if (disabled) color = barGreysDisabled ? GetSysColor(COLOR_GRAYTEXT) : ui.buttonFaceColor;
  const COLORREF oldColor = SetTextColor(hdc, color);
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  CString shown = text;
  UINT format = DT_WORDBREAK;
  if (textOnOneLine) {
    format |= DT_CENTER;
  } else {
    FitTextToWidth(dc, shown, label.Width());
  }
  if (horizontal) {
    // The wrapped block is centred vertically beside the picture.
    const CSize block = MeasureWrapped(hdc, shown, label.Width(), 0);
    label.top = area.top + (area.Height() - block.cy) / 2;
  }
  DrawTextW(hdc, shown, shown.GetLength(), &label, format);
  SetBkMode(hdc, oldMode);
  SetTextColor(hdc, oldColor);
}

CMVSOutlookBarPage::~CMVSOutlookBarPage() {
  if (captionButton.GetSafeHwnd()) captionButton.DestroyWindow();
  if (pageWindow && pageWindow->GetSafeHwnd()) pageWindow->ShowWindow(SW_HIDE);
}

void CMVSOutlookBarPage::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<std::uint32_t>(pageId);
    ar << name;
    return;
  }
  std::uint32_t id = 0;
  CString stored;
  ar >> id >> stored;
  pageId = id;
  name = stored;
  pageWindow = nullptr;
}
