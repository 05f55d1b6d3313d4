// CMVPaletteDlg: edits the 256-colour palette of a drawing document on a
// working copy: a 16 x 16 grid whose cells open the colour dialog, and
// palette text files to load and save. The caller copies the working
// palette back after OK.
#pragma once

#include <memory>
#include <string>

#include "core/mv_color.h"
#include "dialogs/mv_color_dlg.h"
#include "dialogs/palette_file.h"

class CMVPaletteDlg;

// The grid of the palette dialog.
class CMVPaletteStatic : public CColorStatic {
 public:
  explicit CMVPaletteStatic(CMVPaletteDlg* dialog) : CColorStatic(nullptr, nullptr), m_dialog(dialog) {}
  void Draw(HDC dc) override;
  void OnClick(int x, int y) override;
  void OnHover(int x, int y) override;
  void OnLeave() override;

  int hovered = -1;

 private:
  CRect CellRect(int index) const;
  CMVPaletteDlg* m_dialog;
};

class CMVPaletteDlg : public CMVDialog {
  DECLARE_DYNAMIC(CMVPaletteDlg)

 public:
  static constexpr UINT kTemplateId = 504;

  explicit CMVPaletteDlg(CMVDocument* document, CWnd* parent = nullptr);
  ~CMVPaletteDlg() override;

  BOOL OnInitDialog() override;

  // Opens the colour dialog on entry `index` (0..255); OK stores its colour.
  void EditEntry(int index);
  // The file forms of Load and Save; a failure is told to the user and
  // changes nothing. TRUE on success.
  BOOL LoadPalette(const std::u16string& path);
  BOOL SavePalette(const std::u16string& path);

  // The cells' size in pixels, shared by every palette grid.
  static int cellWidth;
  static int cellHeight;

  mv::PaletteCodes palette{};
  CMVDocument* document = nullptr;
  std::unique_ptr<CMVPaletteStatic> grid;

 protected:
  void OnLoad();
  void OnSave();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  bool m_guard = true;
};
