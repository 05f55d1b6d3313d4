// CMVBihaviorPage: the behaviour and protection page of the shape
// properties sheet: one- or two-dimensional interaction, which handles the
// selection shows, how a shape follows its group when the group is resized,
// how a group is selected and edited, the protection locks, and the
// show-text and non-printing switches. It shows the first selected shape's
// settings; the view applies the touched ones to every selected shape.
#pragma once

#include <cstdint>

#include "dialogs/object_prop_records.h"
#include "platform/afx/afx_property_sheet.h"

class CMVCommonObj;

inline constexpr UINT kBehaviourPageTemplateId = 487;
inline constexpr int kBehaviourLineId = 2588, kBehaviourBoxId = 2589, kBehaviourObjHandlesId = 2582,
                     kBehaviourCtrlHandlesId = 2583, kBehaviourAlignBoxId = 2584, kBehaviourScaleId = 2585,
                     kBehaviourRepositionId = 2586, kBehaviourGroupSettingId = 2587, kBehaviourKeepScaleId = 1002,
                     kBehaviourGroupTextId = 1000, kBehaviourGroupOnlyId = 1001, kBehaviourLockWidthId = 2564,
                     kBehaviourLockHeightId = 2565, kBehaviourLockAspectId = 2566, kBehaviourLockXId = 2567,
                     kBehaviourLockYId = 2568, kBehaviourLockRotateId = 2569, kBehaviourLockBeginId = 2570,
                     kBehaviourLockEndId = 2571, kBehaviourLockDeleteId = 2572, kBehaviourShowTextId = 2573,
                     kBehaviourNonPrintingId = 2574, kBehaviourGroupLabelId = 1398;

class CMVBihaviorPage : public CPropertyPage {
 public:
  // Changed-mask bits.
  static constexpr std::uint32_t kInteraction = 0x1, kResize = 0x2, kObjHandles = 0x40, kCtrlHandles = 0x80,
                                 kAlignBox = 0x100, kLockWidth = 0x1000, kLockHeight = 0x2000, kLockAspect = 0x4000,
                                 kLockBegin = 0x8000, kLockEnd = 0x10000, kLockMoveX = 0x20000, kLockMoveY = 0x40000,
                                 kLockRotate = 0x80000, kLockDelete = 0x100000, kGroupText = 0x200000,
                                 kGroupOnly = 0x400000, kShowText = 0x800000, kNonPrinting = 0x1000000;

  CMVBihaviorPage();

  void Fill(CMVCommonObj* first) { m_first = first; }
  // The page's values as a record (non-printing inverted to printable).
  BehaviourPageRecord GetRecord() const;
  std::uint32_t ChangedMask() const { return m_changed; }
  // Sends the behaviour record to `view` when something changed; with a
  // window the mask starts afresh.
  void Apply(HWND view);

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnFlagClicked(UINT id);
  void OnInteractionClicked(UINT id);
  void OnResizeClicked(UINT id);

  void Changed(std::uint32_t bit);
  std::uint8_t* FlagOf(int id, std::uint32_t& bit);

  BehaviourPageRecord m_values;
  bool m_nonPrinting = false;
  std::uint32_t m_changed = 0;
  CMVCommonObj* m_first = nullptr;
  bool m_hasWindow = false;

  DECLARE_MESSAGE_MAP()
};
