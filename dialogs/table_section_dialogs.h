// The two check-box dialogs of the shape table window: which optional
// sections to add to the shown object (CMVDlgInsSection) and which of its
// sections the table shows (CMVDlgViewSections). The caller fills the flag
// arrays by entry before DoModal and reads the result after OK; the
// dialogs know nothing of the section kinds behind the entries.
#pragma once

#include <array>
#include <memory>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

inline constexpr UINT kViewSectionsTemplateId = 482;
inline constexpr UINT kInsertSectionTemplateId = 485;

class CMVDlgInsSection : public CMVDialog {
 public:
  static constexpr std::size_t kEntryCount = 7;
  // The check box of each entry: geometry, connection points, control
  // handles, variables, actions, custom properties, text.
  static constexpr std::array<int, kEntryCount> kBoxIds{1000, 1002, 1001, 1003, 1004, 1006, 1005};

  CMVDlgInsSection() : CMVDialog(kInsertSectionTemplateId) {}
  ~CMVDlgInsSection() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::array<bool, kEntryCount> available{};
  std::array<bool, kEntryCount> chosen{};

 protected:
  // Every box unchecked; a box is enabled only for an available entry.
  void CreateControls();
  void OnDestroy();
  CMVButtonControl* Box(std::size_t entry) const { return m_boxes[entry].get(); }

  std::array<std::unique_ptr<CMVButtonControl>, kEntryCount> m_boxes;

  DECLARE_MESSAGE_MAP()
};

class CMVDlgViewSections : public CMVDialog {
 public:
  static constexpr std::size_t kEntryCount = 19;
  // The check box of each entry: object transform, geometry, line format,
  // fill format, protection, miscellaneous, connection points, control
  // handles, variables, text transform, character format, text block format,
  // text tab stops, paragraph format, text fields, actions, custom
  // properties, ends, glue details.
  static constexpr std::array<int, kEntryCount> kBoxIds{1000, 1001, 1002, 1003, 1004, 1005, 1006,
                                                        1007, 1008, 1009, 1010, 1011, 1017, 1012,
                                                        1013, 1014, 1016, 1015, 1018};

  CMVDlgViewSections() : CMVDialog(kViewSectionsTemplateId) {}
  ~CMVDlgViewSections() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::array<bool, kEntryCount> available{};
  std::array<bool, kEntryCount> visible{};

 protected:
  // Each box checked as its entry is visible; enabled only when available,
  // so a missing section keeps the check the caller gave it.
  void CreateControls();
  void OnDestroy();
  CMVButtonControl* Box(std::size_t entry) const { return m_boxes[entry].get(); }

  std::array<std::unique_ptr<CMVButtonControl>, kEntryCount> m_boxes;

  DECLARE_MESSAGE_MAP()
};
