// The shape properties sheet opened from the view (Format menu, the
// shape-property commands and the details items of the style toolbar's
// menus), and the view's side of applying it: the begin- and end-change
// commands bracketing one apply, and the page records, each applied to
// every selected paint object within that one editing operation.
#pragma once

#include <cstdint>

#include "view/core/view_extension.h"

struct BehaviourPageRecord;
struct FillShadowPageRecord;
struct InformationPageRecord;
struct LinePageRecord;

namespace mv {
constexpr UINT kCmdShapeProperties = 36556;
constexpr UINT kCmdLineProperties = 35270;
constexpr UINT kCmdFillProperties = 35279;
constexpr UINT kCmdBehaviourProperties = 35276;
constexpr UINT kCmdInformationProperties = 35277;
constexpr UINT kCmdDoubleClickProperties = 35274;
constexpr UINT kCmdDefineStyles = 36557;
}  // namespace mv

class CObjectPropCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // Runs the sheet modally on the selection; OK applies it.
  void OpenObjectPropertySheet(std::uint32_t flags, int startPage);

  void ApplyLinePage(const LinePageRecord& record);
  void ApplyFillShadowPage(const FillShadowPageRecord& record);
  void ApplyInformationPage(const InformationPageRecord& record);
  void ApplyBehaviourPage(const BehaviourPageRecord& record);
  // The double-click commands (the command id and its notification code):
  // within the sheet's apply they join its editing operation, from
  // elsewhere they make one of their own.
  void ApplyDoubleClick(UINT command, int code);

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  void OnShapeProperties(UINT id);
  // The define styles dialog on the view's document, seeded from the first
  // selected object.
  void OnDefineStyles();
  void OnBeginSheetApply();
  void OnEndSheetApply();

  bool m_sheetApplying = false;

  DECLARE_MESSAGE_MAP()
};

void RegisterObjectPropCommands();
