#include "dialogs/behaviour_page.h"

#include "model/connectors/mv_group.h"
#include "model/shapes/common_obj.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "platform/controls/controls.h"
#include "platform/user/user.h"

namespace {
constexpr int kBehaviourButtons[] = {
    kBehaviourLineId,        kBehaviourBoxId,         kBehaviourObjHandlesId,  kBehaviourCtrlHandlesId,
    kBehaviourAlignBoxId,    kBehaviourScaleId,       kBehaviourRepositionId,  kBehaviourGroupSettingId,
    kBehaviourKeepScaleId,   kBehaviourGroupTextId,   kBehaviourGroupOnlyId,   kBehaviourLockWidthId,
    kBehaviourLockHeightId,  kBehaviourLockAspectId,  kBehaviourLockXId,       kBehaviourLockYId,
    kBehaviourLockRotateId,  kBehaviourLockBeginId,   kBehaviourLockEndId,     kBehaviourLockDeleteId,
    kBehaviourShowTextId,    kBehaviourNonPrintingId};
}  // namespace

BEGIN_MESSAGE_MAP(CMVBihaviorPage, CPropertyPage)
  ON_CONTROL_RANGE(BN_CLICKED, kBehaviourLockWidthId, kBehaviourNonPrintingId, OnFlagClicked)
  ON_CONTROL_RANGE(BN_CLICKED, kBehaviourObjHandlesId, kBehaviourAlignBoxId, OnFlagClicked)
  ON_CONTROL_RANGE(BN_CLICKED, kBehaviourLineId, kBehaviourBoxId, OnInteractionClicked)
  ON_CONTROL_RANGE(BN_CLICKED, kBehaviourScaleId, kBehaviourGroupSettingId, OnResizeClicked)
  ON_CONTROL_RANGE(BN_CLICKED, kBehaviourGroupTextId, kBehaviourKeepScaleId, OnResizeClicked)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVBihaviorPage::CMVBihaviorPage() : CPropertyPage(kBehaviourPageTemplateId) {}

BehaviourPageRecord CMVBihaviorPage::GetRecord() const {
  BehaviourPageRecord record = m_values;
  record.printable = m_nonPrinting ? 0 : 1;
  record.mask = m_changed;
  return record;
}

std::uint8_t* CMVBihaviorPage::FlagOf(int id, std::uint32_t& bit) {
  switch (id) {
    case kBehaviourObjHandlesId: bit = kObjHandles; return &m_values.showObjHandles;
    case kBehaviourCtrlHandlesId: bit = kCtrlHandles; return &m_values.showCtrlHandles;
    case kBehaviourAlignBoxId: bit = kAlignBox; return &m_values.showAlignBox;
    case kBehaviourLockWidthId: bit = kLockWidth; return &m_values.lockWidth;
    case kBehaviourLockHeightId: bit = kLockHeight; return &m_values.lockHeight;
    case kBehaviourLockAspectId: bit = kLockAspect; return &m_values.lockAspect;
    case kBehaviourLockBeginId: bit = kLockBegin; return &m_values.lockBegin;
    case kBehaviourLockEndId: bit = kLockEnd; return &m_values.lockEnd;
    case kBehaviourLockXId: bit = kLockMoveX; return &m_values.lockMoveX;
    case kBehaviourLockYId: bit = kLockMoveY; return &m_values.lockMoveY;
    case kBehaviourLockRotateId: bit = kLockRotate; return &m_values.lockRotate;
    case kBehaviourLockDeleteId: bit = kLockDelete; return &m_values.lockDelete;
    case kBehaviourShowTextId: bit = kShowText; return &m_values.showText;
    default: return nullptr;
  }
}

