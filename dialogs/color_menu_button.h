// CColorMenuButton: the toolbar's line, fill and shadow colour buttons. The
// UI framework's colour menu button works with plain RGB values; this one
// keeps the document's colour beside it, so that a colour of the active
// document's palette stays an index colour, remembers the last colour
// picked per command, names the colours in the popup's tips and opens the
// program's own colour dialog for "More colors".
#pragma once

#include <cstdint>
#include <map>

#include "core/mv_color.h"
#include "uiframework/mvs_color_menu_button.h"

namespace mv {

// The colour last picked on each toolbar command's button.
std::map<std::uint32_t, MV_COLOR>& RememberedColorMap();

// What the last "More colors" dialog of a colour button gave: the colour,
// whose flag byte holds the change bits (1 colour, 2 transparency), and the
// transparency. The view's colour commands read it once and clear `valid`.
struct PickedColor {
  bool valid = false;
  MV_COLOR_WA color;
  std::uint8_t alpha = 0;
};
PickedColor& LastPickedColor();

// An RGB value as the document's colour: an index colour when the palette
// holds it, else an RGB colour; kNoColor (-1) becomes "none".
MV_COLOR ColorFromFramework(COLORREF rgb, const MVPalette* palette);

}  // namespace mv

class CColorMenuButton : public CMVSColorMenuButton {
  DECLARE_SERIAL(CColorMenuButton)

 public:
  static constexpr std::uint8_t kColorChanged = 1;
  static constexpr std::uint8_t kAlphaChanged = 2;

  CColorMenuButton();
  CColorMenuButton(UINT command, const char16_t* text, HANDLE palette = nullptr);

  // Stores the colour, names it, and shows it resolved through the active
  // document's palette (without one the framework colour stays).
  void SetColor(const MV_COLOR_WA& color);
  const MV_COLOR_WA& GetMVColor() const { return m_mvColor; }
  // The document colour from the framework's RGB colour.
  void SyncFromFrameworkColor();
  // The framework's colour choice: remembered per command as a document
  // colour and shown on every button of the command; "None" shows as none.
  // The extra entry also reports no colour: it changes nothing here.
  void SelectColor(COLORREF color, BOOL notify = TRUE) override;
  void OnColorPicked(COLORREF color, BOOL notify) { SelectColor(color, notify); }
  // "More colors": the program's colour dialog on the button's colour.
  BOOL RunColorDialog(COLORREF initial, COLORREF& result) override;
  bool PickOtherColor(COLORREF& result);
  // Registers the colour's display name for the popup's tips.
  void UpdateColorName() const;
  // Every offered colour gets an empty display name.
  void ClearOfferedColorNames() const;
  void AssignFrom(const CMVSToolbarButton& source) override;
  // The extra entry (the fill colour's "Texture Fill...") opens the texture
  // gallery, which leaves its choice, or its cancellation, in its
  // process-wide results; the colour bar then sends the command, whose
  // handler takes them.
  BOOL OpenExtraDialog() override;

  // The colour last picked for the command, with transparency and flags 0;
  // `color` is left alone when none was.
  static void GetRememberedColor(UINT command, MV_COLOR_WA& color);

 private:
  MV_COLOR_WA m_mvColor;
  bool m_extraChosen = false;  // the next "no colour" report comes from the extra entry
};
