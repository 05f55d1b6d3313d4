#include "dialogs/toolbar_wide_button.h"

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "uiframework/mvs_image_strip.h"

IMPLEMENT_SERIAL(CToolBarWideButton, CMVSToolbarButton, VERSIONABLE_SCHEMA | 1)

namespace {
SIZE WideButtonBitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == nullptr || !::GetObjectW(bitmap, sizeof(info), &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}
}  // namespace

CToolBarWideButton::CToolBarWideButton(UINT command, std::int32_t width, std::uint32_t bitmapId)
    : CMVSToolbarButton(command, -1), m_width(width), m_bitmapId(bitmapId) {
  showImage = TRUE;  // its own picture, though it has no strip image
}

CToolBarWideButton::~CToolBarWideButton() {
  if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
}

void CToolBarWideButton::Serialize(CArchive& ar) {
  CMVSToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_width << m_bitmapId;
    return;
  }
  std::uint32_t bitmapId = 0;
  ar >> m_width >> bitmapId;
  showImage = TRUE;  // the framework drops it for a button without a strip image
  if (bitmapId != m_bitmapId && m_bitmap != nullptr) {
    ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
  }
  m_bitmapId = bitmapId;
}

void CToolBarWideButton::AssignFrom(const CMVSToolbarButton& source) {
  CMVSToolbarButton::AssignFrom(source);
  const auto* wide = dynamic_cast<const CToolBarWideButton*>(&source);
  if (wide == nullptr) return;
  m_width = wide->m_width;
  if (wide->m_bitmapId != m_bitmapId && m_bitmap != nullptr) {
    ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
  }
  m_bitmapId = wide->m_bitmapId;
}

SIZE CToolBarWideButton::ComputeSize(CDC*, SIZE defaultSize, BOOL horizontal) {
  return SIZE{horizontal ? m_width : defaultSize.cx, defaultSize.cy};
}

SIZE CToolBarWideButton::GetOwnImageSize() const { return m_bitmap != nullptr ? WideButtonBitmapSize(m_bitmap) : SIZE{0, 0}; }

void CToolBarWideButton::DrawImage(HDC dc, int x, int y) const {
  if (m_bitmap == nullptr) return;
  const SIZE size = WideButtonBitmapSize(m_bitmap);
  HDC source = ::CreateCompatibleDC(dc);
  const HGDIOBJ old = ::SelectObject(source, m_bitmap);
  ::BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
  ::SelectObject(source, old);
  ::DeleteDC(source);
}

void CToolBarWideButton::DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal,
                                    BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) {
  if (m_bitmap == nullptr && m_bitmapId != 0) m_bitmap = mv::LoadBitmapResource(m_bitmapId);
  CMVSToolbarButton::DrawButton(dc, rect, images, horizontal, customizeMode, highlighted, drawBorder, greyDisabled);
}
