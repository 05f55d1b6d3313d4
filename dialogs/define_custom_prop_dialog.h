// The define custom properties dialog: edits copies of a shape's custom
// property definitions (label, type, format, value, prompt, Invisible,
// Verify) in a list of rows. Nothing reaches the shape until the opener,
// after OK, calls ApplyTo, which records every change for undo.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/color_list.h"
#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"
#include "model/shapes/custom_property.h"

class CMVPaint;
class CMVUndoManager;

inline constexpr UINT kDefineCustomPropTemplateId = 502;

namespace mv::define_prop_ids {
inline constexpr int kLabel = 1071, kType = 1072, kFormat = 1073, kValue = 1074, kPrompt = 1075;
inline constexpr int kValueLabel = 1416, kColors = 1216, kInvisible = 1081, kVerify = 1082;
inline constexpr int kList = 1076, kNew = 1079, kDelete = 1080;
}  // namespace mv::define_prop_ids

class CMVDlgDefineCustomProp : public CMVDialog {
 public:
  explicit CMVDlgDefineCustomProp(CWnd* parent = nullptr);
  ~CMVDlgDefineCustomProp() override;

  // Copies the definitions; an empty set gives one new definition.
  void SetProperties(const std::vector<CMVCustomProp*>& definitions);
  // The shape's definitions of `shape`, in order.
  static std::vector<CMVCustomProp*> DefinitionsOf(CMVPaint& shape);
  // Makes the shape's definitions equal the working ones: changed rows get
  // all seven cells set, extra rows are removed from the end, new ones
  // appended; each step recorded with `undo` (none: not recorded).
  void ApplyTo(CMVUndoManager* undo, CMVPaint& shape) const;

  const std::vector<std::unique_ptr<CMVCustomProp>>& GetWorking() const { return m_working; }
  int GetCurrent() const { return m_current; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  void OnDestroy();
  void OnLabelChanged();
  void OnTypeOrFlagChanged();
  void OnFormatChanged();
  void OnNew();
  void OnDelete();
  void OnRowClicked(int row);

  void PutIntoControls();
  void TakeFromControls();
  void RebuildRows();
  void RedrawRows();
  void SetTypeState();
  void FillColors();
  int SelectedType() const;
  void DrawRow(const DRAWITEMSTRUCT& item);
  void DrawColorItem(const DRAWITEMSTRUCT& item);

  std::vector<std::unique_ptr<CMVCustomProp>> m_working;
  int m_current = -1;  // index into m_working, -1: none
  bool m_ready = false;
  ColorList m_colors;
  bool m_colorsValid = false;

  std::unique_ptr<CMVEditControl> m_label, m_format, m_value, m_prompt;
  std::unique_ptr<CMVComboBoxControl> m_type, m_colorBox;
  std::unique_ptr<CMVButtonControl> m_invisible, m_verify;
  std::unique_ptr<CMVStaticControl> m_valueLabel;
  std::unique_ptr<CMVListControl> m_list;

  DECLARE_MESSAGE_MAP()
};

namespace mv {
// The property numbers of a definition's cells, as its setters record them.
namespace custom_prop_cells {
inline constexpr int kLabel = 107, kPrompt = 108, kType = 109, kFormat = 110, kValue = 111, kInvisible = 112,
                     kVerify = 113;
}  // namespace custom_prop_cells
// Rows of the owner-drawn colour lists.
inline constexpr int kColorListItemHeight = 14;

// Shortens `text` from the end with "..." until it fits `width` pixels with
// 2 to spare (at least one character stays); `measure` gives a text's width.
std::u16string FitCellText(std::u16string text, int width, int (*measure)(HDC, std::u16string_view), HDC dc);
// The colour a palette item of a colour list stands for: items 0-15 are
// entries 0-15, items 16-31 entries 240-255.
int PaletteEntryOfColorItem(int item);
// A colour list's entry: a framed swatch, followed by the text when there
// is one, on the highlight colour when selected.
void DrawColorSwatchItem(const DRAWITEMSTRUCT& item, COLORREF rgb, const std::u16string& text);
}  // namespace mv
