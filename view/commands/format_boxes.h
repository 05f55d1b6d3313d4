// The combo boxes of the font and format toolbars: the font-name box
// (command 35150), the font-size box (35151) and the styles box (36525).
// Their buttons make the boxes whenever a toolbar window takes them; the
// drawing view fills every box in its command updates and applies what is
// chosen to the selection (or the edited text) as one undo step.
#pragma once

#include <memory>

#include "dialogs/font_name_combo_box.h"
#include "view/core/view_extension.h"

class CIndexDecoder;
class CMVDocument;
class CMVSToolBar;

namespace mv {
constexpr UINT kCmdFontName = 35150;
constexpr UINT kCmdStylesBox = 36525;
}  // namespace mv

// The toolbar's font-name box draws its entries: a glyph for installed or
// missing faces and each face name, in its own face when the preference
// asks for it.
class CToolbarFontNameBox : public CFontNameComboBox {
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void DrawItem(const DRAWITEMSTRUCT& item) const;
};

class CFontNameComboBoxButton : public CCommonComboBoxButton {
  DECLARE_SERIAL(CFontNameComboBoxButton)

 public:
  // Drop-down list, owner-drawn fixed entries, sorted, with strings.
  static constexpr DWORD kStyle = 0x0313;
  static constexpr int kWidth = 160;

  CFontNameComboBoxButton() = default;
  CFontNameComboBoxButton(UINT command, int width, DWORD style) : CCommonComboBoxButton(command, width, style) {}

  HWND CreateComboControl(HWND parent, const CRect& rect) override;
  BOOL HandleControlNotify(UINT code) override;

 protected:
  int ComboCommandId() const override { return static_cast<int>(command); }
};

class CFontSizeComboBox : public CCommonComboBox {
  DECLARE_DYNCREATE(CFontSizeComboBox)

 public:
  // The standard sizes; the entry of `size` selected, else a size not in
  // the list typed into the edit field (-1: no selection).
  void FillSizes(int size);
};

class CFontSizeComboBoxButton : public CCommonComboBoxButton {
  DECLARE_SERIAL(CFontSizeComboBoxButton)

 public:
  // Drop-down with an edit field.
  static constexpr DWORD kStyle = 0x0002;
  static constexpr int kWidth = 60;

  CFontSizeComboBoxButton() = default;
  CFontSizeComboBoxButton(UINT command, int width, DWORD style) : CCommonComboBoxButton(command, width, style) {}

  HWND CreateComboControl(HWND parent, const CRect& rect) override;

 protected:
  int ComboCommandId() const override { return static_cast<int>(command); }
};

class CStylesComboBoxButton : public CCommonComboBoxButton {
  DECLARE_SERIAL(CStylesComboBoxButton)

 public:
  static constexpr DWORD kStyle = 0x0003;  // drop-down list
  static constexpr int kWidth = 100;

  CStylesComboBoxButton();
  CStylesComboBoxButton(UINT command, int width);

  HWND CreateComboControl(HWND parent, const CRect& rect) override;
  // A list closed without a choice reaches the view too, which shows the
  // current style again.
  BOOL HandleControlNotify(UINT code) override;

 protected:
  int ComboCommandId() const override { return static_cast<int>(command); }
};

namespace mv {
// Whether the font-name boxes draw each face name in its own face (the
// preference, on by default).
void SetFontBoxFacesShown(bool on);
// The process-wide font records, rebuilt from `table` (null: none), and
// every font-name box refilled from them.
void RebuildFontComboData(const CIndexDecoder* table);
void RefillFontNameButtons();
// Every styles box refilled from the document's styles ("No Style" first)
// showing its current style; null empties them.
void UpdateStylesComboButtons(CMVDocument* document);
// With no drawing view: empties the styles boxes once, when they show a
// document's styles.
void EmptyStylesBoxes();
// Forgets the document the boxes show, so that the next update refills
// them (a document going away).
void ForgetFormatBoxDocument(const CMVDocument* document);
// The placeholder buttons of the font-name, font-size, styles and layer
// boxes on the bar replaced by the boxes.
void AddFormatBoxes(CMVSToolBar& bar);
}  // namespace mv

class CFormatBoxCommands : public CMVViewExtension {
 public:
  explicit CFormatBoxCommands(CMavelView& view) : CMVViewExtension(view) {}
  ~CFormatBoxCommands() override;

  void OnUpdateFontName(CCmdUI* ui);
  void OnFontName();
  void OnUpdateFontSize(CCmdUI* ui);
  void OnFontSize();
  void OnUpdateStyles(CCmdUI* ui);
  void OnStyleChosen();
  void OnStyleCancelled();

 private:
  DECLARE_MESSAGE_MAP()
};

void RegisterFormatBoxCommands();
