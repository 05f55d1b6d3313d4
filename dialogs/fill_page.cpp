#include "dialogs/fill_page.h"

#include <algorithm>

#include "dialogs/object_prop_records.h"
#include "model/document/mv_document.h"
#include "model/shapes/common_obj.h"
#include "model/shapes/paint.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

struct FillColorSlot {
  int id;
  std::uint32_t bit;
  MV_COLOR_WA ShapeLook::*value;
};

constexpr FillColorSlot kFillColorSlots[] = {
    {kFillPatColorId, CMVFillPage::kFillPatColor, &ShapeLook::fillPatColor},
    {kFillColorId, CMVFillPage::kFillColor, &ShapeLook::fillColor},
    {kShadowPatColorId, CMVFillPage::kShadowPatColor, &ShapeLook::shadowPatColor},
    {kShadowColorId, CMVFillPage::kShadowColor, &ShapeLook::shadowColor},
};

COLORREF FillPreviewRgb(const MV_COLOR& color, const MV_COLOR_STORAGE* palette, COLORREF otherwise) {
  const COLORREF rgb = color.GetRGB(palette);
  return rgb == kNoDeviceColor ? otherwise : rgb;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMVFillPage, CPropertyPage)
  ON_CONTROL(CBN_SELCHANGE, kFillPatternId, OnFillPatternChosen)
  ON_CONTROL(CBN_SELCHANGE, kShadowPatternId, OnShadowPatternChosen)
  ON_CONTROL_RANGE(CBN_SELCHANGE, kFillPatColorId, kFillColorId, OnColorChosen)
  ON_CONTROL_RANGE(CBN_SELCHANGE, kShadowColorId, kShadowPatColorId, OnColorChosen)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVFillPage::CMVFillPage(int mode) : CPropertyPage(kFillPageTemplateId), m_mode(mode) {}

CMVFillPage::~CMVFillPage() = default;

void CMVFillPage::Fill(CMVDocument* document, CMVCommonObj* first) {
  m_document = document;
  m_first = first;
}

void CMVFillPage::FillLook(CMVDocument* document, const ShapeLook& look) {
  Fill(document, nullptr);
  m_preset = look;
}

const MV_COLOR_STORAGE* CMVFillPage::Palette() const {
  return m_document != nullptr ? m_document->GetIndexDecoder().GetPalette() : nullptr;
}

const CIndexDecoder* CMVFillPage::Tables() const {
  return m_document != nullptr ? &m_document->GetIndexDecoder() : nullptr;
}

BOOL CMVFillPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  m_hasWindow = true;
  CMVPaint* shape = m_first != nullptr ? m_first->AsPaint() : nullptr;
  m_values = m_preset ? *m_preset : mv::LookOf(shape, m_document);
  // A shape without a fill of its own may still have its own shadow.
  if (shape != nullptr && shape->GetShadowPattern() != -2 && shape->GetShadowColor() != nullptr &&
      shape->GetShadowPatColor() != nullptr) {
    m_values.shadowPattern = shape->GetShadowPattern();
    m_values.shadowPatColor = MV_COLOR_WA(shape->GetShadowPatColor()->GetCode(), shape->GetShadowPatAlpha());
    m_values.shadowColor = MV_COLOR_WA(shape->GetShadowColor()->GetCode(), shape->GetShadowAlpha());
  }

  const bool fill = (m_mode & kFillGroup) != 0, shadow = (m_mode & kShadowGroup) != 0;
  if (fill) {
    // Only the fill colour offers textures; they are kept in the document's tables.
    (void)m_fillColorBox.Bind(this, kFillColorId, m_document != nullptr ? &m_document->GetIndexDecoder() : nullptr);
    m_fillColorBox.SetColor(m_values.fillColor);
    (void)m_fillPatColorBox.Bind(this, kFillPatColorId);
    m_fillPatColorBox.SetColor(m_values.fillPatColor);
    (void)m_fillPatternBox.Bind(this, kFillPatternId, CFillPatComboBox::kFillItemCount);
    m_fillPatternBox.SetColors(m_values.fillPatColor.GetCode(), m_values.fillColor.GetCode());
    m_fillPatternBox.SetPattern(m_values.fillPattern);
  }
  for (int id : {kFillColorId, kFillPatColorId, kFillPatternId}) ::EnableWindow(::GetDlgItem(m_hWnd, id), fill);
  if (shadow) {
    (void)m_shadowColorBox.Bind(this, kShadowColorId);
    m_shadowColorBox.SetColor(m_values.shadowColor);
    (void)m_shadowPatColorBox.Bind(this, kShadowPatColorId);
    m_shadowPatColorBox.SetColor(m_values.shadowPatColor);
    (void)m_shadowPatternBox.Bind(this, kShadowPatternId, CFillPatComboBox::kShadowItemCount);
    m_shadowPatternBox.SetColors(m_values.shadowPatColor.GetCode(), m_values.shadowColor.GetCode());
    m_shadowPatternBox.SetPattern(m_values.shadowPattern);
  }
  for (int id : {kShadowColorId, kShadowPatColorId, kShadowPatternId})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), shadow);
  return result;
}