BOOL CMVBihaviorPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  m_hasWindow = true;
  CMVPaint* paint = m_first != nullptr ? m_first->AsPaint() : nullptr;
  if (paint == nullptr) {
    for (int id : kBehaviourButtons) ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, kBehaviourGroupLabelId), FALSE);
    return result;
  }
  const auto flag = [](const CMVBoolProp& cell) { return static_cast<std::uint8_t>(cell.GetBool() ? 1 : 0); };
  const CMVProtectionCells& locks = paint->Protection();
  m_values.lockWidth = flag(locks.lockWidth);
  m_values.lockHeight = flag(locks.lockHeight);
  m_values.lockAspect = flag(locks.lockAspect);
  m_values.lockBegin = flag(locks.lockBegin);
  m_values.lockEnd = flag(locks.lockEnd);
  m_values.lockMoveX = flag(locks.lockMoveX);
  m_values.lockMoveY = flag(locks.lockMoveY);
  m_values.lockRotate = flag(locks.lockRotate);
  m_values.lockDelete = flag(locks.lockDelete);
  const CMVMiscCells& misc = paint->Misc();
  m_values.showText = flag(misc.showText);
  m_nonPrinting = misc.nonPrinting.GetBool();
  m_values.showObjHandles = flag(misc.showObjHandles);
  m_values.showCtrlHandles = flag(misc.showCtrlHandles);
  m_values.showAlignBox = flag(misc.showAlignBox);
  const CMVPlaceObject* placed = paint->AsPlaceObject();
  m_values.oneDimensional = placed != nullptr && placed->IsOneDimensional() ? 1 : 0;
  m_values.resize = paint->GetResizeBehaviour();
  const CMVGroup* group = paint->AsGroup();
  if (group != nullptr)
    m_values.group = static_cast<std::uint8_t>((group->UsesGroupText() ? 1 : 0) | (group->SelectsGroupOnly() ? 2 : 0));

  for (int id : kBehaviourButtons) {
    std::uint32_t bit = 0;
    if (const std::uint8_t* value = FlagOf(id, bit)) ::CheckDlgButton(m_hWnd, id, *value);
  }
  ::CheckDlgButton(m_hWnd, kBehaviourNonPrintingId, m_nonPrinting ? 1 : 0);
  ::CheckDlgButton(m_hWnd, m_values.oneDimensional ? kBehaviourLineId : kBehaviourBoxId, 1);
  const int resize = m_values.resize & 3;
  if (resize < 3) ::CheckDlgButton(m_hWnd, kBehaviourScaleId + resize, 1);
  ::CheckDlgButton(m_hWnd, kBehaviourKeepScaleId, (m_values.resize & 4) != 0 ? 1 : 0);
  ::CheckDlgButton(m_hWnd, kBehaviourGroupTextId, m_values.group & 1);
  ::CheckDlgButton(m_hWnd, kBehaviourGroupOnlyId, (m_values.group >> 1) & 1);
  if (group == nullptr)
    for (int id : {kBehaviourGroupLabelId, kBehaviourGroupTextId, kBehaviourGroupOnlyId})
      ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
  return result;
}

void CMVBihaviorPage::Changed(std::uint32_t bit) {
  m_changed |= bit;
  SetModified(TRUE);
}

void CMVBihaviorPage::OnFlagClicked(UINT id) {
  // The snapshot flag flips; the box shows it (a click twice leaves the value but marks it).
  if (id == kBehaviourNonPrintingId) {
    m_nonPrinting = !m_nonPrinting;
    ::CheckDlgButton(m_hWnd, static_cast<int>(id), m_nonPrinting ? 1 : 0);
    Changed(kNonPrinting);
    return;
  }
  std::uint32_t bit = 0;
  std::uint8_t* value = FlagOf(static_cast<int>(id), bit);
  if (value == nullptr) return;
  *value = *value ? 0 : 1;
  ::CheckDlgButton(m_hWnd, static_cast<int>(id), *value);
  Changed(bit);
}

void CMVBihaviorPage::OnInteractionClicked(UINT id) {
  m_values.oneDimensional = id == kBehaviourLineId ? 1 : 0;
  Changed(kInteraction);
}

void CMVBihaviorPage::OnResizeClicked(UINT id) {
  switch (id) {
    case kBehaviourScaleId:
    case kBehaviourRepositionId:
    case kBehaviourGroupSettingId:
      m_values.resize = (m_values.resize & 4) | static_cast<int>(id - kBehaviourScaleId);
      Changed(kResize);
      break;
    case kBehaviourKeepScaleId:
      m_values.resize ^= 4;
      ::CheckDlgButton(m_hWnd, kBehaviourKeepScaleId, (m_values.resize & 4) != 0 ? 1 : 0);
      Changed(kResize);
      break;
    case kBehaviourGroupTextId:
    case kBehaviourGroupOnlyId: {
      const std::uint8_t bit = id == kBehaviourGroupTextId ? 1 : 2;
      if (::IsDlgButtonChecked(m_hWnd, static_cast<int>(id)) != 0)
        m_values.group |= bit;
      else
        m_values.group &= static_cast<std::uint8_t>(~bit);
      Changed(id == kBehaviourGroupTextId ? kGroupText : kGroupOnly);
      break;
    }
    default: break;
  }
}

void CMVBihaviorPage::Apply(HWND view) {
  if (m_changed != 0) {
    BehaviourPageRecord record = GetRecord();
    if (view != nullptr)
      ::SendMessageW(view, RegisterWindowMessageW(u"Command With Data"), kBehaviourPageRecordCode,
                     reinterpret_cast<LPARAM>(&record));
  }
  if (m_hasWindow) {
    m_changed = 0;
    SetModified(FALSE);
  }
}

void CMVBihaviorPage::OnDestroy() {
  m_hasWindow = false;
  CPropertyPage::OnDestroy();
}
