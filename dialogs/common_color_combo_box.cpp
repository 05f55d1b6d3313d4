#include "dialogs/common_color_combo_box.h"

#include "dialogs/mv_color_dlg.h"
#include "dialogs/preview_painters.h"
#include "dialogs/texture_dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {
// Palette index of a palette entry.
int PaletteIndexOfEntry(int entry) { return entry < 16 ? entry : entry + 224; }
}  // namespace

bool CCommonColorComboBox::Bind(CWnd* dialog, int id, CIndexDecoder* textures) {
  HWND combo = ::GetDlgItem(dialog->GetSafeHwnd(), id);
  if (combo == nullptr || !Attach(combo)) return false;
  m_textures = textures;
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < kEntryCount + (textures != nullptr ? 1 : 0); ++i) ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
  return true;
}

int CCommonColorComboBox::EntryOf(std::uint32_t code) {
  if ((code & kColorTexture) != 0) return kTextureEntry;
  if ((code & kColorKindMask) != 0) return kOtherColorEntry;
  const std::uint32_t index = code & kColorValueMask;
  if (index < 16) return static_cast<int>(index);
  if (index >= 240 && index < 256) return static_cast<int>(index) - 224;
  return kOtherColorEntry;
}

void CCommonColorComboBox::SetColor(const MV_COLOR_WA& color) {
  m_changes = 0;
  if (color.GetCode() != m_color.GetCode()) m_changes |= kCodeChanged;
  if (color.GetTransparency() != m_color.GetTransparency()) m_changes |= kAlphaChanged;
  m_color = color;
  SelectCurrentEntry();
}

void CCommonColorComboBox::SelectCurrentEntry() {
  if (m_hWnd == nullptr) return;
  int entry = EntryOf(m_color.GetCode());
  // A list without the texture entry shows a texture as another colour.
  if (entry == kTextureEntry && m_textures == nullptr) entry = kOtherColorEntry;
  ::SendMessageW(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
}

void CCommonColorComboBox::OnUserSelection() {
  const int entry = static_cast<int>(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0));
  m_changes = 0;
  if (entry == kOtherColorEntry) {
    // Other colours: the colour dialog on the current colour.
    CMVColorDlg dialog(m_color, 0, CWnd::FromHandle(::GetParent(m_hWnd)));
    if (dialog.DoModal() != IDOK) return;
    const MV_COLOR_WA chosen = dialog.GetColor();
    if (chosen.GetCode() != m_color.GetCode()) m_changes |= kCodeChanged;
    if (chosen.GetTransparency() != m_color.GetTransparency()) m_changes |= kAlphaChanged;
    m_color.SetCode(chosen.GetCode());
    m_color.SetTransparency(chosen.GetTransparency());
    SelectCurrentEntry();
    return;
  }
  if (entry == kTextureEntry && m_textures != nullptr) {
    const std::uint32_t code = mv::RunTextureGallery(CWnd::FromHandle(::GetParent(m_hWnd)), *m_textures);
    if (code != 0) {
      if (code != m_color.GetCode()) m_changes |= kCodeChanged;
      m_color.SetCode(code);
    }
    SelectCurrentEntry();
    return;
  }
  if (entry < 0 || entry >= kOtherColorEntry) return;
  const std::uint32_t code = static_cast<std::uint32_t>(PaletteIndexOfEntry(entry));
  if (code != m_color.GetCode()) m_changes |= kCodeChanged;
  m_color.SetCode(code);
}

void CCommonColorComboBox::DrawItem(const DRAWITEMSTRUCT& item, const CIndexDecoder* tables) const {
  mv::PaintOwnerDrawnItem(item, tables, [this](PreviewPaintContext& context) {
    // The entry for other colours shows the current colour.
    context.colors[0] = MV_COLOR_WA(kColorRgb);
    context.colors[1] = MV_COLOR_WA(m_color.GetCode() & ~kColorNone);
    mv::DrawColorComboItem(context);
  });
}