void CMVFillPage::Changed(std::uint32_t bit) {
  m_changed |= bit;
  SetModified(TRUE);
  if (HWND preview = ::GetDlgItem(m_hWnd, kFillPreviewId)) ::InvalidateRect(preview, nullptr, TRUE);
}

void CMVFillPage::OnFillPatternChosen() {
  const int pattern = m_fillPatternBox.GetPattern();
  if (pattern < 0) return;
  // Choosing the current fill pattern again still counts as a change.
  m_values.fillPattern = pattern;
  Changed(kFillPattern);
}

void CMVFillPage::OnShadowPatternChosen() {
  const int pattern = m_shadowPatternBox.GetPattern();
  if (pattern < 0 || pattern == m_values.shadowPattern) return;
  m_values.shadowPattern = pattern;
  Changed(kShadowPattern);
}

void CMVFillPage::OnColorChosen(UINT id) {
  CCommonColorComboBox* box = nullptr;
  switch (id) {
    case kFillColorId: box = &m_fillColorBox; break;
    case kFillPatColorId: box = &m_fillPatColorBox; break;
    case kShadowColorId: box = &m_shadowColorBox; break;
    case kShadowPatColorId: box = &m_shadowPatColorBox; break;
    default: return;
  }
  box->OnUserSelection();
  const MV_COLOR_WA chosen = box->GetColor();
  for (const FillColorSlot& slot : kFillColorSlots) {
    if (slot.id != static_cast<int>(id)) continue;
    MV_COLOR_WA& value = m_values.*slot.value;
    if (chosen.GetCode() == value.GetCode() && chosen.GetTransparency() == value.GetTransparency()) return;
    value = chosen;
    Changed(slot.bit);
  }
  // The pattern lists draw their swatches in the current colours.
  m_fillPatternBox.SetColors(m_values.fillPatColor.GetCode(), m_values.fillColor.GetCode());
  m_shadowPatternBox.SetColors(m_values.shadowPatColor.GetCode(), m_values.shadowColor.GetCode());
  for (CWnd* list : {static_cast<CWnd*>(&m_fillPatternBox), static_cast<CWnd*>(&m_shadowPatternBox)})
    if (list->GetSafeHwnd() != nullptr) ::InvalidateRect(list->GetSafeHwnd(), nullptr, TRUE);
}

