// CMVSColorMenuButton: a menu button that drops a colour palette. The chosen
// colour belongs to the button's command: every colour button of that
// command shows it, and a process-wide table remembers it per command.
#pragma once

#include <map>
#include <vector>

#include "uiframework/mvs_toolbar_menu_button.h"

class CMVSColorMenuButton : public CMVSToolbarMenuButton {
  DECLARE_SERIAL(CMVSColorMenuButton)

 public:
  static constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);

  CMVSColorMenuButton();
  // The palette handle is accepted for the colour bar and not otherwise used.
  CMVSColorMenuButton(UINT command, const char16_t* text, HANDLE palette = nullptr);

  virtual void SelectColor(COLORREF color, BOOL notify = TRUE);
  COLORREF GetColor() const { return color; }
  // The framework's colour dialog, or the system's with
  // standardColorDialog; TRUE with the colour in `result` when the user
  // chose one.
  virtual BOOL RunColorDialog(COLORREF initial, COLORREF& result);
  virtual BOOL OpenExtraDialog() { return FALSE; }
  void ShowAutomaticEntry(const char16_t* text, COLORREF automatic, BOOL enable = TRUE);
  void ShowOtherEntry(const char16_t* text, BOOL useProgramDialog = TRUE, BOOL enable = TRUE);
  void ShowExtraEntry(const char16_t* text, BOOL enable = TRUE);
  static void NameColor(COLORREF color, const char16_t* name);
  static const std::map<COLORREF, CString>& ColorNames();
  // The colour last chosen for a command; kNoColor when none.
  static COLORREF GetCommandColor(UINT command);
  // Whether a colour was chosen for the command, "None" (kNoColor) included.
  static bool HasCommandColor(UINT command);
  // Empties the command colour table and the colour names (at exit, and
  // between tests).
  static void ClearColorTables();
  // The 70 colours of the default palette, row by row.
  static const std::vector<COLORREF>& DefaultPalette();

  void AssignFrom(const CMVSToolbarButton& source) override;
  void DrawButton(CDC* dc, const CRect& rect, CMVSImageStrip* images, BOOL horizontal, BOOL customizeMode,
                  BOOL highlighted, BOOL drawBorder, BOOL greyDisabled) override;
  void AttachToParent(CWnd* parent) override;
  int DrawListItem(CDC* dc, const CRect& rect, BOOL selected) override;
  // The colour popup, holding a colour bar with the button's settings.
  std::unique_ptr<CMVSPopupMenu> CreatePopupObject() override;
  BOOL AllowsEmptyMenu() const override { return TRUE; }
  void Serialize(CArchive& ar) override;

  COLORREF color = kNoColor;
  COLORREF automaticColor = 0;
  std::vector<COLORREF> colors;
  int columns = -1;
  int dockedVerticalColumns = -1;
  int dockedHorizontalRows = -1;
  BOOL automaticEnabled = FALSE;
  BOOL otherEnabled = FALSE;
  BOOL documentColorsEnabled = FALSE;
  CString automaticText;
  CString otherText;
  CString extraText;
  CString documentColorsText;
  BOOL standardColorDialog = FALSE;

 private:
  // Where the current colour shows: under the image, inside the rectangle.
  CRect ColorStrip(const CRect& rect, BOOL horizontal) const;
};
