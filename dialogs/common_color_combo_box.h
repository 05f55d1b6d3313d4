// CCommonColorComboBox: the owner-drawn colour list of the text pages. Its
// entries are the document palette's first sixteen colours (0-15), its last
// sixteen (240-255), one entry standing for every other colour and, on fill
// colour lists, a last entry that opens the texture gallery; the box
// keeps the current colour with its transparency and notes what the last
// change altered. The owner forwards its drawing and the user's selection.
#pragma once

#include <cstdint>

#include "core/mv_color.h"
#include "platform/afx/afx_wnd.h"
#include "platform/controls/controls.h"

class CIndexDecoder;

class CCommonColorComboBox : public CWnd {
 public:
  static constexpr int kOtherColorEntry = 32;
  static constexpr int kEntryCount = 33;
  static constexpr int kTextureEntry = 33;
  // Change flags.
  static constexpr std::uint8_t kCodeChanged = 0x1;
  static constexpr std::uint8_t kAlphaChanged = 0x2;

  // Binds to the dialog's combo box and fills its entries; with `textures`
  // the texture entry follows, and a texture chosen there is registered in
  // those tables.
  bool Bind(CWnd* dialog, int id, CIndexDecoder* textures = nullptr);
  // Takes the colour and alpha, notes what changed and selects its entry.
  void SetColor(const MV_COLOR_WA& color);
  MV_COLOR_WA GetColor() const { return m_color; }
  std::uint8_t GetChangeFlags() const { return m_changes; }
  // The entry of a colour code (a texture code: the texture entry).
  static int EntryOf(std::uint32_t code);
  // The user chose an entry: a palette entry becomes the colour (alpha
  // kept); the entry for other colours opens the colour dialog, whose
  // colour and alpha are taken after OK; the texture entry opens the
  // texture gallery, whose choice becomes the colour code (alpha kept).
  void OnUserSelection();
  // Paints one entry: a swatch of its colour with its palette number; the
  // tables (may be null) resolve the palette.
  void DrawItem(const DRAWITEMSTRUCT& item, const CIndexDecoder* tables) const;

 private:
  void SelectCurrentEntry();

  MV_COLOR_WA m_color;
  CIndexDecoder* m_textures = nullptr;
  std::uint8_t m_changes = 0;
};