void CMVFillPage::Apply(HWND view) {
  if (m_changed == 0) return;
  FillShadowPageRecord record;
  if (m_changed & kFillPattern) record.fillPattern = m_values.fillPattern;
  if (m_changed & kFillPatColor) record.fillPatColor = &m_values.fillPatColor;
  if (m_changed & kFillColor) record.fillColor = &m_values.fillColor;
  if (m_changed & kShadowPattern) record.shadowPattern = m_values.shadowPattern;
  if (m_changed & kShadowPatColor) record.shadowPatColor = &m_values.shadowPatColor;
  if (m_changed & kShadowColor) record.shadowColor = &m_values.shadowColor;
  if (view != nullptr)
    ::SendMessageW(view, RegisterWindowMessageW(u"Command With Data"), kFillPageRecordCode,
                   reinterpret_cast<LPARAM>(&record));
  if (m_hasWindow) {
    m_changed = 0;
    SetModified(FALSE);
  }
}

LRESULT CMVFillPage::OnDrawItem(WPARAM, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item == nullptr) return FALSE;
  switch (item->CtlID) {
    case kFillColorId: m_fillColorBox.DrawItem(*item, Tables()); return TRUE;
    case kFillPatColorId: m_fillPatColorBox.DrawItem(*item, Tables()); return TRUE;
    case kShadowColorId: m_shadowColorBox.DrawItem(*item, Tables()); return TRUE;
    case kShadowPatColorId: m_shadowPatColorBox.DrawItem(*item, Tables()); return TRUE;
    case kFillPatternId: m_fillPatternBox.DrawItem(*item, Tables()); return TRUE;
    case kShadowPatternId: m_shadowPatternBox.DrawItem(*item, Tables()); return TRUE;
    case kFillPreviewId: PaintPreview(*item); return TRUE;
    default: return FALSE;
  }
}

void CMVFillPage::PaintPreview(const DRAWITEMSTRUCT& item) const {
  const RECT& box = item.rcItem;
  ::FillRect(item.hDC, &box, ::GetSysColorBrush(COLOR_WINDOW));
  const int w5 = (box.right - box.left) / 5, h5 = (box.bottom - box.top) / 5;
  const RECT shape{box.left + w5, box.top + h5, box.right - w5, box.bottom - h5};
  const MV_COLOR_STORAGE* palette = Palette();
  // The shadow lies below and to the right of the rectangle.
  const int offset = std::max(3, h5 / 4);
  const RECT shadow{shape.left + offset, shape.top + offset, shape.right + offset, shape.bottom + offset};
  mv::PaintFillPattern(item.hDC, shadow, m_values.shadowPattern,
                       FillPreviewRgb(m_values.shadowPatColor, palette, RGB(0, 0, 0)),
                       FillPreviewRgb(m_values.shadowColor, palette, RGB(128, 128, 128)));
  mv::PaintFillPattern(item.hDC, shape, m_values.fillPattern,
                       FillPreviewRgb(m_values.fillPatColor, palette, RGB(0, 0, 0)),
                       FillPreviewRgb(m_values.fillColor, palette, RGB(255, 255, 255)));
  if (m_values.linePattern <= 0) return;
  HPEN pen = mv::CreateLinePatternPen(m_values.linePattern, mv::StyleWeightPixels(m_values.lineWeight),
                                      FillPreviewRgb(m_values.lineColor, palette, RGB(0, 0, 0)));
  HGDIOBJ oldPen = ::SelectObject(item.hDC, pen);
  HGDIOBJ oldBrush = ::SelectObject(item.hDC, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(item.hDC, shape.left, shape.top, shape.right, shape.bottom);
  ::SelectObject(item.hDC, oldBrush);
  ::SelectObject(item.hDC, oldPen);
  ::DeleteObject(pen);
}

void CMVFillPage::OnDestroy() {
  for (CWnd* box : {static_cast<CWnd*>(&m_fillColorBox), static_cast<CWnd*>(&m_fillPatColorBox),
                    static_cast<CWnd*>(&m_shadowColorBox), static_cast<CWnd*>(&m_shadowPatColorBox),
                    static_cast<CWnd*>(&m_fillPatternBox), static_cast<CWnd*>(&m_shadowPatternBox)})
    if (box->GetSafeHwnd() != nullptr) (void)box->Detach();
  m_hasWindow = false;
  CPropertyPage::OnDestroy();
}
