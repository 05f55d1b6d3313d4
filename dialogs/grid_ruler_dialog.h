// CMVRulerDlg: the origin of the rulers, the origin of the grid and the grid
// spacing of one document. Lengths are typed with an optional unit
// abbreviation and shown in the document's measurement unit; Apply (the
// default button) and OK write only the groups the user touched.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVDocument;

inline constexpr UINT kGridRulerTemplateId = 494;
inline constexpr int kRulerOriginXId = 2616;
inline constexpr int kGridOriginXId = 2617;
inline constexpr int kRulerOriginYId = 2618;
inline constexpr int kGridOriginYId = 2619;
inline constexpr int kSpacingKindXId = 2622;
inline constexpr int kSpacingKindYId = 2623;
inline constexpr int kFixedSpacingXId = 2624;
inline constexpr int kFixedSpacingYId = 2625;
inline constexpr int kGridApplyId = 12321;

namespace mv {

// What a length entry is, for its valid range.
enum class LengthEntry : int { kRulerX = 0, kRulerY, kGridX, kGridY, kSpacingX, kSpacingY };
// Results of ParseLengthEntry: 0 valid; 1 spacing, 2 grid origin, 3 ruler
// origin out of range; 4 no number.
enum LengthEntryResult : int { kLengthValid = 0, kSpacingOutOfRange, kGridOriginOutOfRange, kRulerOriginOutOfRange,
                               kLengthNotANumber };

// Reads a typed length ("2 in", "-3.5", "12cm") into document units. A unit
// abbreviation that is not one of the length units (yd ... mi) is ignored
// and the number read in `documentUnit`. The length is written even when
// the range check then fails. Entries too long to be a length (a number
// part above 19 characters, a unit part above 4) are not a number.
int ParseLengthEntry(std::u16string_view text, double& length, LengthEntry kind, int documentUnit);
// The message of a non-zero result, with the limit in `documentUnit`.
std::u16string LengthEntryMessage(int result, int documentUnit);
// "%1.5g <abbreviation>" of a length in document units.
std::u16string FormatLengthEntry(double length, int documentUnit);

// Fixed grid spacings offered for the inch- and foot-based units (0 to 5),
// document units.
class GridSpacingPresets {
 public:
  // True for units without a list of their own (above 5).
  static bool IsPreset(double value, int unit);
  // The unit's first preset; one whole unit when it has none.
  static double FirstPreset(int unit);
};

}  // namespace mv

class CMVRulerDlg : public CMVDialog {
 public:
  // `document` may be null: the dialog then shows empty fields and writes
  // nothing.
  explicit CMVRulerDlg(CMVDocument* document, CWnd* parent = nullptr);
  ~CMVRulerDlg() override;

  // Called after each Apply, so that the views take the new grid at once.
  void SetAppliedCallback(std::function<void()> callback) { m_applied = std::move(callback); }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;

  // Bits of the changed set.
  static constexpr std::uint8_t kRulerChanged = 0x1;
  static constexpr std::uint8_t kGridOriginChanged = 0x2;
  static constexpr std::uint8_t kSpacingChanged = 0x4;

 protected:
  void OnDestroy();
  void OnRulerChanged() { m_changed |= kRulerChanged; }
  void OnGridOriginChanged() { m_changed |= kGridOriginChanged; }
  void OnSpacingChanged() { m_changed |= kSpacingChanged; }
  void OnEntryLeft(UINT id);
  void OnKindXChosen();
  void OnKindYChosen();
  void OnApply();

  void FillControls();
  // Checks the entry of a length edit: a wrong one is reported and
  // replaced by the stored value; a right one is rewritten in normal form.
  // False for ids that are not length edits.
  bool CheckEntry(int id);
  bool UpdateSpacingEntry(bool horizontal, bool withPresets);
  void ShowLength(CMVEditControl& edit, double length, int result);
  double StoredLength(mv::LengthEntry kind) const;
  CMVEditControl* EditOf(int id) const;
  void Apply();

  CMVDocument* m_document;
  std::unique_ptr<CMVEditControl> m_rulerX, m_rulerY, m_gridX, m_gridY, m_spacingX, m_spacingY;
  std::unique_ptr<CMVComboBoxControl> m_kindX, m_kindY;
  std::unique_ptr<CMVButtonControl> m_apply;
  std::uint8_t m_changed = 0;
  bool m_closing = false;  // leaving edits while the dialog closes checks nothing
  std::function<void()> m_applied;

  DECLARE_MESSAGE_MAP()
};
