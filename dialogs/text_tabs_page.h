// CTabPage: the tab stops of a text block and its default tab distance. The
// page owns the stops (ascending positions, no two alike) and keeps the
// list control's rows in step with them; the opener receives the stops,
// the default distance and what changed as one tab record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/mv_control.h"
#include "dialogs/tab_stop_list_ctrl.h"
#include "model/text/text_format_commands.h"
#include "platform/afx/afx_property_sheet.h"

class CMVDocument;
class CMVTextBlockProps;

inline constexpr int kTabListId = 1220, kTabPositionId = 1169, kTabDefaultId = 1170;
inline constexpr int kTabLeftId = 1001, kTabRightId = 1002, kTabCentreId = 1003, kTabPointId = 1004,
                     kTabCommaId = 1005;
inline constexpr int kTabAddId = 1223, kTabModifyId = 1224, kTabRemoveId = 1221, kTabRemoveAllId = 1222;

class CTabPage : public CPropertyPage {
 public:
  // Changed-mask bits.
  static constexpr std::uint32_t kDefaultChanged = CMVTabsCommand::kDefaultGiven;
  static constexpr std::uint32_t kListChanged = CMVTabsCommand::kListGiven;
  // Tab kinds.
  static constexpr std::uint8_t kLeft = 0, kRight = 1, kCentre = 2, kPoint = 3, kComma = 4;

  struct Stop {
    std::uint8_t kind = kLeft;
    float position = 0;  // document units
  };

  CTabPage();
  ~CTabPage() override;

  void SetFormat(const CMVTextBlockProps& block, const CMVDocument* document);
  std::uint32_t ChangedMask() const { return m_changed; }
  void ClearChanges();
  float GetDefaultDistance() const { return m_defaultDistance; }
  const std::vector<Stop>& GetStops() const { return m_stops; }
  // What the opener hands to the texts: the mask, the default distance and the stops.
  CMVTabsCommand GetTabsRecord() const;
  // The index of the first stop at or after `position`.
  std::size_t InsertionIndex(float position) const;

  BOOL OnKillActive() override;

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnAdd();
  void OnModify();
  void OnRemove();
  void OnRemoveAll();
  void OnDefaultChanged();
  void OnRowChanged(NMHDR* header, LRESULT* result);

  void Changed(std::uint32_t bit);
  void RebuildList();
  int InsertStopRow(std::size_t index);
  void LoadSelectedStop();
  void ShowEditedPosition(float position);
  // The stop of the editing controls; the default distance read too.
  Stop ReadEditedStop();
  std::u16string KindText(std::uint8_t kind) const;

  std::vector<Stop> m_stops;
  float m_defaultDistance = 127;
  std::uint32_t m_changed = 0;
  int m_lengthUnit = 4;
  bool m_filling = false;

  CTabStopListCtrl m_list;
  std::unique_ptr<CMVEditControl> m_position, m_default;
  std::unique_ptr<CMVButtonControl> m_kinds[5];  // by kind code

  DECLARE_MESSAGE_MAP()
};
