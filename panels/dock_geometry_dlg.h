// CDockGeometryDlg: the geometry form. Two rows of number fields show the
// first selected object's dimensions, its position or (for a line) its end
// points, as a mode list chooses, beside its angle; a field committed sends
// the view one geometry record, which it applies to every selected object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dialogs/mv_control.h"
#include "panels/dlg_form.h"

class CMVPaint;

// What the geometry form sends with "Command With Data" (its form id).
struct GeometryValueRecord {
  // Width, height, pin x and y, local pin x and y, begin x and y, end x and
  // y (document units), angle (radians).
  // (radians); the curve smoothness of the single selected shape (per cent).
  enum Code : std::int32_t {
    kWidth, kHeight, kPinX, kPinY, kLocPinX, kLocPinY, kBeginX, kBeginY, kEndX, kEndY, kAngle, kSmoothness
  };
  std::int32_t code;
  // Smoothness only: 1 opens an undo step (the first value after the slider
  // was last released); the other codes are one undo step each.
  std::int32_t undoGroup;
  double value;
};

class CMVShape;
// Whether the geometry form's smoothness applies to the shape: its first
// section continues from its start with a spline.
bool HasSmoothableCurves(const CMVShape& shape);
class CMavelView;
// The shape whose smoothness the form shows and the slider sets: the view's
// only selected paint object, when it is a shape with such curves (a group
// has no geometry of its own); null otherwise.
CMVShape* SmoothnessTarget(const CMavelView& view);

class CDockGeometryDlg : public CDlgForm {
 public:
  static constexpr UINT kModeList = 2676, kRow1Label = 2677, kRow2Label = 2679, kColumn1Header = 2681,
                        kColumn2Header = 2683, kRow1First = 2678, kRow2First = 2680, kRow1Second = 2682,
                        kRow2Second = 2684, kRow1Unit = 2685, kRow2Unit = 2686, kAngle = 2688, kAngleSpin = 2692,
                        kSmoothnessLabel = 2689, kSmoothnessValue = 2690, kSmoothness = 2691;
  enum Mode { kNoMode = 0, kDimensions = 1, kPosition = 2, kEndPoints = 3 };

  CDockGeometryDlg(UINT formId, CWnd* parent) : CDlgForm(formId, parent) {}
  ~CDockGeometryDlg() override;

  CDlgForm* CloneInto(CWnd* parent) override;
  void SetControlValue(int controlId, const void* value) override;
  void UpdateControls() override;
  void OnEnterKey(int controlId) override;
  void OnEscapeKey(int controlId) override;
  void OnTabKey(int controlId) override { OnEnterKey(controlId); }

  int GetMode() const { return m_mode; }
  int GetSmoothness() const { return m_smoothness; }

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnModeChosen();
  void OnFieldLeft(UINT id);
  void OnAngleSpin(NMHDR* header, LRESULT* result);
  LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);

 private:
  void EnterMode(int mode);
  void ShowFields();
  void ReadObject(CMVPaint& paint);
  void ReadSmoothness(CMVPaint& paint);
  void ShowSmoothness(bool enabled);
  // Parses and sends the field's text; false when nothing was sent.
  bool CommitField(UINT id);
  // The stored value a field shows in the current mode.
  double& StoredValue(UINT id);
  CMVEditControl* Field(UINT id);

  int m_mode = kNoMode;
  bool m_endPointsEntry = false;
  double m_width = 0, m_height = 0, m_pinX = 0, m_pinY = 0, m_locPinX = 0, m_locPinY = 0, m_beginX = 0,
         m_beginY = 0, m_endX = 0, m_endY = 0, m_angle = 0;
  int m_unit = 0;
  int m_smoothness = 0;  // per cent
  bool m_showing = false;  // fields being filled or committed: a focus loss then commits nothing

  std::unique_ptr<CMVComboBoxControl> m_modeList;
  std::array<std::unique_ptr<CMVStaticTextControl>, 6> m_labels;  // row labels, headers, unit marks
  std::array<std::unique_ptr<CMVEditControl>, 5> m_fields;        // 2678, 2680, 2682, 2684, 2688
  std::unique_ptr<CMVSpinButtonControl> m_angleSpin;
  std::unique_ptr<CMVStaticTextControl> m_smoothnessValue;
  std::unique_ptr<CMVSliderControl> m_smoothnessSlider;

  DECLARE_MESSAGE_MAP()
};
