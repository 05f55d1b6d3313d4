// CMVInfoPage: the information page of the shape properties sheet: the
// first selected shape's identifier, sub-identifier and type, and its name,
// layer, width, height, angle and description, which the view applies to
// every selected shape. Every keystroke is committed to the snapshot (the
// lengths as their text stands: a text without a number keeps the shown
// value); a width or height that is no positive length is refused when the
// page is left or the sheet confirmed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/mv_control.h"
#include "platform/afx/afx_property_sheet.h"

class CMVCommonObj;
class CMVDocument;

inline constexpr UINT kInfoPageTemplateId = 488;
inline constexpr int kInfoIdId = 1179, kInfoSubIdId = 1170, kInfoNameId = 1173, kInfoLayerId = 1174,
                     kInfoTypeId = 1176, kInfoWidthId = 1177, kInfoHeightId = 1178, kInfoAngleId = 1180,
                     kInfoDescriptionId = 1175;

class CMVInfoPage : public CPropertyPage {
 public:
  // Changed-mask bits, as in the information record.
  static constexpr std::uint32_t kName = 0x1, kLayer = 0x2, kDescription = 0x4, kWidth = 0x8, kHeight = 0x10,
                                 kAngle = 0x20;

  struct Values {
    std::int32_t id = 0, subId = 0, layer = -1;
    std::u16string name, description, type;
    double width = 0, height = 0, angle = 0;  // document units, radians
  };

  CMVInfoPage();
  ~CMVInfoPage() override;

  void Fill(CMVDocument* document, CMVCommonObj* first);
  const Values& GetValues() const { return m_values; }
  std::uint32_t ChangedMask() const { return m_changed; }
  // Sends the information record of the changed values to `view` (none:
  // nothing sent); with a window the lengths are shown anew and the mask
  // starts afresh.
  void Apply(HWND view);

  BOOL OnKillActive() override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnTextEdited(UINT id);
  void OnLayerChosen();

  void Changed(std::uint32_t bit);
  void CommitLength(double& value, double typed, double loaded, std::uint32_t bit);
  void ShowLengths();
  int Unit() const;

  Values m_values;
  Values m_loaded;  // as shown last: what the typed lengths are compared with
  std::uint32_t m_changed = 0;
  CMVDocument* m_document = nullptr;
  CMVCommonObj* m_first = nullptr;
  bool m_filling = false;

  std::unique_ptr<CMVEditControl> m_idEdit, m_subIdEdit, m_nameEdit, m_typeEdit, m_widthEdit, m_heightEdit,
      m_angleEdit, m_descriptionEdit;
  std::unique_ptr<CMVComboBoxControl> m_layerBox;

  DECLARE_MESSAGE_MAP()
};
